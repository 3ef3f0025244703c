// Search across projects and details, shown at the top of the main view in place of the list: the
// field, the count and the results. Whoever shows it decides what opening a result does.
import { useRef, useState } from "react";

import { useEscapeKey } from "../../controls/use-escape-key";
import type { SearchResult } from "../../store/search-results";
import { SearchField } from "./search-field";
import { SearchResults } from "./search-results";
import { SEARCH_FAILED, useSearchResults } from "./use-search-results";

export const NOTHING_FOUND = "Nic nie znaleziono.";
export const PREPARING = "Przygotowywanie wyszukiwania…";

interface SearchPanelProps {
  /** False while the editor opened from a result covers the search. */
  visible: boolean;
  /** Changes when the search is asked to open while already open: the field takes the focus. */
  focusRequest: number;
  onClose: () => void;
  onOpen: (result: SearchResult) => void;
}

export function SearchPanel({ visible, focusRequest, onClose, onOpen }: SearchPanelProps) {
  const [query, setQuery] = useState("");
  const [fieldFocus, setFieldFocus] = useState(0);
  const region = useRef<HTMLElement>(null);
  const { state, needRange } = useSearchResults(query, visible);
  // Escape closes the search from anywhere in it, not only from the field.
  useEscapeKey(onClose, visible);

  const status =
    state.status === "preparing"
      ? PREPARING
      : state.status === "failed"
        ? SEARCH_FAILED
        : state.status === "shown"
          ? state.total === 0
            ? NOTHING_FOUND
            : `Znaleziono: ${state.total}`
          : null;

  return (
    <div className="search-panel">
      <h1 className="visually-hidden">Wyszukiwanie</h1>
      <SearchField
        query={query}
        onQueryChange={setQuery}
        onClose={onClose}
        onToResults={() =>
          region.current?.querySelector<HTMLElement>(".search-result:not(.is-loading)")?.focus()
        }
        focusRequest={focusRequest + fieldFocus}
      />
      <p className={state.status === "failed" ? "search-status is-failed" : "search-status"} role="status">
        {status}
      </p>
      <section ref={region} className="search-results-region" aria-label="Wyniki wyszukiwania">
        {state.status === "shown" && state.total > 0 && (
          <SearchResults
            key={state.query}
            total={state.total}
            pages={state.pages}
            needRange={needRange}
            onOpen={onOpen}
            onLeaveUp={() => setFieldFocus((n) => n + 1)}
            hidden={!visible}
          />
        )}
      </section>
    </div>
  );
}
