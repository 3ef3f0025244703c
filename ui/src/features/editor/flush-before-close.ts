// Closing the window must not lose the last keystrokes. Before it closes, the desktop shell calls
// window.__KELVO_BEFORE_CLOSE__ (when set) and waits for its promise, at most two seconds; the open
// editor sets it to its flush.
import { useEffect } from "react";

declare global {
  interface Window {
    __KELVO_BEFORE_CLOSE__?: () => Promise<void>;
  }
}

/** While the component is shown, closing the window first waits for `flush` (success or failure). */
export function useFlushBeforeClose(flush: () => Promise<void>): void {
  useEffect(() => {
    const beforeClose = () => flush().catch(() => undefined);
    window.__KELVO_BEFORE_CLOSE__ = beforeClose;
    return () => {
      if (window.__KELVO_BEFORE_CLOSE__ === beforeClose) delete window.__KELVO_BEFORE_CLOSE__;
    };
  }, [flush]);
}
