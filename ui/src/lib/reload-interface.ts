/**
 * Discards the whole interface and builds it again as at start-up. A reload of the page does exactly
 * that: the host keeps its databases, and the page opens its connection anew on the first storage call.
 */
export function reloadInterface(): void {
  window.location.reload();
}
