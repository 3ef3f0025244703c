// One entry of the archive: title, kind line, the two actions and the four dates.
import { DateMeta } from "../../controls/date-meta";
import { RotateCounterClockwiseIcon, TrashIcon } from "../../controls/icons";
import type { ArchivedNote } from "../../store/records";
import { kindLine } from "./kind-line";

interface ArchiveItemProps {
  item: ArchivedNote;
  /** The note the archive was opened for: it can take the focus and is marked. */
  focusTarget?: boolean;
  onRestore: () => void;
  onDelete: () => void;
}

export function ArchiveItem({ item, focusTarget = false, onRestore, onDelete }: ArchiveItemProps) {
  return (
    <li
      className={focusTarget ? "archive-item is-selected" : "archive-item"}
      data-note-id={item.id}
      tabIndex={focusTarget ? -1 : undefined}
    >
      <div className="archive-item-main">
        <div className="archive-item-title">
          <h2>{item.title}</h2>
          <p className="archive-kind">{kindLine(item)}</p>
        </div>
        <div className="archive-actions">
          <button type="button" className="secondary-button with-icon" onClick={onRestore}>
            <RotateCounterClockwiseIcon size={16} />
            Przywróć
          </button>
          <button type="button" className="danger-button with-icon" onClick={onDelete}>
            <TrashIcon size={16} />
            Usuń trwale
          </button>
        </div>
      </div>
      <div className="date-grid">
        <DateMeta label="Dodano" value={item.createdAt} />
        <DateMeta label="Zmieniono" value={item.updatedAt} />
        <DateMeta label="Ukończono" value={item.completedAt} />
        <DateMeta label="Zarchiwizowano" value={item.archivedAt} />
      </div>
    </li>
  );
}
