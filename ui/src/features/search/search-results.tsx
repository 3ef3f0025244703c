// The results of a search as a windowed list: only the rows within reach of the view are drawn,
// and their pages are fetched as they come near. The list is one Tab stop: Up and Down move from
// result to result (Up from the first goes back to the field), Home and End to the first and last
// of all of them, Enter opens one.
import { useEffect, useMemo, useState } from "react";

import { useWindowedList, type RowKeys } from "../../controls/use-windowed-list";
import type { SearchResult } from "../../store/search-results";
import { SearchResultRow } from "./search-result-row";
import { resultAt } from "./use-search-results";

/** A result's height before it is measured: kind, title and two lines of excerpt. */
const ESTIMATED_ROW_HEIGHT = 96;
const estimateSize = () => ESTIMATED_ROW_HEIGHT;

interface SearchResultsProps {
  total: number;
  pages: ReadonlyMap<number, SearchResult[]>;
  needRange: (first: number, last: number) => void;
  onOpen: (result: SearchResult) => void;
  /** Up from the first result goes back to the field. */
  onLeaveUp: () => void;
  /** True while the editor opened from a result covers the list: no row is drawn, none measured. */
  hidden: boolean;
}

/** Results are rows by their place: a new query builds the list anew. */
function placeKeys(count: number): RowKeys {
  return {
    count,
    keyAt: (index) => String(index),
    indexOf: (key) => {
      const index = Number(key);
      return Number.isInteger(index) && index >= 0 && index < count ? index : undefined;
    },
  };
}

export function SearchResults({ total, pages, needRange, onOpen, onLeaveUp, hidden }: SearchResultsProps) {
  const [selected, setSelected] = useState<number | null>(null);
  const [focused, setFocused] = useState<number | null>(null);
  const keys = useMemo(() => placeKeys(total), [total]);
  const tabStop = Math.min(selected ?? 0, total - 1);
  const windowed = useWindowedList<HTMLUListElement>({
    keys,
    estimateSize,
    // Rows left drawn under the covered view would each measure 0 high, so ever more of them would
    // fit on screen, each drawn and measured in turn until React gives up.
    hidden,
    keptKey: String(tabStop),
  });
  const { listRef, listProps, rows, rowProps, scrollToKey } = windowed;

  // Each drawn row's page, the Tab stop's too wherever it is; pages asked for once are not asked again.
  const drawn = rows.map((row) => row.index).join(",");
  useEffect(() => {
    if (total === 0 || drawn === "") return;
    for (const index of drawn.split(",")) needRange(Number(index), Number(index));
  }, [drawn, total, needRange]);

  const moveTo = (index: number) => {
    const target = Math.max(0, Math.min(index, total - 1));
    setSelected(target);
    setFocused(target);
    scrollToKey(String(target));
  };
  const go = (index: number, to: "up" | "down" | "first" | "last") => {
    if (to === "up" && index === 0) {
      setFocused(null);
      onLeaveUp();
    } else {
      moveTo(to === "first" ? 0 : to === "last" ? total - 1 : index + (to === "up" ? -1 : 1));
    }
  };

  return (
    <ul ref={listRef} className="search-results" {...listProps}>
      {rows.map((row) => {
        const { ref, ...placement } = rowProps(row);
        return (
          <li key={row.key} ref={ref} {...placement} className="search-results-row">
            <SearchResultRow
              result={resultAt(pages, row.index)}
              index={row.index}
              selected={selected === row.index}
              focused={focused === row.index}
              tabbable={tabStop === row.index}
              onSelect={(index) => {
                setSelected(index);
                setFocused(index);
              }}
              onOpen={onOpen}
              onGo={go}
            />
          </li>
        );
      })}
    </ul>
  );
}
