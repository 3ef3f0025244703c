// A reloaded list whose unchanged rows are the very objects shown before: rows drawn from them can
// skip their render by comparing identity, so a refresh costs only as much as what changed.

type Row = { readonly id: string };

/**
 * The `next` rows, each replaced by the row of `previous` with the same id when all its fields are
 * equal. When nothing at all changed, `previous` itself comes back.
 */
export function keepUnchanged<T extends Row>(previous: readonly T[], next: readonly T[]): readonly T[] {
  const before = new Map(previous.map((row) => [row.id, row]));
  let changed = previous.length !== next.length;
  const kept = next.map((row, index) => {
    const old = before.get(row.id);
    const same = old !== undefined && sameFields(old, row);
    if (!same || previous[index] !== old) changed = true;
    return same ? old : row;
  });
  return changed ? kept : previous;
}

function sameFields<T extends Row>(a: T, b: T): boolean {
  const keys = Object.keys(a) as (keyof T)[];
  return keys.length === Object.keys(b).length && keys.every((key) => Object.is(a[key], b[key]));
}
