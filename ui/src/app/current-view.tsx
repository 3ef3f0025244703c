// The one place that maps the view state to the view shown below the header. Each view is keyed by
// its state, so entering a view builds it afresh and leaving it discards all of its state; only the
// main view stays built under an editor opened from the search, which returns to it.
import { ArchiveView } from "../features/archive/archive-view";
import { DetailEditor } from "../features/editor/detail-editor";
import { MainView } from "./main-view";
import type { ViewState } from "./view-state";

interface CurrentViewProps {
  view: ViewState;
  searchOpen: boolean;
  searchFocusRequest: number;
  onCloseSearch: () => void;
  onOpenEditor: (noteId: string, fromSearch: boolean) => void;
  onShowArchived: (noteId: string) => void;
  onBack: () => void;
}

export function CurrentView({ view, ...actions }: CurrentViewProps) {
  const mainKept = view.name === "main" || (view.name === "editor" && view.fromSearch === true);
  return (
    <>
      {mainKept && <MainView key="main" covered={view.name !== "main"} {...actions} />}
      {view.name === "archive" && (
        <ArchiveView key="archive" focusNoteId={view.focusNoteId} onBack={actions.onBack} />
      )}
      {view.name === "editor" && (
        <DetailEditor key={`editor:${view.noteId}`} noteId={view.noteId} onBack={actions.onBack} />
      )}
    </>
  );
}
