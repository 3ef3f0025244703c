// Where the keyboard focus goes once an action's refresh is shown: a moved note keeps it on its order
// buttons, wherever the row has gone; after an archive, the row that had it is gone and the list's
// Tab stop (the row now in its place) takes it.
import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from "react";

import type { MoveDirection } from "../../store/reorder-siblings";

export type FocusTarget = { noteId: string; direction: MoveDirection } | "list";

/** Answers the function an action calls, after its refresh, to say where the focus goes. */
export function useFocusAfterAction(list: RefObject<HTMLElement | null>): (target: FocusTarget) => void {
  // Each request is a new object, placed once in the first commit after it, which also shows the
  // refreshed lists.
  const [request, setRequest] = useState<{ target: FocusTarget } | null>(null);
  const placed = useRef<{ target: FocusTarget } | null>(null);
  useLayoutEffect(() => {
    if (request === null || placed.current === request) return;
    placed.current = request;
    const { target } = request;
    if (target === "list") {
      const tabStop = list.current?.querySelector<HTMLElement>('[data-row-key][tabindex="0"]');
      (tabStop ?? list.current)?.focus();
    } else movedNoteControl(list.current, target)?.focus();
  }, [request, list]);
  return useCallback((target: FocusTarget) => setRequest({ target }), []);
}

/** The order button of the same direction, or the other one when the row has reached the end. */
function movedNoteControl(
  list: HTMLElement | null,
  { noteId, direction }: { noteId: string; direction: MoveDirection },
): HTMLButtonElement | undefined {
  const row = list?.querySelector(`[data-note-id="${CSS.escape(noteId)}"]`);
  const [up, down] = Array.from(row?.querySelectorAll<HTMLButtonElement>(".order-buttons button") ?? []);
  const ordered = direction === "up" ? [up, down] : [down, up];
  return ordered.find((button) => button !== undefined && !button.disabled);
}
