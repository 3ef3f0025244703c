import type { MergeSummary } from "../../store/merge-sync-data";

export function formatMergeSummary({ added, updated, deleted, skipped }: MergeSummary): string {
  return `Scalanie zakończone. Dodano: ${added}, zaktualizowano: ${updated}, usunięto: ${deleted}, pominięto: ${skipped}.`;
}
