// A list scrolled with the view (view-scroller.ts) that draws only the rows on screen and a few beyond,
// each measured as drawn, so a list of ten thousand rows costs what a screenful costs. The row that
// holds the keyboard focus, and its two neighbours, stay drawn wherever the list is scrolled: the
// focus is never lost to a row going away. So does the row that the list's one Tab stop is on, so Tab
// always finds it. Keys equal to the last ones count as unchanged, so a change inside rows (a status,
// a title) does no work for the whole list.
import {
  defaultRangeExtractor,
  elementScroll,
  observeElementOffset,
  observeElementRect,
  observeWindowOffset,
  observeWindowRect,
  useVirtualizer,
  windowScroll,
  type Range,
  type VirtualItem,
  type Virtualizer,
} from "@tanstack/react-virtual";
import { useCallback, useLayoutEffect, useRef, useState, type FocusEvent } from "react";

import { isWindow, offsetInSource, scrollSourceOf, type ScrollSource } from "./view-scroller";

/** Rows drawn beyond each edge of the window. */
const OVERSCAN = 4;

/** One key a row, in list order; a row keeps its key (and its measured size) when it moves. */
export interface RowKeys {
  readonly count: number;
  keyAt: (index: number) => string;
  indexOf: (key: string) => number | undefined;
}

/** The keys of a list held as an array. */
export function arrayKeys(keys: readonly string[]): RowKeys {
  let indexes: Map<string, number> | null = null;
  return {
    count: keys.length,
    keyAt: (index) => keys[index] ?? "",
    indexOf: (key) => (indexes ??= new Map(keys.map((each, index) => [each, index]))).get(key),
  };
}

function sameKeys(a: RowKeys, b: RowKeys): boolean {
  if (a === b) return true;
  if (a.count !== b.count) return false;
  for (let index = 0; index < a.count; index += 1) if (a.keyAt(index) !== b.keyAt(index)) return false;
  return true;
}

export interface WindowedListOptions {
  /** A new object whenever the list may have changed; keys equal to the last ones cost nothing more. */
  keys: RowKeys;
  /** The height of a row not yet measured. */
  estimateSize: (key: string, index: number) => number;
  /** While true nothing is drawn (something else covers the list); sizes and positions are kept. */
  hidden?: boolean;
  /** Where the view starts scrolled, for a list built again where it was left. */
  initialScroll?: number;
  /** A row kept drawn wherever the list is scrolled: the one that the list's Tab stop is on. */
  keptKey?: string | null;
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
  /** Scrolls the view to show the row with this key (just enough, by default); false when there is none. */
  scrollToKey: (key: string, align?: "auto" | "start") => boolean;
  /** What the list scrolls with: the view's scrolling element, or the window. */
  scrollSource: () => ScrollSource;
  /** The sizes measured so far, by key, to build the list again as it was. */
  measuredSizes: () => Map<string, number>;
  /** Where the row with this key starts and ends, from the top of the list (estimated until measured). */
  spanOfKey: (key: string) => { start: number; end: number } | undefined;
  /** The row at this offset from the top of the list. */
  rowAt: (offset: number) => { index: number; start: number } | undefined;
  /** Where the list starts in what scrolls it (where it last was, once it is gone). */
  listTop: () => number;
}

export function useWindowedList<E extends HTMLElement>(options: WindowedListOptions): WindowedList<E> {
  const {
    keys: givenKeys,
    estimateSize,
    hidden = false,
    initialScroll,
    gap = 0,
    paddingStart = 0,
    paddingEnd = 0,
    keptKey = null,
  } = options;
  const element = useRef<E | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  // The keys last taken as new: the virtualizer measures the whole list again only when they change.
  const [seenKeys, setSeenKeys] = useState({ given: givenKeys, kept: givenKeys });
  let keys = seenKeys.kept;
  if (seenKeys.given !== givenKeys) {
    keys = sameKeys(seenKeys.kept, givenKeys) ? seenKeys.kept : givenKeys;
    setSeenKeys({ given: givenKeys, kept: keys });
  }
  const focusedKey = useRef<string | null>(null);

  // Rebuilt with the keys, so a row that moved is kept drawn at its new place.
  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = defaultRangeExtractor(range);
      const focused = focusedKey.current === null ? undefined : keys.indexOf(focusedKey.current);
      const tabStop = keptKey === null ? undefined : keys.indexOf(keptKey);
      const wanted = focused === undefined ? [] : [focused - 1, focused, focused + 1];
      if (tabStop !== undefined) wanted.push(tabStop);
      const kept = wanted.filter((index) => index >= 0 && index < range.count && !indexes.includes(index));
      return kept.length === 0 ? indexes : [...new Set([...indexes, ...kept])].sort((a, b) => a - b);
    },
    [keys, keptKey],
  );

  const getItemKey = useCallback((index: number) => keys.keyAt(index), [keys]);
  const source = useCallback(() => scrollSourceOf(element.current), []);
  // The virtualizer changes in place and renders through its own state; nothing here is memoized
  // automatically, only by hand above.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer<Element, Element>({
    // The virtualizer takes the window as well, given the window's own observers and scrolling.
    getScrollElement: source as () => Element,
    observeElementRect: (instance, changed) =>
      isWindow(instance.scrollElement)
        ? observeWindowRect(onWindow(instance), changed)
        : observeElementRect(instance, changed),
    observeElementOffset: (instance, changed) =>
      isWindow(instance.scrollElement)
        ? observeWindowOffset(onWindow(instance), changed)
        : observeElementOffset(instance, changed),
    scrollToFn: (offset, scrolling, instance) =>
      isWindow(instance.scrollElement)
        ? windowScroll(offset, scrolling, onWindow(instance))
        : elementScroll(offset, scrolling, instance),
    count: keys.count,
    getItemKey,
    estimateSize: (index) => estimateSize(keys.keyAt(index), index),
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
    if (list !== null && !hidden) lastTop.current = offsetInSource(list, scrollSourceOf(list));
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
      focusedKey.current = Number.isNaN(index) ? null : keys.keyAt(index);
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
    const index = keys.indexOf(key);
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
    scrollToKey: (key, align = "auto") => {
      const index = keys.indexOf(key);
      if (index === undefined) return false;
      virtualizer.scrollToIndex(index, { align });
      return true;
    },
    scrollSource: source,
    // The measured rows only: a snapshot would walk every row of the list.
    measuredSizes: () => new Map([...virtualizer.itemSizeCache].map(([key, size]) => [String(key), size])),
    spanOfKey,
    rowAt,
    listTop,
  };
}

/** The virtualizer as the window's observers take it, once its source is known to be the window. */
function onWindow(instance: Virtualizer<Element, Element>): Virtualizer<Window, Element> {
  return instance as unknown as Virtualizer<Window, Element>;
}
