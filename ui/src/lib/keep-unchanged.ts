// A reloaded list whose unchanged rows are the very objects shown before: rows drawn from them can
// skip their render by comparing identity, so a refresh costs only as much as what changed. Checking
// ten thousand rows allocates nothing while they stay in their places.

type Row = { readonly id: string };

/**
 * The `next` rows, each replaced by the row of `previous` with the same id when all its fields are
 * equal. When nothing at all changed, `previous` itself comes back.
 */
export function keepUnchanged<T extends Row>(previous: readonly T[], next: readonly T[]): readonly T[] {
  // Built only once a row is found out of its place.
  let byId: Map<string, T> | null = null;
  const shownAs = (row: T, index: number): T | undefined => {
    const inPlace = previous[index];
    if (inPlace?.id === row.id) return inPlace;
    byId ??= new Map(previous.map((shown) => [shown.id, shown]));
    return byId.get(row.id);
  };
  let changed = previous.length !== next.length;
  const kept = next.map((row, index) => {
    const old = shownAs(row, index);
    const same = old !== undefined && (old === row || sameFields(old, row));
    if (!same || previous[index] !== old) changed = true;
    return same ? old : row;
  });
  return changed ? kept : previous;
}

function sameFields<T extends Row>(a: T, b: T): boolean {
  for (const key in a) if (!Object.is(a[key], b[key])) return false;
  for (const key in b) if (!(key in a)) return false;
  return true;
}
