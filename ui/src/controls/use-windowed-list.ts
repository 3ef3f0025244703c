// A list scrolled with the window that draws only the rows on screen and a few beyond, each measured
// as drawn, so a list of ten thousand rows costs what a screenful costs. The row that holds the
// keyboard focus, and its two neighbours, stay drawn wherever the list is scrolled: the focus is
// never lost to a row going away, and Tab still reaches the next row.
import {
  defaultRangeExtractor,
  useWindowVirtualizer,
  type Range,
  type VirtualItem,
} from "@tanstack/react-virtual";
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type FocusEvent } from "react";

/** Rows drawn beyond each edge of the window. */
const OVERSCAN = 4;

export interface WindowedListOptions {
  /** One key a row, in list order; a row keeps its key (and its measured size) when it moves. */
  keys: readonly string[];
  /** The height of a row not yet measured. */
  estimateSize: (key: string, index: number) => number;
  /** While true nothing is drawn (something else covers the list); sizes and positions are kept. */
  hidden?: boolean;
  /** Where the window starts scrolled, for a list built again where it was left. */
  initialScroll?: number;
  /** Space between two rows, and before the first and after the last. */
  gap?: number;
  paddingStart?: number;
  paddingEnd?: number;
}

export interface WindowedList<E extends HTMLElement> {
  /** The element that holds the rows: it takes the whole list's height, and the focus handlers. */
  listRef: (element: E | null) => void;
  listProps: {
    style: { position: "relative"; height: number };
    onFocus: (event: FocusEvent) => void;
    onBlur: (event: FocusEvent) => void;
  };
  /** The rows to draw, in list order. */
  rows: VirtualItem[];
  /** A drawn row's props: measured as it lays out, placed at its offset in the list. */
  rowProps: (row: VirtualItem) => {
    ref: (element: Element | null) => void;
    "data-index": number;
    style: { position: "absolute"; top: 0; left: 0; width: "100%"; transform: string };
  };
  /** Scrolls the window just enough to show the row with this key; false when there is none. */
  scrollToKey: (key: string) => boolean;
  /** The sizes measured so far, by key, to build the list again as it was. */
  measuredSizes: () => Map<string, number>;
  /** Where the row with this key starts and ends, from the top of the list (estimated until measured). */
  spanOfKey: (key: string) => { start: number; end: number } | undefined;
  /** The row at this offset from the top of the list. */
  rowAt: (offset: number) => { index: number; start: number } | undefined;
  /** Where the list starts in the document (where it last was, once it is gone). */
  listTop: () => number;
}

export function useWindowedList<E extends HTMLElement>(options: WindowedListOptions): WindowedList<E> {
  const {
    keys,
    estimateSize,
    hidden = false,
    initialScroll,
    gap = 0,
    paddingStart = 0,
    paddingEnd = 0,
  } = options;
  const element = useRef<E | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  const indexOfKey = useMemo(() => new Map(keys.map((key, index) => [key, index])), [keys]);
  const focusedKey = useRef<string | null>(null);

  // Rebuilt with the keys, so a row that moved is kept drawn at its new place.
  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = defaultRangeExtractor(range);
      const focused = focusedKey.current === null ? undefined : indexOfKey.get(focusedKey.current);
      if (focused === undefined) return indexes;
      const kept = [focused - 1, focused, focused + 1].filter(
        (index) => index >= 0 && index < range.count && !indexes.includes(index),
      );
      return kept.length === 0 ? indexes : [...indexes, ...kept].sort((a, b) => a - b);
    },
    [indexOfKey],
  );

  const getItemKey = useCallback((index: number) => keys[index] ?? index, [keys]);
  const virtualizer = useWindowVirtualizer({
    count: keys.length,
    getItemKey,
    estimateSize: (index) => estimateSize(keys[index] ?? "", index),
    overscan: OVERSCAN,
    scrollMargin,
    gap,
    paddingStart,
    paddingEnd,
    rangeExtractor,
    ...(initialScroll === undefined ? {} : { initialOffset: initialScroll }),
  });

  // The list's place in the document moves when something above it appears (the error banner).
  const lastTop = useRef(0);
  const listTop = useCallback(() => {
    const list = element.current;
    if (list !== null && !hidden) lastTop.current = list.getBoundingClientRect().top + window.scrollY;
    return lastTop.current;
  }, [hidden]);
  // After every render, since what moves it is no input of the list; an unchanged value renders nothing.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    if (hidden || element.current === null) return;
    setScrollMargin(listTop());
  });

  const onFocus = useCallback(
    (event: FocusEvent) => {
      const row = event.target.closest<HTMLElement>("[data-index]");
      const index = row === null ? NaN : Number(row.dataset.index);
      focusedKey.current = keys[index] ?? null;
    },
    [keys],
  );
  // Only a focus taken elsewhere in the page lets the row go; the window losing the focus (a dialog,
  // another program) does not, since the focus comes back to that row.
  const onBlur = useCallback((event: FocusEvent) => {
    const next = event.relatedTarget;
    if (next instanceof Node && !element.current?.contains(next)) focusedKey.current = null;
  }, []);

  const spanOfKey = (key: string) => {
    const index = indexOfKey.get(key);
    const item = index === undefined ? undefined : virtualizer.measurementsCache[index];
    return item === undefined
      ? undefined
      : { start: item.start - scrollMargin, end: item.end - scrollMargin };
  };
  const rowAt = (offset: number) => {
    const item = virtualizer.getVirtualItemForOffset(offset + scrollMargin);
    return item === undefined ? undefined : { index: item.index, start: item.start - scrollMargin };
  };

  return {
    listRef: useCallback((list: E | null) => {
      element.current = list;
    }, []),
    listProps: { style: { position: "relative", height: virtualizer.getTotalSize() }, onFocus, onBlur },
    rows: hidden ? [] : virtualizer.getVirtualItems(),
    rowProps: (row) => ({
      ref: virtualizer.measureElement,
      "data-index": row.index,
      style: {
        position: "absolute",
        top: 0,
        left: 0,
        width: "100%",
        transform: `translateY(${row.start - scrollMargin}px)`,
      },
    }),
    scrollToKey: (key) => {
      const index = indexOfKey.get(key);
      if (index === undefined) return false;
      virtualizer.scrollToIndex(index, { align: "auto" });
      return true;
    },
    measuredSizes: () => new Map(virtualizer.takeSnapshot().map((item) => [String(item.key), item.size])),
    spanOfKey,
    rowAt,
    listTop,
  };
}
