import type { NoteSummary } from "./records";

export type MoveDirection = "up" | "down";

/**
 * The siblings in their order after moving `id` one place up or down, numbered 1..n. A note that is
 * not among them, or a move past either end, gives the siblings sorted but with their old numbers.
 */
export function reorderSiblings<T extends Pick<NoteSummary, "id" | "sortOrder">>(
  siblings: readonly T[],
  id: string,
  direction: MoveDirection,
): T[] {
  // Array.prototype.sort is stable, so equal numbers keep the order they were read in (by created_at).
  const sorted = [...siblings].sort((a, b) => a.sortOrder - b.sortOrder);
  const from = sorted.findIndex((note) => note.id === id);
  if (from === -1) return sorted;
  const to = direction === "up" ? from - 1 : from + 1;
  if (to < 0 || to >= sorted.length) return sorted;
  const [moved] = sorted.splice(from, 1);
  if (moved === undefined) return sorted;
  sorted.splice(to, 0, moved);
  return sorted.map((note, index) => ({ ...note, sortOrder: index + 1 }));
}
