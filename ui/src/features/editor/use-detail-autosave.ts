// The editor's saving: one Autosaver over the draft of title and body, the status text and the
// editor's error banner. A failed save is logged and shown here, then passed on to whoever flushed.
import { useCallback, useEffect, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { SAVE_FAILED } from "../../controls/error-banner";
import { noteRepository } from "../../store/note-repository";
import type { NoteText } from "../../store/note-session";
import type { Note } from "../../store/records";
import { nowTimestamp } from "../../lib/timestamps";
import { Autosaver } from "./autosaver";

export const SAVED = "Zapisano";
export const SAVING = "Zapisywanie...";

/** Drafts compare exactly as typed: no trimming, case counts. */
const sameText = (a: NoteText, b: NoteText) => a.title === b.title && a.body === b.body;

/** Saving for the note as read on opening; its title and body are the first last-saved draft. */
export function useDetailAutosave(note: Pick<Note, "id" | "title" | "body">) {
  const [status, setStatus] = useState(SAVED);
  const [error, setError] = useState<string | null>(null);
  const [autosaver] = useState(
    () =>
      new Autosaver<NoteText>(
        { title: note.title, body: note.body },
        async (draft) => {
          setStatus(SAVING);
          setError(null);
          try {
            await noteRepository.updateNoteText(note.id, draft, nowTimestamp());
          } catch (failure) {
            logFailure(failure);
            setError(SAVE_FAILED);
            throw failure;
          }
          setStatus(SAVED);
        },
        sameText,
      ),
  );
  // Leaving the editor any other way than "Powrót" discards it; the field's blur has saved already.
  useEffect(() => () => autosaver.dispose(), [autosaver]);

  /** Saves what is pending; fails when the save fails (the banner shows it already). */
  const flush = useCallback(async () => {
    setStatus(autosaver.hasUnsavedChanges() ? SAVING : SAVED);
    await autosaver.flush();
    setStatus(SAVED);
  }, [autosaver]);

  const change = useCallback((draft: NoteText) => autosaver.update(draft), [autosaver]);

  return { status, error, change, flush };
}
