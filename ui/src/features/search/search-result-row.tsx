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
  onSelect: (index: number) => void;
  onOpen: (result: SearchResult) => void;
  onStep: (index: number, step: 1 | -1) => void;
}

export function SearchResultRow({
  result,
  index,
  selected,
  focused,
  onSelect,
  onOpen,
  onStep,
}: SearchResultRowProps) {
  const button = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (focused) button.current?.focus();
  }, [focused]);

  if (result === undefined) return <div className="search-result is-loading" aria-busy="true" />;
  return (
    <button
      ref={button}
      type="button"
      className={`search-result${selected ? " is-selected" : ""}${result.archived ? " is-archived" : ""}`}
      onClick={() => onSelect(index)}
      onFocus={() => onSelect(index)}
      onDoubleClick={() => onOpen(result)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          onOpen(result);
        } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
          event.preventDefault();
          onStep(index, event.key === "ArrowDown" ? 1 : -1);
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
