import type { MergeSummary, Refusal } from "../../store/merge-exchange-file";

/** How the summary names each reason for refusing a record, in the order it names them. */
const REFUSAL_NAMES: readonly (readonly [Refusal, string])[] = [
  ["badFields", "błędne pola"],
  ["outsideTree", "poza drzewem projektów"],
  ["fromFuture", "czas z przyszłości"],
];

/** The four counters; then, only when the merge refused records, how many and why. */
export function formatMergeSummary({
  added,
  updated,
  deleted,
  skipped,
  refused,
  refusals,
}: MergeSummary): string {
  const merged = `Scalanie zakończone. Dodano: ${added}, zaktualizowano: ${updated}, usunięto: ${deleted}, pominięto: ${skipped}.`;
  if (refused === 0) return merged;
  const reasons = REFUSAL_NAMES.map(([refusal, name]) => `${name}: ${refusals[refusal]}`).join(", ");
  return `${merged} Odrzucono: ${refused} (${reasons}).`;
}
