// What the search shows for the typed query: the count and the results, fetched a screenful at a
// time as the list needs them. Typing never waits: each query is sent after a pause in typing, and
// an answer for a query that is no longer the last one is dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { noteRepository } from "../../store/note-repository";
import type { SearchResult } from "../../store/search-results";

/** The pause in typing after which the query is sent. */
export const TYPING_PAUSE_MS = 250;
/** Results fetched in one request: more than a screenful. */
export const PAGE_SIZE = 40;

export const SEARCH_FAILED = "Nie udało się wyszukać.";

export type SearchState =
  | { status: "preparing" }
  | { status: "idle" }
  | { status: "failed" }
  | { status: "shown"; query: string; total: number; pages: ReadonlyMap<number, SearchResult[]> };

/**
 * `visible` false while the editor opened from a result covers the search; when it is shown again,
 * the query runs again, since the note may have changed meanwhile.
 */
export function useSearchResults(query: string, visible: boolean) {
  const [state, setState] = useState<SearchState>({ status: "preparing" });
  const latest = useRef(0);
  const requested = useRef(new Set<number>());

  useEffect(() => {
    let current = true;
    noteRepository
      .exclusive((session) => session.prepareSearch())
      .then(
        () => {
          if (current) setState((shown) => (shown.status === "preparing" ? { status: "idle" } : shown));
        },
        (failure: unknown) => {
          logFailure(failure);
          if (current) setState({ status: "failed" });
        },
      );
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    const request = ++latest.current;
    if (!visible || query === "") return;
    const timer = setTimeout(() => {
      noteRepository
        .exclusive((session) => session.searchNotes(query, 0, PAGE_SIZE))
        .then(
          (page) => {
            if (request !== latest.current) return;
            requested.current = new Set([0]);
            setState({ status: "shown", query, total: page.total, pages: new Map([[0, page.items]]) });
          },
          (failure: unknown) => {
            logFailure(failure);
            if (request === latest.current) setState({ status: "failed" });
          },
        );
    }, TYPING_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [query, visible]);

  /** Fetches the pages that hold results `first` to `last` and are not there yet. */
  const needRange = useCallback(
    (first: number, last: number) => {
      if (state.status !== "shown") return;
      const request = latest.current;
      const shownQuery = state.query;
      for (let page = Math.floor(first / PAGE_SIZE); page <= Math.floor(last / PAGE_SIZE); page++) {
        if (requested.current.has(page)) continue;
        requested.current.add(page);
        noteRepository
          .exclusive((session) => session.searchNotes(shownQuery, page * PAGE_SIZE, PAGE_SIZE))
          .then(
            (answer) => {
              if (request !== latest.current) return;
              setState((shown) =>
                shown.status === "shown" && shown.query === shownQuery
                  ? { ...shown, pages: new Map(shown.pages).set(page, answer.items) }
                  : shown,
              );
            },
            (failure: unknown) => {
              logFailure(failure);
              requested.current.delete(page);
            },
          );
      }
    },
    [state],
  );

  // Only the typed query's own answer is shown: an empty field, or a query still waiting for its
  // answer, shows nothing, whatever an earlier query found.
  const stale = query === "" || (state.status === "shown" && state.query !== query);
  const shown: SearchState = stale && state.status !== "preparing" ? { status: "idle" } : state;
  return { state: shown, needRange };
}

/** The result at `index`, or undefined while its page is on the way. */
export function resultAt(
  pages: ReadonlyMap<number, SearchResult[]>,
  index: number,
): SearchResult | undefined {
  return pages.get(Math.floor(index / PAGE_SIZE))?.[index % PAGE_SIZE];
}
