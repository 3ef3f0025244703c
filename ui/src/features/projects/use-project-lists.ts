// The two lists the projects view shows, loaded from the store: the projects, and the details of the
// expanded project. The view keeps no other copy of the data; after every change it refreshes both,
// keeping each unchanged note the object it was, so that only the rows of changed notes render again.
// The projects are read again only when the database was written since they were read: coming back
// to a list of thousands unchanged then costs one small query instead of the whole list.
import { useCallback, useEffect, useRef, useState } from "react";

import { keepUnchanged } from "../../lib/keep-unchanged";
import { logFailure } from "../../lib/diagnostic-log";
import { noteRepository } from "../../store/note-repository";
import { oneOwnRowSince, type ChangeMark } from "../../store/note-session";
import type { ListEntry } from "../../store/records";
import { takeEarlyProjectsRead } from "./early-projects-read";

export const LOAD_PROJECTS_FAILED = "Nie udało się wczytać projektów.";
export const LOAD_DETAILS_FAILED = "Nie udało się wczytać detali.";

/** Details as loaded, with the project they belong to, so a late answer for another one is not shown. */
interface LoadedDetails {
  projectId: string;
  notes: readonly ListEntry[];
}

/** Projects as read from the store, with where the database stood when they were read (null: unknown). */
export interface ReadProjects {
  projects: readonly ListEntry[];
  mark: ChangeMark | null;
}

/** `shownBefore`: the projects the view showed when it was last left, drawn until the load answers. */
export function useProjectLists(setError: (error: string) => void, shownBefore?: ReadProjects) {
  const [projects, setProjectsState] = useState<readonly ListEntry[]>(shownBefore?.projects ?? []);
  // Whether the projects shown are the store's (or, on a return, those shown when it was left) rather
  // than an empty list still waiting for the first answer.
  const [loaded, setLoaded] = useState(shownBefore !== undefined);
  // Where the database stood when the projects shown were last read whole.
  const projectsMark = useRef<ChangeMark | null>(shownBefore?.mark ?? null);
  const [expanded, setExpandedState] = useState<string | null>(null);
  const [loadedDetails, setLoadedDetails] = useState<LoadedDetails | null>(null);
  // Actions read the expansion when they start and again when their refresh answers.
  const expandedNow = useRef<string | null>(null);

  /** Reads the projects again, unless nothing was written since they were last read. */
  const reloadProjects = useCallback(async () => {
    const mark = projectsMark.current;
    if (mark !== null && !(await noteRepository.exclusive((session) => session.changedSince(mark)))) return;
    const read = await ((mark === null ? takeEarlyProjectsRead() : null) ??
      noteRepository.listProjectEntriesMarked());
    projectsMark.current = read.mark;
    setProjectsState((shown) => keepUnchanged(shown, read.projects));
  }, []);

  const setExpanded = useCallback((projectId: string | null) => {
    expandedNow.current = projectId;
    setExpandedState(projectId);
  }, []);

  useEffect(() => {
    reloadProjects()
      .catch((failure: unknown) => {
        logFailure(failure);
        setError(LOAD_PROJECTS_FAILED);
      })
      .finally(() => setLoaded(true));
  }, [setError, reloadProjects]);

  useEffect(() => {
    if (expanded === null) return;
    let current = true;
    noteRepository
      .exclusive((session) => session.listDetailEntries(expanded))
      .then(
        (notes) => {
          if (current) setLoadedDetails((shown) => detailsOf(expanded, shown, notes));
        },
        (failure: unknown) => {
          logFailure(failure);
          if (current) setError(LOAD_DETAILS_FAILED);
        },
      );
    return () => {
      current = false;
    };
  }, [expanded, setError]);

  /** Reloads the projects, then the details of the project that was expanded when the action began. */
  const refresh = useCallback(
    async (expandedAtStart: string | null) => {
      await reloadProjects();
      if (expandedAtStart === null) return;
      const notes = await noteRepository.exclusive((session) => session.listDetailEntries(expandedAtStart));
      if (expandedNow.current === expandedAtStart) {
        setLoadedDetails((shown) => detailsOf(expandedAtStart, shown, notes));
      }
    },
    [reloadProjects],
  );

  /**
   * Reads one note again and puts it in place of the one shown: the whole refresh for a change that
   * writes that one row only (a completion), without reading thousands of unchanged projects.
   */
  const refreshNote = useCallback(
    async (id: string) => {
      const { note, mark } = await noteRepository.getEntryMarked(id);
      // Gone from the list meanwhile (another window of the program): the whole refresh shows it.
      if (note === null || note.status === "archived") return refresh(expandedNow.current);
      // When that row is all that was written since the projects were read, they are as true now as
      // then with the note replaced, so the next return need not read them again either.
      const before = projectsMark.current;
      if (before !== null && oneOwnRowSince(before, mark)) projectsMark.current = mark;
      const replace = (shown: readonly ListEntry[]) => {
        const index = shown.findIndex((listed) => listed.id === id);
        return index === -1 ? shown : keepUnchanged(shown, shown.with(index, note));
      };
      setProjectsState(replace);
      setLoadedDetails((shown) => {
        const notes = shown === null ? null : replace(shown.notes);
        return shown === null || notes === null || notes === shown.notes ? shown : { ...shown, notes };
      });
    },
    [refresh],
  );

  /** Runs a change to the store and then the refresh; failures pass to the caller. */
  const changeAndRefresh = useCallback(
    async (change: () => Promise<unknown>) => {
      const expandedAtStart = expandedNow.current;
      await change();
      await refresh(expandedAtStart);
    },
    [refresh],
  );

  const details = expanded !== null && loadedDetails?.projectId === expanded ? loadedDetails.notes : null;
  return {
    projects,
    loaded,
    projectsMark,
    expanded,
    setExpanded,
    expandedNow,
    details,
    refresh,
    refreshNote,
    changeAndRefresh,
  };
}

function detailsOf(
  projectId: string,
  shown: LoadedDetails | null,
  notes: readonly ListEntry[],
): LoadedDetails {
  if (shown?.projectId !== projectId) return { projectId, notes };
  const kept = keepUnchanged(shown.notes, notes);
  return kept === shown.notes ? shown : { projectId, notes: kept };
}
