// The view of one detail: "Ładowanie..." while the note is read, then the editor, or only the error
// banner when it cannot be read (the header's menu is the way out then).
import { useEffect, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { ErrorBanner } from "../../controls/error-banner";
import { noteRepository } from "../../store/note-repository";
import type { Note } from "../../store/records";
import { EDITOR_HEADING, OpenDetailEditor } from "./open-detail-editor";

export const OPEN_EDITOR_FAILED = "Nie udało się otworzyć edytora.";

type Opening = { state: "loading" } | { state: "failed" } | { state: "open"; note: Note };

export function DetailEditor({ noteId, onBack }: { noteId: string; onBack: () => void }) {
  const [opening, setOpening] = useState<Opening>({ state: "loading" });

  useEffect(() => {
    let current = true;
    noteRepository
      .exclusive((session) => session.getNote(noteId))
      .then(
        (note) => {
          // A detail that is gone keeps the loading text; the projects view opens only listed ones.
          if (current && note !== null) setOpening({ state: "open", note });
        },
        (failure: unknown) => {
          logFailure(failure);
          if (current) setOpening({ state: "failed" });
        },
      );
    return () => {
      current = false;
    };
  }, [noteId]);

  switch (opening.state) {
    case "loading":
      return (
        <section className="editor-view">
          <h1 className="visually-hidden">{EDITOR_HEADING}</h1>
          <p className="loading-state">Ładowanie...</p>
        </section>
      );
    case "failed":
      return (
        <section className="editor-view">
          <h1 className="visually-hidden">{EDITOR_HEADING}</h1>
          <ErrorBanner error={OPEN_EDITOR_FAILED} />
        </section>
      );
    case "open":
      return <OpenDetailEditor note={opening.note} onBack={onBack} />;
  }
}
