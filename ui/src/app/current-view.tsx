// The one place that maps the view state to the view shown below the header. Each view is keyed by
// its state, so entering a view builds it afresh and leaving it discards all of its state.
import { ArchiveView } from "../features/archive/archive-view";
import { DetailEditor } from "../features/editor/detail-editor";
import { ProjectsView } from "../features/projects/projects-view";
import type { ViewState } from "./view-state";

interface CurrentViewProps {
  view: ViewState;
  onOpenEditor: (noteId: string) => void;
  onBack: () => void;
}

export function CurrentView({ view, onOpenEditor, onBack }: CurrentViewProps) {
  switch (view.name) {
    case "main":
      return <ProjectsView key="main" onOpenEditor={onOpenEditor} />;
    case "archive":
      return <ArchiveView key="archive" onBack={onBack} />;
    case "editor":
      return <DetailEditor key={`editor:${view.noteId}`} noteId={view.noteId} onBack={onBack} />;
  }
}
