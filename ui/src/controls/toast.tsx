// A short-lived notice at the bottom right of the window, with an optional action button, and the
// area that announces it.
import { useEffect, useRef, useState, type ReactNode } from "react";

export const NOTICE_MS = 5_000;

/**
 * Where notices appear: always in the document, so that a screen reader, told to listen to it,
 * announces each notice when it is put in, politely, after what it is reading.
 */
export function NoticeArea({ children }: { children: ReactNode }) {
  return (
    <div className="notice-area" aria-live="polite">
      {children}
    </div>
  );
}

interface ToastProps {
  message: string;
  actionLabel?: string;
  onAction?: () => void;
  onClose: () => void;
}

/**
 * Closes itself 5,000 ms after it was shown; mount it under a new key to show new content. While it
 * holds the focus or the pointer it stays, and it waits the full time again once both have left.
 */
export function Toast({ message, actionLabel, onAction, onClose }: ToastProps) {
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  const [focused, setFocused] = useState(false);
  const [pointed, setPointed] = useState(false);
  const held = focused || pointed;
  useEffect(() => {
    if (held) return;
    const timer = setTimeout(() => close.current(), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [held]);

  return (
    <div
      className="toast"
      role="status"
      onFocus={() => setFocused(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setFocused(false);
      }}
      onPointerEnter={() => setPointed(true)}
      onPointerLeave={() => setPointed(false)}
    >
      <span>{message}</span>
      {actionLabel !== undefined && onAction !== undefined && (
        <button type="button" onClick={onAction}>
          {actionLabel}
        </button>
      )}
    </div>
  );
}
