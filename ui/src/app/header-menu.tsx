// The header's menu: a button with three dots and a panel of six entries. A press anywhere outside
// the button and the open panel closes the panel; there is no key that closes it.
import { useEffect, useRef } from "react";

import { EllipsisVerticalIcon } from "../controls/icons";

export interface MenuActions {
  onArchive: () => void;
  onExportSync: () => void;
  onImportSync: () => void;
  onExportData: () => void;
  onImportData: () => void;
  onAbout: () => void;
}

interface HeaderMenuProps extends MenuActions {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function HeaderMenu({ open, onOpenChange, ...actions }: HeaderMenuProps) {
  const area = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const closeOnPressOutside = (event: PointerEvent) => {
      if (!(event.target instanceof Node) || !area.current?.contains(event.target)) onOpenChange(false);
    };
    document.addEventListener("pointerdown", closeOnPressOutside, true);
    return () => document.removeEventListener("pointerdown", closeOnPressOutside, true);
  }, [open, onOpenChange]);

  const entries: [string, () => void][] = [
    ["Archiwum", actions.onArchive],
    ["Eksportuj plik wymiany", actions.onExportSync],
    ["Importuj i scal dane", actions.onImportSync],
    ["Eksportuj kopię bazy", actions.onExportData],
    ["Importuj bazę awaryjnie", actions.onImportData],
    ["O aplikacji", actions.onAbout],
  ];

  return (
    <div className="header-menu" ref={area}>
      <button
        type="button"
        className="icon-button header-menu-button"
        title="Menu"
        aria-label="Menu"
        aria-expanded={open}
        aria-controls="header-menu-panel"
        onClick={() => onOpenChange(!open)}
      >
        <EllipsisVerticalIcon size={28} />
      </button>
      {open && (
        <div className="menu-panel" id="header-menu-panel">
          {entries.map(([label, action]) => (
            <button
              key={label}
              type="button"
              onClick={() => {
                onOpenChange(false);
                action();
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
