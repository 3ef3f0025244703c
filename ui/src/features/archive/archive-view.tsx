// The archive: every archived project and detail with its dates, to be restored or deleted for good
// after a confirmation. The list is loaded once per visit and again after each restore or deletion,
// and drawn windowed: only the entries near the window are built.
import { useEffect, useMemo, useRef, useState } from "react";

import { keepUnchanged } from "../../lib/keep-unchanged";
import { logFailure } from "../../lib/diagnostic-log";
import { BackButton } from "../../controls/back-button";
import { ConfirmDialog } from "../../controls/confirm-dialog";
import { ErrorBanner, useErrorBanner } from "../../controls/error-banner";
import { useRovingRows } from "../../controls/use-roving-rows";
import { arrayKeys, useWindowedList } from "../../controls/use-windowed-list";
import { restoreNote } from "../../store/lifecycle";
import { noteRepository } from "../../store/note-repository";
import { ParentArchivedError } from "../../store/parent-archived-error";
import type { ArchivedNote } from "../../store/records";
import { ArchiveItem } from "./archive-item";

export const LOAD_ARCHIVE_FAILED = "Nie udało się wczytać archiwum.";

/** An entry before it is measured: title, kind line, and the dates in one row. */
const ESTIMATED_ITEM_HEIGHT = 112;
const estimateSize = () => ESTIMATED_ITEM_HEIGHT;

interface ArchiveViewProps {
  onBack: () => void;
  /** A note to scroll to and focus once the list is there (the archive opened from a search). */
  focusNoteId?: string;
}

export function ArchiveView({ onBack, focusNoteId }: ArchiveViewProps) {
  const { error, setError, run } = useErrorBanner();
  const [items, setItemsState] = useState<readonly ArchivedNote[]>([]);
  const setItems = (loaded: readonly ArchivedNote[]) =>
    setItemsState((shown) => keepUnchanged(shown, loaded));
  const [pendingDeletion, setPendingDeletion] = useState<ArchivedNote | null>(null);

  useEffect(() => {
    let current = true;
    noteRepository
      .exclusive((session) => session.listArchived())
      .then(
        (archived) => {
          if (current) setItems(archived);
        },
        (failure: unknown) => {
          logFailure(failure);
          if (current) setError(LOAD_ARCHIVE_FAILED);
        },
      );
    return () => {
      current = false;
    };
  }, [setError]);

  const keys = useMemo(() => arrayKeys(items.map((item) => item.id)), [items]);
  // One Tab stop for the whole list; Right and Left go into an entry's two buttons and out again.
  const roving = useRovingRows({ keys, scrollToKey: (key) => windowed.scrollToKey(key) });
  const windowed = useWindowedList<HTMLUListElement>({
    keys,
    estimateSize,
    gap: 10,
    paddingStart: 14,
    paddingEnd: 24,
    keptKey: roving.tabStopKey,
  });
  const { listRef, listProps, rows, rowProps } = windowed;

  // The note the archive was opened for: focused (and so scrolled to) once listed.
  const focused = useRef(false);
  const { focusKey } = roving;
  useEffect(() => {
    if (focused.current || focusNoteId === undefined || keys.indexOf(focusNoteId) === undefined) return;
    focused.current = true;
    focusKey(focusNoteId);
  });

  const reload = async () => setItems(await noteRepository.exclusive((session) => session.listArchived()));

  const restore = (item: ArchivedNote) =>
    void run(async () => {
      try {
        await noteRepository.exclusive((session) => restoreNote(session, item.id));
      } catch (failure) {
        // The user can act on this one: it is shown as it is worded, and it is no fault to log.
        if (!(failure instanceof ParentArchivedError)) throw failure;
        setError(failure.message);
        return;
      }
      await reload();
    });

  const deleteForGood = () => {
    const item = pendingDeletion;
    setPendingDeletion(null);
    if (item === null) return;
    void run(async () => {
      await noteRepository.exclusive((session) => session.deletePermanently(item));
      await reload();
    });
  };

  return (
    <section className="archive-view">
      <div className="view-toolbar">
        <BackButton onBack={onBack} />
        <h1>Archiwum</h1>
      </div>
      <ErrorBanner error={error} />
      {items.length === 0 ? (
        <p className="empty-state">Archiwum jest puste.</p>
      ) : (
        <ul
          ref={(element) => {
            roving.containerRef(element);
            listRef(element);
          }}
          className="archive-list"
          aria-label="Archiwum"
          {...listProps}
          onKeyDown={roving.containerProps.onKeyDown}
          onFocus={(event) => {
            listProps.onFocus(event);
            roving.containerProps.onFocus(event);
          }}
        >
          {rows.map((row) => {
            const item = items[row.index];
            return (
              item !== undefined && (
                <ArchiveItem
                  key={item.id}
                  item={item}
                  position={row.index + 1}
                  count={items.length}
                  placement={rowProps(row)}
                  focusTarget={item.id === focusNoteId}
                  tabIndex={roving.rowTabIndex(item.id)}
                  onRestore={restore}
                  onDelete={setPendingDeletion}
                />
              )
            );
          })}
        </ul>
      )}
      {pendingDeletion !== null && (
        <ConfirmDialog
          title="Usunąć trwale?"
          body="Tej operacji nie można cofnąć."
          confirmLabel="Usuń trwale"
          onConfirm={deleteForGood}
          onCancel={() => setPendingDeletion(null)}
        />
      )}
    </section>
  );
}
