// Closing the window must not lose the last keystrokes. Before it closes, the desktop shell calls
// window.__KELVO_BEFORE_CLOSE__ (when set) and waits for its promise, at most two seconds; the window
// stays open only when the answer is `false`. The open editor answers after its flush.
import { useEffect, useRef } from "react";

declare global {
  interface Window {
    __KELVO_BEFORE_CLOSE__?: () => Promise<boolean>;
  }
}

/** Well inside the shell's two seconds, so that a refusal arrives before it closes regardless. */
export const CLOSE_SAVE_PATIENCE_MS = 1_000;

interface CloseSaving {
  flush: () => Promise<void>;
  hasUnsavedChanges: () => boolean;
  /** The window stays open because the draft is not saved; the editor tells the user so. */
  onRefused: () => void;
}

/**
 * While the component is shown, closing the window first saves. When the draft cannot be saved in
 * time, the first close is refused (and the user told); a second close in a row goes ahead.
 */
export function useFlushBeforeClose({ flush, hasUnsavedChanges, onRefused }: CloseSaving): void {
  const refusedOnce = useRef(false);
  useEffect(() => {
    const beforeClose = async () => {
      const saved = await Promise.race([
        flush().then(
          () => true,
          () => false,
        ),
        new Promise<boolean>((done) => setTimeout(() => done(false), CLOSE_SAVE_PATIENCE_MS)),
      ]);
      if (saved || !hasUnsavedChanges()) {
        refusedOnce.current = false;
        return true;
      }
      if (refusedOnce.current) return true;
      refusedOnce.current = true;
      onRefused();
      return false;
    };
    window.__KELVO_BEFORE_CLOSE__ = beforeClose;
    return () => {
      if (window.__KELVO_BEFORE_CLOSE__ === beforeClose) delete window.__KELVO_BEFORE_CLOSE__;
    };
  }, [flush, hasUnsavedChanges, onRefused]);
}
