// The round status button: one click toggles completion 225 ms later, a double click archives instead.
import { useEffect, useRef, type KeyboardEvent, type MouseEvent } from "react";

import type { NoteStatus } from "../store/records";
import { ClickDiscriminator } from "../lib/click-discriminator";
import { CheckIcon } from "./icons";

interface StatusButtonProps {
  status: NoteStatus;
  /** -1 in a list whose rows are one Tab stop. */
  tabIndex?: number;
  onToggle: () => void;
  onArchive: () => void;
}

export function StatusButton({ status, tabIndex, onToggle, onArchive }: StatusButtonProps) {
  // The timer may fire after a re-render; it runs the actions of the latest one.
  const actions = useRef({ onToggle, onArchive });
  useEffect(() => {
    actions.current = { onToggle, onArchive };
  });
  const clicks = useRef<ClickDiscriminator | null>(null);
  const discriminator = () =>
    (clicks.current ??= new ClickDiscriminator(
      () => actions.current.onToggle(),
      () => actions.current.onArchive(),
    ));
  const completed = status !== "active";

  // The row around the button reacts to clicks of its own; these must not reach it.
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    discriminator().onClick();
  };
  const onDoubleClick = (event: MouseEvent) => {
    event.stopPropagation();
    discriminator().onDoubleClick();
  };
  // From the keyboard, Enter and Space toggle as a click does; Shift+Enter or Delete archives. The
  // default is suppressed, so Shift+Enter does not click as well.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Delete" && !(event.key === "Enter" && event.shiftKey)) return;
    event.preventDefault();
    event.stopPropagation();
    actions.current.onArchive();
  };

  return (
    <button
      type="button"
      className={completed ? "status-button is-completed" : "status-button"}
      tabIndex={tabIndex}
      title="1 klik: ukończ lub cofnij. 2 kliknięcia: archiwizuj."
      aria-label="Zmień status"
      onClick={onClick}
      onDoubleClick={onDoubleClick}
      onKeyDown={onKeyDown}
      aria-keyshortcuts="Shift+Enter Delete"
    >
      {completed && <CheckIcon size={18} heavy />}
    </button>
  );
}
