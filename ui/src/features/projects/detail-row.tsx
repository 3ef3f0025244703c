// One detail of the expanded project: numbered "p.d", selectable with one press and opened in the
// editor with a double press. From the keyboard, focusing the row or its title selects its detail and
// Enter opens it. Its parts are cells of the list's grid, its buttons out of the Tab order.
import { memo, type KeyboardEvent } from "react";

import { OrderButtons } from "../../controls/order-buttons";
import { StatusButton } from "../../controls/status-button";
import type { ListEntry } from "../../store/records";
import type { NoteActions } from "./note-actions";

interface DetailRowProps extends NoteActions {
  detail: ListEntry;
  projectPosition: number;
  index: number;
  count: number;
  selected: boolean;
  onSelect: (id: string) => void;
  onOpenEditor: (id: string) => void;
}

/**
 * A refresh keeps an unchanged note the same object, and the handlers are stable, so only the rows
 * whose note, place or selection changed render again.
 */
export const DetailRow = memo(function DetailRow(props: DetailRowProps) {
  const { detail, projectPosition, index, count, selected } = props;
  return (
    <div
      data-note-id={detail.id}
      className={selected ? "detail-row is-selected" : "detail-row"}
      onClick={() => props.onSelect(detail.id)}
      onDoubleClick={() => props.onOpenEditor(detail.id)}
    >
      <span className="tree-dot" aria-hidden="true" />
      <span role="gridcell" className="detail-number">
        {projectPosition}.<wbr />
        {index + 1}
      </span>
      <OrderButtons
        cell
        index={index}
        count={count}
        onMoveUp={() => props.onMove(detail, "up")}
        onMoveDown={() => props.onMove(detail, "down")}
      />
      <span role="gridcell" className="row-cell">
        <StatusButton
          status={detail.status}
          tabIndex={-1}
          onToggle={() => props.onToggle(detail)}
          onArchive={() => props.onArchive(detail)}
        />
      </span>
      <span role="gridcell" className="row-cell is-title">
        <button
          type="button"
          className="detail-title-button"
          tabIndex={-1}
          onFocus={() => props.onSelect(detail.id)}
          onKeyDown={(event: KeyboardEvent) => {
            if (event.key !== "Enter") return;
            event.preventDefault();
            props.onOpenEditor(detail.id);
          }}
        >
          {detail.title}
        </button>
      </span>
    </div>
  );
});
