// The notes both merge benchmarks write, with the identifiers kelvo_merge_floor writes too.
import type { Note } from "../../ui/src/store/records";

export const STAMP = "2026-03-01T10:00:00.000Z";

/** The identifier of the `index`-th note of a kind ("1" projects, "2" details, …). */
export const idOf = (kind: string, index: number) =>
  `${kind}0000000-0000-4000-8000-${String(index).padStart(12, "0")}`;

/** An active note written at STAMP, its body `bodyBytes` long. */
export function benchNote(
  id: string,
  parentId: string | null,
  sortOrder: number,
  bodyBytes: number,
): Note {
  return {
    id,
    parentId,
    title: `Tytuł ${id.slice(24)}`,
    body: "x".repeat(bodyBytes),
    sortOrder,
    status: "active",
    createdAt: STAMP,
    updatedAt: STAMP,
    completedAt: null,
    archivedAt: null,
  };
}
