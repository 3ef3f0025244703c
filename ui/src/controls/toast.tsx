// A short-lived notice at the bottom right of the window, with an optional action button.
import { useEffect, useRef } from "react";

export const NOTICE_MS = 5_000;

interface ToastProps {
  message: string;
  actionLabel?: string;
  onAction?: () => void;
  onClose: () => void;
}

/** Closes itself 5,000 ms after it was shown; mount it under a new key to show new content. */
export function Toast({ message, actionLabel, onAction, onClose }: ToastProps) {
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const timer = setTimeout(() => close.current(), NOTICE_MS);
    return () => clearTimeout(timer);
  }, []);

  return (
    <div className="toast" role="status">
      <span>{message}</span>
      {actionLabel !== undefined && onAction !== undefined && (
        <button type="button" onClick={onAction}>
          {actionLabel}
        </button>
      )}
    </div>
  );
}
