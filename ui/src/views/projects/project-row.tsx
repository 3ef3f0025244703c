// One project's row: position badge, order buttons, title, expand chevron and status.
import { ChevronDownIcon, ChevronUpIcon } from "../../controls/icons";
import { OrderButtons } from "../../controls/order-buttons";
import { StatusButton } from "../../controls/status-button";
import type { Note } from "../../store/records";
import type { NoteActions } from "./details-panel";

interface ProjectRowProps extends NoteActions {
  project: Note;
  index: number;
  count: number;
  expanded: boolean;
  onToggleExpansion: () => void;
}

export function ProjectRow({
  project,
  index,
  count,
  expanded,
  onToggleExpansion,
  ...actions
}: ProjectRowProps) {
  return (
    <div className={expanded ? "project-row is-active" : "project-row"}>
      <span className="position-badge">{index + 1}</span>
      <OrderButtons
        index={index}
        count={count}
        onMoveUp={() => actions.onMove(project, "up")}
        onMoveDown={() => actions.onMove(project, "down")}
      />
      <button type="button" className="row-title-button" onClick={onToggleExpansion}>
        {project.title}
      </button>
      <button
        type="button"
        className="icon-button expand-button"
        title={expanded ? "Zwiń" : "Rozwiń"}
        aria-label={expanded ? "Zwiń projekt" : "Rozwiń projekt"}
        aria-expanded={expanded}
        onClick={onToggleExpansion}
      >
        {expanded ? <ChevronUpIcon size={24} /> : <ChevronDownIcon size={24} />}
      </button>
      <StatusButton
        status={project.status}
        onToggle={() => actions.onToggle(project)}
        onArchive={() => actions.onArchive(project)}
      />
    </div>
  );
}
