// A one-line form for the title of a new project or detail. It never closes itself: its owner
// removes it on cancel or after a successful save, so a failed save keeps the typed text.
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from "react";

import { ConfirmCancelButtons } from "./confirm-cancel-buttons";

interface InlineTitleFormProps {
  placeholder: string;
  onSave: (title: string) => Promise<void>;
  onCancel: () => void;
}

export function InlineTitleForm({ placeholder, onSave, onCancel }: InlineTitleFormProps) {
  const [text, setText] = useState("");
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    field.current?.focus();
  }, []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const title = text.trim();
    if (title === "") onCancel();
    else await onSave(title);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    onCancel();
  };

  return (
    <form className="inline-title-form" onSubmit={(event) => void submit(event)}>
      <input
        ref={field}
        className="inline-input"
        type="text"
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <ConfirmCancelButtons confirmName="Zapisz" cancelName="Anuluj" onCancel={onCancel} />
    </form>
  );
}
