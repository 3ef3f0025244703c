// The results of a search as a windowed list: only the rows within reach of the window are drawn,
// and their pages are fetched as they come near.
import { useWindowVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useRef, useState } from "react";

import type { SearchResult } from "../../store/search-results";
import { SearchResultRow } from "./search-result-row";
import { resultAt } from "./use-search-results";

/** A result's height before it is measured: kind, title and two lines of excerpt. */
const ESTIMATED_ROW_HEIGHT = 96;

interface SearchResultsProps {
  total: number;
  pages: ReadonlyMap<number, SearchResult[]>;
  needRange: (first: number, last: number) => void;
  onOpen: (result: SearchResult) => void;
  /** Up from the first result goes back to the field. */
  onLeaveUp: () => void;
}

export function SearchResults({ total, pages, needRange, onOpen, onLeaveUp }: SearchResultsProps) {
  const list = useRef<HTMLUListElement>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  const [selected, setSelected] = useState<number | null>(null);
  const [focused, setFocused] = useState<number | null>(null);

  useLayoutEffect(() => setScrollMargin(list.current?.offsetTop ?? 0), []);
  const virtualizer = useWindowVirtualizer({
    count: total,
    estimateSize: () => ESTIMATED_ROW_HEIGHT,
    overscan: 4,
    scrollMargin,
  });
  const rows = virtualizer.getVirtualItems();
  const first = rows[0]?.index ?? 0;
  const last = rows[rows.length - 1]?.index ?? 0;
  useEffect(() => {
    if (total > 0) needRange(first, last);
  }, [first, last, total, needRange]);

  const moveTo = (index: number) => {
    setSelected(index);
    setFocused(index);
    virtualizer.scrollToIndex(index, { align: "auto" });
  };
  const step = (index: number, by: 1 | -1) => {
    const next = index + by;
    if (next < 0) {
      setFocused(null);
      onLeaveUp();
    } else if (next < total) {
      moveTo(next);
    }
  };

  return (
    <ul ref={list} className="search-results" style={{ height: virtualizer.getTotalSize() }}>
      {rows.map((row) => (
        <li
          key={row.key}
          ref={virtualizer.measureElement}
          data-index={row.index}
          className="search-results-row"
          style={{ transform: `translateY(${row.start - scrollMargin}px)` }}
        >
          <SearchResultRow
            result={resultAt(pages, row.index)}
            index={row.index}
            selected={selected === row.index}
            focused={focused === row.index}
            onSelect={(index) => {
              setSelected(index);
              setFocused(index);
            }}
            onOpen={onOpen}
            onStep={step}
          />
        </li>
      ))}
    </ul>
  );
}
