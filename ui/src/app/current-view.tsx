// The one place that maps the view state to the view shown below the header. Each view is keyed by
// its state, so entering a view builds it afresh and leaving it discards all of its state.
import { ArrowLeftIcon } from "../controls/icons";
import { ProjectsView } from "../views/projects/projects-view";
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
      return (
        <section key="archive" className="archive-view">
          <ViewToolbar onBack={onBack} heading="Archiwum" />
        </section>
      );
    case "editor":
      return (
        <section key={`editor:${view.noteId}`} className="editor-view">
          <ViewToolbar onBack={onBack} />
        </section>
      );
  }
}

function ViewToolbar({ onBack, heading }: { onBack: () => void; heading?: string }) {
  return (
    <div className="view-toolbar">
      <button type="button" className="secondary-button with-icon" onClick={onBack}>
        <ArrowLeftIcon size={18} />
        Powrót
      </button>
      {heading !== undefined && <h1>{heading}</h1>}
    </div>
  );
}
