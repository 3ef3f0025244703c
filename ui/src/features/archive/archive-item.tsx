// One entry of the archive: title, kind line, the two actions and the four dates.
import type { CSSProperties } from "react";

import { DateMeta } from "../../controls/date-meta";
import { RotateCounterClockwiseIcon, TrashIcon } from "../../controls/icons";
import type { ArchivedNote } from "../../store/records";
import { kindLine } from "./kind-line";

interface ArchiveItemProps {
  item: ArchivedNote;
  /** Its place in the whole list, counted from 1, and the list's length. */
  position: number;
  count: number;
  /** Where the windowed list draws it, and how it is measured. */
  placement: {
    ref: (element: Element | null) => void;
    "data-index": number;
    style: CSSProperties;
  };
  /** The note the archive was opened for: it is marked. */
  focusTarget?: boolean;
  /** 0 for the entry that takes Tab, -1 for the others: the list is one Tab stop. */
  tabIndex: 0 | -1;
  onRestore: (item: ArchivedNote) => void;
  onDelete: (item: ArchivedNote) => void;
}

export function ArchiveItem(props: ArchiveItemProps) {
  const { item, position, count, placement, focusTarget = false, tabIndex, onRestore, onDelete } = props;
  return (
    <li
      className={focusTarget ? "archive-item is-selected" : "archive-item"}
      data-note-id={item.id}
      data-row-key={item.id}
      tabIndex={tabIndex}
      aria-setsize={count}
      aria-posinset={position}
      {...placement}
    >
      <div className="archive-item-main">
        <div className="archive-item-title">
          <h2>{item.title}</h2>
          <p className="archive-kind">{kindLine(item)}</p>
        </div>
        <div className="archive-actions">
          <button
            type="button"
            className="secondary-button with-icon"
            tabIndex={-1}
            onClick={() => onRestore(item)}
          >
            <RotateCounterClockwiseIcon size={16} />
            Przywróć
          </button>
          <button
            type="button"
            className="danger-button with-icon"
            tabIndex={-1}
            onClick={() => onDelete(item)}
          >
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
