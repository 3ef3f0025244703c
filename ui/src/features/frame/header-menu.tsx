// The header's menu: a button with three dots and a panel of six entries. A press anywhere outside
// the button and the open panel closes the panel, and so does Escape, which gives the focus back to
// the menu button.
import { useEffect, useRef } from "react";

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

  const entries: [string, MenuAction][] = [
    ["Archiwum", actions.onArchive],
    ["Eksportuj plik wymiany", actions.onExportSync],
    ["Importuj i scal dane", actions.onImportSync],
    ["Eksportuj kopię bazy", actions.onExportData],
    ["Importuj bazę awaryjnie", actions.onImportData],
    ["O aplikacji", actions.onAbout],
  ];

  return (
    <div className="header-menu" ref={area}>
      <IconButton
        ref={button}
        className="header-menu-button"
        label="Menu"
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
