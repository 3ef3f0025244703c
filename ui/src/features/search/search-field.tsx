// The search box at the top of the main view: focused when it opens; its clear button closes the
// search, the down arrow moves to the first result.
import { useEffect, useRef } from "react";

import { IconButton } from "../../controls/icon-button";
import { CloseIcon } from "../../controls/icons";

export const SEARCH_FIELD_LABEL = "Szukaj w projektach i detalach";

interface SearchFieldProps {
  query: string;
  onQueryChange: (query: string) => void;
  onClose: () => void;
  onToResults: () => void;
  /** Changes whenever the search is asked to open again while open: the field takes the focus anew. */
  focusRequest: number;
}

export function SearchField({ query, onQueryChange, onClose, onToResults, focusRequest }: SearchFieldProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, [focusRequest]);

  return (
    <div className="search-bar">
      <input
        ref={field}
        className="search-input"
        type="search"
        aria-label={SEARCH_FIELD_LABEL}
        placeholder={SEARCH_FIELD_LABEL}
        value={query}
        onChange={(event) => onQueryChange(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown") {
            event.preventDefault();
            onToResults();
          }
        }}
      />
      <IconButton
        size="mini"
        className="cancel-button"
        label="Wyczyść i zamknij wyszukiwanie"
        tooltip="Zamknij wyszukiwanie"
        onClick={onClose}
      >
        <CloseIcon size={16} />
      </IconButton>
    </div>
  );
}
