// "Powrót" at the left of the archive's and the editor's toolbar.
import { ArrowLeftIcon } from "./icons";

export function BackButton({ onBack }: { onBack: () => void }) {
  return (
    <button type="button" className="secondary-button with-icon" onClick={onBack}>
      <ArrowLeftIcon size={18} />
      Powrót
    </button>
  );
}
