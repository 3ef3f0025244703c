// A modal question with "Anuluj" and a dangerous confirm button. It closes only through its buttons:
// Escape and presses on the dimmed backdrop do nothing.
import { useEffect, useId, useRef } from "react";

import { Modal } from "./modal";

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
  // The harmless answer has the focus first, so a stray Enter deletes nothing.
  useEffect(() => {
    cancelButton.current?.focus();
  }, []);

  return (
    <Modal labelledBy={headingId}>
      <h2 id={headingId}>{title}</h2>
      <p>{body}</p>
      <div className="modal-actions">
        <button ref={cancelButton} type="button" className="secondary-button" onClick={onCancel}>
          Anuluj
        </button>
        <button type="button" className="danger-button" onClick={onConfirm}>
          {confirmLabel}
        </button>
      </div>
    </Modal>
  );
}
