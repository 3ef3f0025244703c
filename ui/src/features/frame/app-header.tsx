// The black header bar: logo and section label at the left, the search button and the menu at the
// right. It stays in every view.
import { useState } from "react";

import { IconButton } from "../../controls/icon-button";
import { SearchIcon } from "../../controls/icons";
import { AppLogo } from "./app-logo";
import { HeaderMenu, type MenuActions } from "./header-menu";
import { SectionLabel } from "./section-label";

interface AppHeaderProps extends MenuActions {
  onSearch: () => void;
}

export function AppHeader({ onSearch, ...actions }: AppHeaderProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  return (
    <header className="app-header">
      <div className="app-brand">
        <AppLogo />
        <SectionLabel />
      </div>
      <div className="header-actions">
        <IconButton className="header-search-button" label="Szukaj" onClick={onSearch}>
          <SearchIcon size={24} />
        </IconButton>
        <HeaderMenu open={menuOpen} onOpenChange={setMenuOpen} {...actions} />
      </div>
    </header>
  );
}
