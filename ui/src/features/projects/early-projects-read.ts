// The start view's first read of the projects, begun by the entry before React builds the page: the
// host answers while the first view renders, so the list is there as soon as that view is, rather
// than three round trips after it. The first projects view to load takes it; any later one reads
// afresh.
import { noteRepository } from "../../store/note-repository";
import type { ReadProjects } from "./use-project-lists";

let early: Promise<ReadProjects> | null = null;

/** Begins the read; the repository's queue runs it before any operation asked for later. */
export function readProjectsEarly(): void {
  early = noteRepository.listProjectEntriesMarked();
  // Its failure is the taker's to report; untaken, it is no failure of anything.
  early.catch(() => undefined);
}

/** The early read, once: null when none was begun or it was taken already. */
export function takeEarlyProjectsRead(): Promise<ReadProjects> | null {
  const read = early;
  early = null;
  return read;
}
