// The black header bar: logo and section label at the left, the menu at the right. It stays in
// every view.
import { useState } from "react";

import { AppLogo } from "./app-logo";
import { HeaderMenu, type MenuActions } from "./header-menu";
import { SectionLabel } from "./section-label";

export function AppHeader(actions: MenuActions) {
  const [menuOpen, setMenuOpen] = useState(false);
  return (
    <header className="app-header">
      <div className="app-brand">
        <AppLogo />
        <SectionLabel />
      </div>
      <HeaderMenu open={menuOpen} onOpenChange={setMenuOpen} {...actions} />
    </header>
  );
}
