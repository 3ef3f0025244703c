// One project's row: position badge, order buttons, title, expand chevron and status.
import { memo, type CSSProperties } from "react";

import { ChevronDownIcon, ChevronUpIcon } from "../../controls/icons";
import { IconButton } from "../../controls/icon-button";
import { OrderButtons } from "../../controls/order-buttons";
import { StatusButton } from "../../controls/status-button";
import type { ListEntry } from "../../store/records";
import type { NoteActions } from "./note-actions";

interface ProjectRowProps extends NoteActions {
  project: ListEntry;
  index: number;
  count: number;
  expanded: boolean;
  onToggleExpansion: (projectId: string) => void;
}

/**
 * A refresh keeps an unchanged note the same object, and the handlers are stable, so only the rows
 * whose note, place or expansion changed render again.
 */
export const ProjectRow = memo(ProjectRowContent);

function ProjectRowContent({
  project,
  index,
  count,
  expanded,
  onToggleExpansion,
  ...actions
}: ProjectRowProps) {
  const toggleExpansion = () => onToggleExpansion(project.id);
  return (
    <div className={expanded ? "project-row is-active" : "project-row"} data-note-id={project.id}>
      <span className="position-badge" style={{ "--position-digits": String(count).length } as CSSProperties}>
        {index + 1}
      </span>
      <OrderButtons
        index={index}
        count={count}
        onMoveUp={() => actions.onMove(project, "up")}
        onMoveDown={() => actions.onMove(project, "down")}
      />
      <button type="button" className="row-title-button" onClick={toggleExpansion}>
        {project.title}
      </button>
      <IconButton
        className="expand-button"
        label={expanded ? "Zwiń projekt" : "Rozwiń projekt"}
        tooltip={expanded ? "Zwiń" : "Rozwiń"}
        aria-expanded={expanded}
        onClick={toggleExpansion}
      >
        {expanded ? <ChevronUpIcon size={24} /> : <ChevronDownIcon size={24} />}
      </IconButton>
      <StatusButton
        status={project.status}
        onToggle={() => actions.onToggle(project)}
        onArchive={() => actions.onArchive(project)}
      />
    </div>
  );
}
