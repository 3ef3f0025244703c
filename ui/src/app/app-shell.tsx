// The root of the interface: the header, the current view below it, and the About box over both.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";

import { usePendingWork, WorkStatus } from "../controls/work-status";
import { AboutDialog } from "../features/frame/about-dialog";
import { AppHeader } from "../features/frame/app-header";
import { onExportData, onImportData } from "../features/transfer/database-copy-flows";
import { onExportSync, onImportSync } from "../features/transfer/exchange-flows";
import { CurrentView } from "./current-view";
import { START_VIEW, type ViewState } from "./view-state";

/** Ctrl+F (Cmd+F on a Mac keyboard), which opens the search instead of the engine's own find bar. */
function isFindKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "f";
}

export function AppShell() {
  const [view, setView] = useState<ViewState>(START_VIEW);
  const [aboutOpen, setAboutOpen] = useState(false);
  // Open or not, and a count of the requests to open it: each one focuses the field again.
  const [search, setSearch] = useState({ open: false, focusRequest: 0 });
  const work = usePendingWork();

  // The archive and the editor start at their top; the projects put their list back where it was.
  const scroller = useRef<HTMLElement>(null);
  const shownView = view.name === "editor" ? `editor:${view.noteId}` : view.name;
  useLayoutEffect(() => {
    if (shownView !== "main" && scroller.current !== null) scroller.current.scrollTop = 0;
  }, [shownView]);

  // Keeping the same state when the archive is already shown leaves its list as it is.
  const showArchive = useCallback(() => {
    setSearch((shown) => ({ ...shown, open: false }));
    setView((shown) =>
      shown.name === "archive" && shown.focusNoteId === undefined ? shown : { name: "archive" },
    );
  }, []);
  const showArchived = useCallback((noteId: string) => {
    setSearch((shown) => ({ ...shown, open: false }));
    setView({ name: "archive", focusNoteId: noteId });
  }, []);
  const showMain = useCallback(() => setView(START_VIEW), []);
  const openEditor = useCallback(
    (noteId: string, fromSearch: boolean) => setView({ name: "editor", noteId, fromSearch }),
    [],
  );
  const openSearch = useCallback(() => {
    setView((shown) => (shown.name === "main" ? shown : START_VIEW));
    setSearch((shown) => ({ open: true, focusRequest: shown.focusRequest + 1 }));
  }, []);
  const closeSearch = useCallback(() => setSearch((shown) => ({ ...shown, open: false })), []);

  useEffect(() => {
    if (view.name !== "main" || aboutOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isFindKey(event)) return;
      event.preventDefault();
      openSearch();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [view.name, aboutOpen, openSearch]);

  return (
    <div className={work.slow ? "app-shell is-busy" : "app-shell"}>
      <div className="app-frame">
        <AppHeader
          onSearch={openSearch}
          onArchive={showArchive}
          onExportSync={onExportSync}
          onImportSync={onImportSync}
          onExportData={onExportData}
          onImportData={onImportData}
          onAbout={() => setAboutOpen(true)}
        />
        {/* Every view is the page's main content, so a screen reader finds each one in the same place;
            the views scroll here, under a header that stays (controls/view-scroller.ts). */}
        <main ref={scroller} className="view-scroller" data-view-scroller="">
          <CurrentView
            view={view}
            searchOpen={search.open}
            searchFocusRequest={search.focusRequest}
            onCloseSearch={closeSearch}
            onOpenEditor={openEditor}
            onShowArchived={showArchived}
            onBack={showMain}
          />
        </main>
      </div>
      <WorkStatus work={work} />
      {aboutOpen && <AboutDialog onClose={() => setAboutOpen(false)} />}
    </div>
  );
}
