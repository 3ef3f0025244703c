// One detail of the expanded project: numbered "p.d", selectable with one press and opened in the
// editor with a double press. From the keyboard, focusing a title selects its detail and Enter opens it.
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
      <span className="detail-number">
        {projectPosition}.<wbr />
        {index + 1}
      </span>
      <OrderButtons
        index={index}
        count={count}
        onMoveUp={() => props.onMove(detail, "up")}
        onMoveDown={() => props.onMove(detail, "down")}
      />
      <StatusButton
        status={detail.status}
        onToggle={() => props.onToggle(detail)}
        onArchive={() => props.onArchive(detail)}
      />
      <button
        type="button"
        className="detail-title-button"
        onFocus={() => props.onSelect(detail.id)}
        onKeyDown={(event: KeyboardEvent) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          props.onOpenEditor(detail.id);
        }}
      >
        {detail.title}
      </button>
    </div>
  );
});
