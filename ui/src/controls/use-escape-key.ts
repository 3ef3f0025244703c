// Escape as a view's way back, wherever the focus is in the view. What handles Escape itself (a
// field that cancels its edit, the open menu) goes first, and an open dialog keeps Escape to itself.
import { useEffect, useRef } from "react";

const MODAL = 'dialog[open], [aria-modal="true"]';

/** While `enabled`, an Escape nothing else took calls `onEscape`. */
export function useEscapeKey(onEscape: () => void, enabled = true): void {
  const latest = useRef(onEscape);
  useEffect(() => {
    latest.current = onEscape;
  });
  useEffect(() => {
    if (!enabled) return;
    // On the window, so that the page's own handlers, also those on the document, have run.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented || event.isComposing) return;
      if (document.querySelector(MODAL) !== null) return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [enabled]);
}
