// The two lists the projects view shows, loaded from the store: the projects, and the details of the
// expanded project. The view keeps no other copy of the data; after every change it refreshes both.
import { useCallback, useEffect, useRef, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { noteRepository } from "../../store/note-repository";
import type { Note } from "../../store/records";

export const LOAD_PROJECTS_FAILED = "Nie udało się wczytać projektów.";
export const LOAD_DETAILS_FAILED = "Nie udało się wczytać detali.";

/** Details as loaded, with the project they belong to, so a late answer for another one is not shown. */
interface LoadedDetails {
  projectId: string;
  notes: Note[];
}

export function useProjectLists(setError: (error: string) => void) {
  const [projects, setProjects] = useState<Note[]>([]);
  const [expanded, setExpandedState] = useState<string | null>(null);
  const [loadedDetails, setLoadedDetails] = useState<LoadedDetails | null>(null);
  // Actions read the expansion when they start and again when their refresh answers.
  const expandedNow = useRef<string | null>(null);

  const setExpanded = useCallback((projectId: string | null) => {
    expandedNow.current = projectId;
    setExpandedState(projectId);
  }, []);

  useEffect(() => {
    noteRepository.listActiveProjects().then(setProjects, (failure: unknown) => {
      logFailure(failure);
      setError(LOAD_PROJECTS_FAILED);
    });
  }, [setError]);

  useEffect(() => {
    if (expanded === null) return;
    let current = true;
    noteRepository.listChildren(expanded).then(
      (notes) => {
        if (current) setLoadedDetails({ projectId: expanded, notes });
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
  const refresh = useCallback(async (expandedAtStart: string | null) => {
    setProjects(await noteRepository.listActiveProjects());
    if (expandedAtStart === null) return;
    const notes = await noteRepository.listChildren(expandedAtStart);
    if (expandedNow.current === expandedAtStart) setLoadedDetails({ projectId: expandedAtStart, notes });
  }, []);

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
  return { projects, expanded, setExpanded, expandedNow, details, refresh, changeAndRefresh };
}
