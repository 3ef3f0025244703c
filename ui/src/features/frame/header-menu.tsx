// The header's menu: a button with three dots and a panel of six entries. A press anywhere outside
// the button and the open panel closes the panel, and so does Escape, which gives the focus back to
// the menu button. While it is open, Tab cycles through the button and the entries, never out of them.
import { useEffect, useRef, type KeyboardEvent as ReactKeyboardEvent } from "react";

import { IconButton } from "../../controls/icon-button";
import { EllipsisVerticalIcon } from "../../controls/icons";

/**
 * What the entries start. An entry that answers a promise (a data transfer) reports its own outcome and
 * never fails; the menu does not wait for it.
 */
type MenuAction = () => void | Promise<void>;

export interface MenuActions {
  onArchive: MenuAction;
  onExportSync: MenuAction;
  onImportSync: MenuAction;
  onExportData: MenuAction;
  onImportData: MenuAction;
  onAbout: MenuAction;
}

interface HeaderMenuProps extends MenuActions {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function HeaderMenu({ open, onOpenChange, ...actions }: HeaderMenuProps) {
  const area = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    const closeOnPressOutside = (event: PointerEvent) => {
      if (!(event.target instanceof Node) || !area.current?.contains(event.target)) onOpenChange(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onOpenChange(false);
      button.current?.focus();
    };
    document.addEventListener("pointerdown", closeOnPressOutside, true);
    document.addEventListener("keydown", closeOnEscape);
    return () => {
      document.removeEventListener("pointerdown", closeOnPressOutside, true);
      document.removeEventListener("keydown", closeOnEscape);
    };
  }, [open, onOpenChange]);

  const keepTabInside = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (!open || event.key !== "Tab") return;
    const stops = [...event.currentTarget.querySelectorAll<HTMLElement>("button")];
    const leaving = event.shiftKey ? stops.at(0) : stops.at(-1);
    if (document.activeElement !== leaving) return;
    event.preventDefault();
    (event.shiftKey ? stops.at(-1) : stops.at(0))?.focus();
  };

  const entries: [string, MenuAction][] = [
    ["Archiwum", actions.onArchive],
    ["Eksportuj plik wymiany", actions.onExportSync],
    ["Importuj i scal dane", actions.onImportSync],
    ["Eksportuj kopię bazy", actions.onExportData],
    ["Importuj bazę awaryjnie", actions.onImportData],
    ["O aplikacji", actions.onAbout],
  ];

  return (
    <div className="header-menu" ref={area} onKeyDown={keepTabInside}>
      <IconButton
        ref={button}
        className="header-menu-button"
        label="Menu"
        // The tooltip would cover the open panel's corner.
        tooltip={open ? "" : "Menu"}
        aria-expanded={open}
        aria-controls="header-menu-panel"
        onClick={() => onOpenChange(!open)}
      >
        <EllipsisVerticalIcon size={28} />
      </IconButton>
      {open && (
        <div className="menu-panel" id="header-menu-panel">
          {entries.map(([label, action]) => (
            <button
              key={label}
              type="button"
              onClick={() => {
                onOpenChange(false);
                // The focus goes back to the button, so that a box the entry opens returns it there.
                button.current?.focus();
                void action();
              }}
            >
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
