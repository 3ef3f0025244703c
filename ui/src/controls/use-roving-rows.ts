// A long list as one Tab stop: one row (the last one used) takes Tab, and the arrow keys move inside.
// Up and Down go from row to row, Home and End to the first and last row of the whole list, drawn or
// not; Right expands a collapsed row or goes into the row's controls, Left goes back out of them,
// collapses an expanded row or goes up to the row that holds this one; Enter on a row acts on it.
// Rows are marked with `data-row-key`; a row's controls are its enabled buttons and fields, which
// themselves stay out of the Tab order (tabIndex -1).
import { useCallback, useLayoutEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from "react";

import type { RowKeys } from "./use-windowed-list";

export interface RovingRowsOptions {
  keys: RowKeys;
  /** Brings the row with this key into view; it is drawn once it is the Tab stop. */
  scrollToKey: (key: string) => boolean;
  /** Whether the row is expanded, for a row that expands; undefined for one that does not. */
  expandedAt?: (index: number) => boolean | undefined;
  setExpandedAt?: (index: number, expanded: boolean) => void;
  /** The row that holds this one (a detail's project), for Left. */
  parentAt?: (index: number) => number | undefined;
  /** Enter (or Space) on the row itself. */
  activateAt?: (index: number) => void;
}

export interface RovingRows {
  /** The key of the row that takes Tab; the windowed list keeps it drawn. */
  tabStopKey: string | null;
  /** The row's own tabIndex: 0 for the Tab stop, -1 for every other row. */
  rowTabIndex: (key: string) => 0 | -1;
  /** For the element that holds the rows. */
  containerRef: (element: HTMLElement | null) => void;
  containerProps: {
    onKeyDown: (event: KeyboardEvent) => void;
    onFocus: (event: FocusEvent) => void;
  };
  /** Makes the row with this key the Tab stop and focuses it, once it is drawn. */
  focusKey: (key: string) => void;
}

const ROW = "[data-row-key]";
const CONTROLS = "button:not(:disabled), input, textarea, a[href]";

export function useRovingRows(options: RovingRowsOptions): RovingRows {
  const { keys, scrollToKey, expandedAt, setExpandedAt, parentAt, activateAt } = options;
  const [chosen, setChosen] = useState<{ key: string; index: number } | null>(null);
  // The row chosen while it is listed; once it is gone, the row now at its place, or the last one.
  let tabStopKey: string | null = null;
  if (chosen !== null && keys.indexOf(chosen.key) !== undefined) tabStopKey = chosen.key;
  else if (keys.count > 0) tabStopKey = keys.keyAt(Math.min(chosen?.index ?? 0, keys.count - 1));

  const container = useRef<HTMLElement | null>(null);
  const rowOf = (key: string) =>
    container.current?.querySelector<HTMLElement>(`[data-row-key="${CSS.escape(key)}"]`) ?? null;
  const pendingFocus = useRef<string | null>(null);
  // After every render: the row asked for is focused as soon as it is drawn, or forgotten once it
  // is no longer listed.
  useLayoutEffect(() => {
    const key = pendingFocus.current;
    if (key === null) return;
    if (keys.indexOf(key) === undefined) pendingFocus.current = null;
    const row = rowOf(key);
    if (row === null) return;
    pendingFocus.current = null;
    row.focus({ preventScroll: true });
  });

  const choose = useCallback((key: string, index: number) => {
    setChosen((now) => (now?.key === key && now.index === index ? now : { key, index }));
  }, []);

  const goTo = (index: number) => {
    if (keys.count === 0) return;
    const target = Math.max(0, Math.min(index, keys.count - 1));
    const key = keys.keyAt(target);
    choose(key, target);
    pendingFocus.current = key;
    scrollToKey(key);
    // Drawn already: focused at once; otherwise after the render that draws it.
    const row = rowOf(key);
    if (row !== null) {
      pendingFocus.current = null;
      row.focus({ preventScroll: true });
    }
  };

  // Stable for its callers; it moves with the list as last drawn.
  const latestGoTo = useRef<((key: string) => void) | null>(null);
  useLayoutEffect(() => {
    latestGoTo.current = (key) => {
      const index = keys.indexOf(key);
      if (index !== undefined) goTo(index);
    };
  });
  const focusKey = useCallback((key: string) => latestGoTo.current?.(key), []);

  const onFocus = (event: FocusEvent) => {
    const row = (event.target as HTMLElement).closest<HTMLElement>(ROW);
    const key = row?.dataset.rowKey;
    if (key === undefined) return;
    const index = keys.indexOf(key);
    if (index !== undefined) choose(key, index);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return;
    const target = event.target as HTMLElement;
    // Typing in a field of a row (a new detail's title) keeps its keys.
    if (target.matches("input, textarea")) return;
    const row = target.closest<HTMLElement>(ROW);
    const key = row?.dataset.rowKey;
    const index = key === undefined ? undefined : keys.indexOf(key);
    if (row === null || index === undefined) return;
    const controls = Array.from(row.querySelectorAll<HTMLElement>(CONTROLS));
    const cell = controls.indexOf(target);
    const onRow = target === row;

    const handled = (() => {
      switch (event.key) {
        case "ArrowDown":
          goTo(index + 1);
          return true;
        case "ArrowUp":
          goTo(index - 1);
          return true;
        case "Home":
          goTo(0);
          return true;
        case "End":
          goTo(keys.count - 1);
          return true;
        case "ArrowRight":
          if (onRow && expandedAt?.(index) === false) setExpandedAt?.(index, true);
          else controls[onRow ? 0 : cell + 1]?.focus();
          return true;
        case "ArrowLeft":
          if (!onRow) {
            (cell <= 0 ? row : controls[cell - 1])?.focus();
          } else if (expandedAt?.(index) === true) {
            setExpandedAt?.(index, false);
          } else {
            const parent = parentAt?.(index);
            if (parent !== undefined) goTo(parent);
          }
          return true;
        case "Tab":
          // From a row's control the browser would step back onto the row, which holds it; from the
          // row it steps out of the list, as the one stop of the list should.
          if (event.shiftKey && !onRow) row.focus({ preventScroll: true });
          return false;
        case "Enter":
        case " ":
          if (!onRow || activateAt === undefined) return false;
          activateAt(index);
          return true;
        default:
          return false;
      }
    })();
    if (handled) event.preventDefault();
  };

  return {
    tabStopKey,
    rowTabIndex: (key) => (key === tabStopKey ? 0 : -1),
    containerRef: useCallback((element: HTMLElement | null) => {
      container.current = element;
    }, []),
    containerProps: { onKeyDown, onFocus },
    focusKey,
  };
}
