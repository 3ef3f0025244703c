// The editor's saving: one Autosaver over the draft of title and body, the status text and the
// editor's error banner. A failed save is logged and shown here, then passed on to whoever flushed.
import { useCallback, useEffect, useState } from "react";

import { logFailure } from "../../lib/diagnostic-log";
import { SAVE_FAILED } from "../../controls/error-banner";
import { noteRepository } from "../../store/note-repository";
import type { NoteText } from "../../store/note-session";
import type { Note } from "../../store/records";
import { nowTimestamp } from "../../lib/timestamps";
import { Autosaver, type SaveState } from "./autosaver";

export const SAVED = "Zapisano";
export const SAVING = "Zapisywanie...";
export const NOT_SAVED = "Nie zapisano";
export const RETRY_NOTE = "Kolejna próba za kilka sekund.";

/** Drafts compare exactly as typed: no trimming, case counts. */
const sameText = (a: NoteText, b: NoteText) => a.title === b.title && a.body === b.body;

/**
 * "Zapisano" only when everything typed is stored; "Nie zapisano" when the last save failed and
 * nothing is being tried just now; "Zapisywanie..." while a change waits for its save or is saved.
 */
export function statusText(state: SaveState): string {
  if (state.failed && !state.saving) return NOT_SAVED;
  return state.unsaved || state.saving ? SAVING : SAVED;
}

/** Saving for the note as read on opening; its title and body are the first last-saved draft. */
export function useDetailAutosave(note: Pick<Note, "id" | "title" | "body">) {
  const [state, setState] = useState<SaveState>({ unsaved: false, saving: false, failed: false });
  const [error, setError] = useState<string | null>(null);
  const [autosaver] = useState(
    () =>
      new Autosaver<NoteText>(
        { title: note.title, body: note.body },
        async (draft) => {
          try {
            await noteRepository.exclusive((session) =>
              session.updateNoteText(note.id, draft, nowTimestamp()),
            );
          } catch (failure) {
            logFailure(failure);
            setError(SAVE_FAILED);
            throw failure;
          }
          // Kept through the retries, so that it is not announced again every few seconds.
          setError(null);
        },
        sameText,
        { onStateChange: setState },
      ),
  );
  // Leaving the editor any other way than "Powrót" discards it; the field's blur has saved already.
  useEffect(() => () => autosaver.dispose(), [autosaver]);

  /** Saves what is pending; fails when the save fails (the banner shows it already). */
  const flush = useCallback(() => autosaver.flush(), [autosaver]);
  const change = useCallback((draft: NoteText) => autosaver.update(draft), [autosaver]);
  const hasUnsavedChanges = useCallback(() => autosaver.hasUnsavedChanges(), [autosaver]);
  return { status: statusText(state), failed: state.failed, error, change, flush, hasUnsavedChanges };
}
