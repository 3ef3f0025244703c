// The check mark and the X after an editing field.
import { IconButton } from "./icon-button";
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
      <IconButton
        type={onConfirm === undefined ? "submit" : "button"}
        size="mini"
        className="confirm-button"
        label={confirmName}
        tooltip="Zapisz"
        onClick={onConfirm}
      >
        <CheckIcon size={16} />
      </IconButton>
      <IconButton
        size="mini"
        className="cancel-button"
        label={cancelName}
        tooltip="Anuluj"
        onClick={onCancel}
      >
        <CloseIcon size={16} />
      </IconButton>
    </>
  );
}
