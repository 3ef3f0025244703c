// A modal question with "Anuluj" and a dangerous confirm button. It closes only through its buttons:
// Escape and presses on the dimmed backdrop do nothing, and Tab keeps the focus on its two buttons.
import { useEffect, useId, useRef, type KeyboardEvent } from "react";

interface ConfirmDialogProps {
  title: string;
  body: string;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({ title, body, confirmLabel, onConfirm, onCancel }: ConfirmDialogProps) {
  const headingId = useId();
  const cancelButton = useRef<HTMLButtonElement>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);
  // The harmless answer has the focus first, so a stray Enter deletes nothing.
  useEffect(() => {
    cancelButton.current?.focus();
  }, []);

  const keepFocusInside = (event: KeyboardEvent) => {
    if (event.key !== "Tab") return;
    event.preventDefault();
    const next = document.activeElement === cancelButton.current ? confirmButton : cancelButton;
    next.current?.focus();
  };

  return (
    <div className="modal-backdrop">
      <div
        className="modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        onKeyDown={keepFocusInside}
      >
        <h2 id={headingId}>{title}</h2>
        <p>{body}</p>
        <div className="modal-actions">
          <button ref={cancelButton} type="button" className="secondary-button" onClick={onCancel}>
            Anuluj
          </button>
          <button ref={confirmButton} type="button" className="danger-button" onClick={onConfirm}>
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
