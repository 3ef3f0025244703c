// The editor of one detail once it is read: "Powrót" (or Escape) and the save status, the title and
// body fields, and the dates as read on opening. It saves on its own; there is no save button.
import { useCallback, useState } from "react";

import { BackButton } from "../../controls/back-button";
import { DateMeta } from "../../controls/date-meta";
import { ErrorBanner } from "../../controls/error-banner";
import { useEscapeKey } from "../../controls/use-escape-key";
import type { NoteText } from "../../store/note-session";
import type { Note } from "../../store/records";
import { useFlushBeforeClose } from "./flush-before-close";
import { RETRY_NOTE, SAVED, useDetailAutosave } from "./use-detail-autosave";

/** The view's heading, for screen readers only: the title field shows which detail it is. */
export const EDITOR_HEADING = "Edycja detalu";

export const CLOSE_REFUSED_NOTE = "Zmiany nie są zapisane. Zamknij okno ponownie, aby je porzucić.";

// The banner and the log have the failure already; the user stays where they are.
const stayOnFailure = () => undefined;

export function OpenDetailEditor({ note, onBack }: { note: Note; onBack: () => void }) {
  const [draft, setDraft] = useState<NoteText>({ title: note.title, body: note.body });
  const { status, failed, error, change, flush, hasUnsavedChanges } = useDetailAutosave(note);
  const [closeRefused, setCloseRefused] = useState(false);
  const onRefused = useCallback(() => setCloseRefused(true), []);
  useFlushBeforeClose({ flush, hasUnsavedChanges, onRefused });
  const saveNote = closeRefused && status !== SAVED ? CLOSE_REFUSED_NOTE : failed ? RETRY_NOTE : null;

  const edit = (next: NoteText) => {
    setDraft(next);
    change(next);
  };
  const flushOnBlur = () => void flush().catch(stayOnFailure);
  const back = () => void flush().then(onBack, stayOnFailure);
  // Escape is "Powrót" by key: the draft is saved first.
  useEscapeKey(back);

  return (
    <section className="editor-view">
      <h1 className="visually-hidden">{EDITOR_HEADING}</h1>
      <div className="view-toolbar editor-toolbar">
        <BackButton onBack={back} />
        <div className="save-state">
          {saveNote !== null && <span className="save-note">{saveNote}</span>}
          <span className="save-status" role="status">
            {status}
          </span>
        </div>
      </div>
      <ErrorBanner error={error} />
      <input
        className="editor-title"
        type="text"
        aria-label="Tytuł detalu"
        value={draft.title}
        onChange={(event) => edit({ ...draft, title: event.target.value })}
        onBlur={flushOnBlur}
      />
      <textarea
        className="editor-body"
        aria-label="Treść detalu"
        placeholder="Treść detalu"
        value={draft.body}
        onChange={(event) => edit({ ...draft, body: event.target.value })}
        onBlur={flushOnBlur}
      />
      <div className="date-grid editor-meta">
        <DateMeta label="Dodano" value={note.createdAt} />
        <DateMeta label="Zmieniono" value={note.updatedAt} />
        {/* An empty completion time (a merged file may bring one) counts as none. */}
        {note.completedAt !== null && note.completedAt !== "" && (
          <DateMeta label="Ukończono" value={note.completedAt} />
        )}
      </div>
    </section>
  );
}
