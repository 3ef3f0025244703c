// The archive: every archived project and detail with its dates, to be restored or deleted for good
// after a confirmation. The list is loaded once per visit and again after each restore or deletion.
import { useEffect, useRef, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { BackButton } from "../../controls/back-button";
import { ConfirmDialog } from "../../controls/confirm-dialog";
import { ErrorBanner, useErrorBanner } from "../../controls/error-banner";
import { restoreNote } from "../../store/lifecycle";
import { noteRepository } from "../../store/note-repository";
import { ParentArchivedError } from "../../store/parent-archived-error";
import type { ArchivedNote } from "../../store/records";
import { ArchiveItem } from "./archive-item";

export const LOAD_ARCHIVE_FAILED = "Nie udało się wczytać archiwum.";

interface ArchiveViewProps {
  onBack: () => void;
  /** A note to scroll to and focus once the list is there (the archive opened from a search). */
  focusNoteId?: string;
}

export function ArchiveView({ onBack, focusNoteId }: ArchiveViewProps) {
  const { error, setError, run } = useErrorBanner();
  const [items, setItems] = useState<ArchivedNote[]>([]);
  const [pendingDeletion, setPendingDeletion] = useState<ArchivedNote | null>(null);

  useEffect(() => {
    let current = true;
    noteRepository.listArchived().then(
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

  const list = useRef<HTMLUListElement>(null);
  const focused = useRef(false);
  useEffect(() => {
    if (focused.current || focusNoteId === undefined) return;
    const item = list.current?.querySelector<HTMLElement>(`[data-note-id="${CSS.escape(focusNoteId)}"]`);
    if (!item) return;
    focused.current = true;
    item.focus();
  }, [items, focusNoteId]);

  const reload = async () => setItems(await noteRepository.listArchived());

  const restore = (item: ArchivedNote) =>
    void run(async () => {
      try {
        await restoreNote(noteRepository, item.id);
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
      await noteRepository.deletePermanently(item);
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
        <ul ref={list} className="archive-list" aria-label="Archiwum">
          {items.map((item) => (
            <ArchiveItem
              key={item.id}
              item={item}
              focusTarget={item.id === focusNoteId}
              onRestore={() => restore(item)}
              onDelete={() => setPendingDeletion(item)}
            />
          ))}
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
