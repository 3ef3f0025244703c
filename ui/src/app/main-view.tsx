// The main view: the projects, and the search over them when it is open. The projects stay built
// while the search covers them, and both stay built while the editor opened from a result covers
// them, so that closing the search brings back the list exactly as it was, scrolled as it was.
import { useCallback, useEffect, useLayoutEffect, useRef } from "react";

import { scrollSourceOf, scrollSourceTo, scrollTopOf } from "../controls/view-scroller";
import { ProjectsView, type ProjectsViewHandle } from "../features/projects/projects-view";
import { SearchPanel } from "../features/search/search-panel";
import { useSearchWarmUp } from "../features/search/use-search-warm-up";
import type { SearchResult } from "../store/search-results";

interface MainViewProps {
  /** True while the editor opened from a search result covers the view. */
  covered: boolean;
  searchOpen: boolean;
  /** Changes whenever the search is asked to open, also while it is open. */
  searchFocusRequest: number;
  onCloseSearch: () => void;
  onOpenEditor: (noteId: string, fromSearch: boolean) => void;
  onShowArchived: (noteId: string) => void;
}

type Shown = "list" | "search" | "covered";

export function MainView(props: MainViewProps) {
  const { covered, searchOpen, searchFocusRequest, onCloseSearch, onOpenEditor, onShowArchived } = props;
  const projects = useRef<ProjectsViewHandle>(null);
  const shown: Shown = covered ? "covered" : searchOpen ? "search" : "list";
  useSearchWarmUp();

  // The view's scroll position of the list and of the results, each kept while the other is shown.
  const frame = useRef<HTMLDivElement>(null);
  const scroll = useRef({ list: 0, search: 0 });
  const shownNow = useRef<Shown>(shown);
  useEffect(() => {
    const source = scrollSourceOf(frame.current);
    const remember = () => {
      if (shownNow.current !== "covered") scroll.current[shownNow.current] = scrollTopOf(source);
    };
    source.addEventListener("scroll", remember, { passive: true });
    return () => source.removeEventListener("scroll", remember);
  }, []);
  useLayoutEffect(() => {
    const before = shownNow.current;
    shownNow.current = shown;
    if (shown === before || shown === "covered") return;
    if (shown === "search" && before === "list") scroll.current.search = 0;
    scrollSourceTo(scrollSourceOf(frame.current), scroll.current[shown]);
  }, [shown]);

  // Stable, so the rows of the projects keep their handlers.
  const openFromList = useCallback((noteId: string) => onOpenEditor(noteId, false), [onOpenEditor]);

  const openResult = (result: SearchResult) => {
    if (result.archived) {
      onShowArchived(result.id);
    } else if (result.kind === "detail") {
      onOpenEditor(result.id, true);
    } else {
      onCloseSearch();
      projects.current?.reveal(result.id);
    }
  };

  return (
    <div ref={frame} className="main-view-frame" hidden={covered}>
      {searchOpen && (
        <SearchPanel
          visible={!covered}
          focusRequest={searchFocusRequest}
          onClose={onCloseSearch}
          onOpen={openResult}
        />
      )}
      <ProjectsView hidden={shown !== "list"} ref={projects} onOpenEditor={openFromList} />
    </div>
  );
}
