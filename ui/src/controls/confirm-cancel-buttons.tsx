// The check mark and the X after an editing field.
import { CheckIcon, CloseIcon } from "./icons";

interface ConfirmCancelButtonsProps {
  confirmName: string;
  cancelName: string;
  /** Without it the check mark submits the form around it. */
  onConfirm?: () => void;
  onCancel: () => void;
}

export function ConfirmCancelButtons({
  confirmName,
  cancelName,
  onConfirm,
  onCancel,
}: ConfirmCancelButtonsProps) {
  return (
    <>
      <button
        type={onConfirm === undefined ? "submit" : "button"}
        className="mini-icon-button confirm-button"
        title="Zapisz"
        aria-label={confirmName}
        onClick={onConfirm}
      >
        <CheckIcon size={16} />
      </button>
      <button
        type="button"
        className="mini-icon-button cancel-button"
        title="Anuluj"
        aria-label={cancelName}
        onClick={onCancel}
      >
        <CloseIcon size={16} />
      </button>
    </>
  );
}
