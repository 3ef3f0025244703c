// The editable section label in the header. It is shown in capitals and remembered in UiSettingsStore;
// editing ends only by confirming or cancelling, never by losing the focus.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";

import { ConfirmCancelButtons } from "../../controls/confirm-cancel-buttons";
import { IconButton } from "../../controls/icon-button";
import { PencilIcon } from "../../controls/icons";
import { readHeaderLabel, saveHeaderLabel } from "./header-label";

export function SectionLabel() {
  const [label, setLabel] = useState(readHeaderLabel);
  const [draft, setDraft] = useState(label);
  const [editing, setEditing] = useState(false);

  const confirm = () => {
    const saved = saveHeaderLabel(draft);
    setLabel(saved);
    setDraft(saved);
    setEditing(false);
  };
  const cancel = () => {
    setDraft(label);
    setEditing(false);
  };

  if (!editing) {
    return (
      <div className="brand-title">
        <span className="brand-title-text" title={label}>
          {label}
        </span>
        <IconButton
          size="mini"
          className="edit-title-button"
          label="Edytuj nazwę sekcji"
          tooltip="Edytuj nazwę"
          onClick={() => setEditing(true)}
        >
          <PencilIcon size={16} />
        </IconButton>
      </div>
    );
  }
  return (
    <div className="brand-title-editor">
      <LabelField value={draft} onChange={setDraft} onConfirm={confirm} onCancel={cancel} />
      <ConfirmCancelButtons
        confirmName="Zapisz nazwę"
        cancelName="Anuluj edycję"
        onConfirm={confirm}
        onCancel={cancel}
      />
    </div>
  );
}

interface LabelFieldProps {
  value: string;
  onChange: (value: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** The label's text field: focused with all of its text selected when it appears. */
function LabelField({ value, onChange, onConfirm, onCancel }: LabelFieldProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter") {
      event.preventDefault();
      onConfirm();
    } else if (event.key === "Escape") {
      event.preventDefault();
      onCancel();
    }
  };

  return (
    <input
      ref={field}
      type="text"
      aria-label="Nazwa sekcji"
      value={value}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={onKeyDown}
    />
  );
}
