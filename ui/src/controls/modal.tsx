// The one kind of modal box: laid over the dimmed window in a layer of its own at the end of the
// document, with everything else inert (out of reach of keys, pointer and screen readers) while it is
// open. Tab cycles through its own controls, and on closing the focus goes back where it was.
import { useLayoutEffect, useRef, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";

const FOCUSABLE =
  'button:not(:disabled), input:not(:disabled), textarea:not(:disabled), [href], [tabindex]:not([tabindex="-1"])';

interface ModalProps {
  /** The id of the box's heading, which names it. */
  labelledBy: string;
  children: ReactNode;
}

export function Modal({ labelledBy, children }: ModalProps) {
  const layer = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const returnTo = document.activeElement;
    const own = layer.current;
    // Only what was not inert already is set free again.
    const others = [...document.body.children].filter(
      (element) => element !== own && !element.hasAttribute("inert"),
    );
    for (const element of others) element.setAttribute("inert", "");
    return () => {
      for (const element of others) element.removeAttribute("inert");
      if (returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus({ preventScroll: true });
    };
  }, []);

  const keepTabInside = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "Tab") return;
    const stops = [...event.currentTarget.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = stops.at(0);
    const last = stops.at(-1);
    if (first === undefined || last === undefined) return;
    const leaving = event.shiftKey ? first : last;
    if (document.activeElement !== leaving && stops.includes(document.activeElement as HTMLElement)) return;
    event.preventDefault();
    (event.shiftKey ? last : first).focus();
  };

  return createPortal(
    <div className="modal-backdrop" ref={layer}>
      <div
        className="modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        onKeyDown={keepTabInside}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
