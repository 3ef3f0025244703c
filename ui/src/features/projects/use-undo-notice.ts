// The notice after an archive, with its "Cofnij": one at a time, for the latest archive only. Each
// archive shows it anew (its timer starts again); undoing or its own close takes it away.
import { useCallback, useState } from "react";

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

/** `restore` brings back the archived note; the notice is gone before it starts. */
export function useUndoNotice(restore: (noteId: string) => void): UndoNotice {
  const [notice, setNotice] = useState<Notice | null>(null);
  const show = useCallback(
    (noteId: string) => setNotice((shown) => ({ noteId, shown: (shown?.shown ?? 0) + 1 })),
    [],
  );
  const close = useCallback(() => setNotice(null), []);
  const undo = () => {
    if (notice === null) return;
    setNotice(null);
    restore(notice.noteId);
  };
  return { notice, show, undo, close };
}
