// What the projects view leaves behind when the editor replaces it, so that coming back draws the
// list at once where it was, rather than loading and laying out everything anew: the projects as last
// loaded and where the database stood then (read again on return only if it was written since), the
// row sizes measured so far, and the row at the top of the window. It lives as long as the page; a
// reload of the interface starts without it.
import type { ReadProjects } from "./use-project-lists";

export interface ProjectsMemory extends ReadProjects {
  sizes: ReadonlyMap<string, number>;
  /** Where the list started in the document. */
  listTop: number;
  /** The project whose row (or whose details) was at the top of the window, and how far its row's top was above the window's top. */
  anchor: { projectId: string; above: number } | null;
}

let kept: ProjectsMemory | null = null;

export function rememberProjects(memory: ProjectsMemory): void {
  kept = memory;
}

export function recallProjects(): ProjectsMemory | null {
  return kept;
}

/** Drops what was kept, as a reload of the interface does. */
export function forgetProjects(): void {
  kept = null;
}
