// One project's row: position badge, order buttons, title, expand chevron and status, each a cell of
// the list's grid. The buttons stay out of the Tab order: the list is one Tab stop (use-roving-rows.ts).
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
      <span
        role="gridcell"
        className="position-badge"
        style={{ "--position-digits": String(count).length } as CSSProperties}
      >
        {index + 1}
      </span>
      <OrderButtons
        cell
        index={index}
        count={count}
        onMoveUp={() => actions.onMove(project, "up")}
        onMoveDown={() => actions.onMove(project, "down")}
      />
      <span role="gridcell" className="row-cell is-title">
        <button type="button" className="row-title-button" tabIndex={-1} onClick={toggleExpansion}>
          {project.title}
        </button>
      </span>
      <span role="gridcell" className="row-cell">
        <IconButton
          className="expand-button"
          label={expanded ? "Zwiń projekt" : "Rozwiń projekt"}
          tooltip={expanded ? "Zwiń" : "Rozwiń"}
          aria-expanded={expanded}
          tabIndex={-1}
          onClick={toggleExpansion}
        >
          {expanded ? <ChevronUpIcon size={24} /> : <ChevronDownIcon size={24} />}
        </IconButton>
      </span>
      <span role="gridcell" className="row-cell">
        <StatusButton
          status={project.status}
          tabIndex={-1}
          onToggle={() => actions.onToggle(project)}
          onArchive={() => actions.onArchive(project)}
        />
      </span>
    </div>
  );
}
