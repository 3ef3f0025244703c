// The root of the interface: the header, the current view below it, and the About box over both.
import { useCallback, useState } from "react";

import { usePendingWork, WorkStatus } from "../controls/work-status";
import { AboutDialog } from "../features/frame/about-dialog";
import { AppHeader } from "../features/frame/app-header";
import { onExportData, onImportData } from "../features/transfer/database-copy-flows";
import { onExportSync, onImportSync } from "../features/transfer/exchange-flows";
import { CurrentView } from "./current-view";
import { START_VIEW, type ViewState } from "./view-state";

export function AppShell() {
  const [view, setView] = useState<ViewState>(START_VIEW);
  const [aboutOpen, setAboutOpen] = useState(false);
  const work = usePendingWork();

  // Keeping the same state when the archive is already shown leaves its list as it is.
  const showArchive = useCallback(
    () => setView((shown) => (shown.name === "archive" ? shown : { name: "archive" })),
    [],
  );
  const showMain = useCallback(() => setView(START_VIEW), []);
  const openEditor = useCallback((noteId: string) => setView({ name: "editor", noteId }), []);

  return (
    <div className={work.slow ? "app-shell is-busy" : "app-shell"}>
      {/* Behind the open About box nothing takes focus or presses. */}
      <div className="app-frame" inert={aboutOpen}>
        <AppHeader
          onArchive={showArchive}
          onExportSync={onExportSync}
          onImportSync={onImportSync}
          onExportData={onExportData}
          onImportData={onImportData}
          onAbout={() => setAboutOpen(true)}
        />
        <CurrentView view={view} onOpenEditor={openEditor} onBack={showMain} />
      </div>
      <WorkStatus work={work} />
      {aboutOpen && <AboutDialog onClose={() => setAboutOpen(false)} />}
    </div>
  );
}
