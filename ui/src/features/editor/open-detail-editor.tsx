// The editor of one detail once it is read: "Powrót" and the save status, the title and body fields,
// and the dates as read on opening. It saves on its own; there is no save button.
import { useState } from "react";

import { BackButton } from "../../controls/back-button";
import { DateMeta } from "../../controls/date-meta";
import { ErrorBanner } from "../../controls/error-banner";
import type { NoteText } from "../../store/note-session";
import type { Note } from "../../store/records";
import { useFlushBeforeClose } from "./flush-before-close";
import { useDetailAutosave } from "./use-detail-autosave";

// The banner and the log have the failure already; the user stays where they are.
const stayOnFailure = () => undefined;

export function OpenDetailEditor({ note, onBack }: { note: Note; onBack: () => void }) {
  const [draft, setDraft] = useState<NoteText>({ title: note.title, body: note.body });
  const { status, error, change, flush } = useDetailAutosave(note);
  useFlushBeforeClose(flush);

  const edit = (next: NoteText) => {
    setDraft(next);
    change(next);
  };
  const flushOnBlur = () => void flush().catch(stayOnFailure);
  const back = () => void flush().then(onBack, stayOnFailure);

  return (
    <section className="editor-view">
      <div className="view-toolbar editor-toolbar">
        <BackButton onBack={back} />
        <span className="save-status" role="status">
          {status}
        </span>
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
        {note.completedAt !== null && <DateMeta label="Ukończono" value={note.completedAt} />}
      </div>
    </section>
  );
}
