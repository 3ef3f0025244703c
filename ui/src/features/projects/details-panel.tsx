// The details of the expanded project, under its row: numbered "p.d", selectable with one press and
// opened in the editor with a double press. From the keyboard, focusing a title selects its detail
// and Enter opens it.
import { InlineTitleForm } from "../../controls/inline-title-form";
import { PlusIcon } from "../../controls/icons";
import { OrderButtons } from "../../controls/order-buttons";
import { StatusButton } from "../../controls/status-button";
import type { KeyboardEvent } from "react";

import type { Note } from "../../store/records";
import type { MoveDirection } from "../../store/reorder-siblings";

export interface NoteActions {
  onMove: (note: Note, direction: MoveDirection) => void;
  onToggle: (note: Note) => void;
  onArchive: (note: Note) => void;
}

interface DetailsPanelProps extends NoteActions {
  projectPosition: number;
  details: readonly Note[];
  selectedId: string | null;
  onSelect: (id: string) => void;
  onOpenEditor: (id: string) => void;
  adding: boolean;
  onStartAdding: () => void;
  onSaveDetail: (title: string) => Promise<void>;
  onCancelAdding: () => void;
}

export function DetailsPanel(props: DetailsPanelProps) {
  const { projectPosition, details, selectedId, adding } = props;
  return (
    <div className="details-panel">
      {details.length > 0 && <span className="tree-line" aria-hidden="true" />}
      {details.map((detail, index) => (
        <div
          key={detail.id}
          data-note-id={detail.id}
          className={detail.id === selectedId ? "detail-row is-selected" : "detail-row"}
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
            count={details.length}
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
      ))}
      {adding ? (
        <div className="detail-row detail-input-row">
          <span />
          <InlineTitleForm
            placeholder="Tytuł detalu"
            onSave={props.onSaveDetail}
            onCancel={props.onCancelAdding}
          />
        </div>
      ) : (
        <button type="button" className="add-detail-button" onClick={props.onStartAdding}>
          <PlusIcon size={18} />
          Dodaj detal
        </button>
      )}
    </div>
  );
}
