// One result: its kind (and for a detail its project), its title and an excerpt of its text, the
// searched words marked. A press selects it; Enter or a double press opens it.
import { useEffect, useRef } from "react";

import type { SearchResult } from "../../store/search-results";
import { MarkedText } from "./marked-text";

/** "Projekt", or "Detal w projekcie: X"; ", w archiwum" after an archived note's kind. */
export function resultKind(result: SearchResult): string {
  const kind = result.kind === "project" ? "Projekt" : "Detal";
  const archived = result.archived ? ", w archiwum" : "";
  return result.projectTitle === null
    ? `${kind}${archived}`
    : `${kind}${archived} w projekcie: ${result.projectTitle}`;
}

interface SearchResultRowProps {
  result: SearchResult | undefined;
  index: number;
  selected: boolean;
  /** Set when the keyboard moved here: the row takes the focus once it is drawn. */
  focused: boolean;
  /** The row that takes Tab: the list is one Tab stop. */
  tabbable: boolean;
  onSelect: (index: number) => void;
  onOpen: (result: SearchResult) => void;
  onGo: (index: number, to: "up" | "down" | "first" | "last") => void;
}

const MOVES: Partial<Record<string, "up" | "down" | "first" | "last">> = {
  ArrowUp: "up",
  ArrowDown: "down",
  Home: "first",
  End: "last",
};

export function SearchResultRow({
  result,
  index,
  selected,
  focused,
  tabbable,
  onSelect,
  onOpen,
  onGo,
}: SearchResultRowProps) {
  const button = useRef<HTMLButtonElement>(null);
  const placeholder = useRef<HTMLDivElement>(null);
  const loaded = result !== undefined;
  useEffect(() => {
    if (focused) (button.current ?? placeholder.current)?.focus({ preventScroll: true });
  }, [focused]);
  // The result that arrives in place of a focused placeholder takes the focus over, unless the
  // focus has gone elsewhere meanwhile.
  useEffect(() => {
    if (loaded && focused && document.activeElement === document.body)
      button.current?.focus({ preventScroll: true });
  }, [loaded, focused]);

  // A row whose page is on the way holds the Tab stop too, until its result takes it over.
  if (result === undefined)
    return (
      <div
        ref={placeholder}
        className="search-result is-loading"
        aria-busy="true"
        tabIndex={tabbable ? 0 : -1}
        onKeyDown={(event) => {
          const to = MOVES[event.key];
          if (to === undefined) return;
          event.preventDefault();
          onGo(index, to);
        }}
      />
    );
  return (
    <button
      ref={button}
      type="button"
      tabIndex={tabbable ? 0 : -1}
      className={`search-result${selected ? " is-selected" : ""}${result.archived ? " is-archived" : ""}`}
      onClick={() => onSelect(index)}
      onFocus={() => onSelect(index)}
      onDoubleClick={() => onOpen(result)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          onOpen(result);
        } else {
          const to = MOVES[event.key];
          if (to === undefined) return;
          event.preventDefault();
          onGo(index, to);
        }
      }}
    >
      <span className="search-result-kind">{resultKind(result)}</span>
      <span className="search-result-title">
        <MarkedText parts={result.title} />
      </span>
      <span className="search-result-excerpt">
        <MarkedText parts={result.excerpt} />
      </span>
    </button>
  );
}
