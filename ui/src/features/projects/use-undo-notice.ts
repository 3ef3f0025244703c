// The notice after an archive, with its "Cofnij": one at a time, for the latest archive only. Each
// archive shows it anew (its timer starts again); undoing or its own close takes it away. While it
// shows, Ctrl+Z (Cmd+Z on a Mac keyboard) is "Cofnij" from anywhere but a text field, where it stays
// the field's own undo.
import { useCallback, useEffect, useRef, useState } from "react";

interface Notice {
  noteId: string;
  /** Counts the archives, so that each one shows a notice of its own. */
  shown: number;
}

export interface UndoNotice {
  /** The notice to show, or null while there is none; `shown` keys it. */
  notice: Notice | null;
  /** Shows the notice for the note just archived. */
  show: (noteId: string) => void;
  /** Takes the notice away and undoes the archive it was shown for. */
  undo: () => void;
  close: () => void;
}

function isUndoKey(event: KeyboardEvent): boolean {
  return (
    (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === "z"
  );
}

/** A field where the key undoes typing, or a box over the view that keeps the keys to itself. */
function keepsUndoKey(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.closest('input, textarea, select, [aria-modal="true"]') !== null;
}

/**
 * `restore` brings back the archived note; the notice is gone before it starts. `shown` is false while
 * the view holding the notice is covered: its key does nothing then.
 */
export function useUndoNotice(restore: (noteId: string) => void, shown = true): UndoNotice {
  const [notice, setNotice] = useState<Notice | null>(null);
  const show = useCallback(
    (noteId: string) => setNotice((last) => ({ noteId, shown: (last?.shown ?? 0) + 1 })),
    [],
  );
  const close = useCallback(() => setNotice(null), []);
  const undo = () => {
    if (notice === null) return;
    setNotice(null);
    restore(notice.noteId);
  };

  const latestUndo = useRef(undo);
  useEffect(() => {
    latestUndo.current = undo;
  });
  const active = notice !== null && shown;
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isUndoKey(event) || event.defaultPrevented || keepsUndoKey(event.target)) return;
      event.preventDefault();
      latestUndo.current();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [active]);

  return { notice, show, undo, close };
}
