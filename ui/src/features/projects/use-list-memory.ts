// The projects' windowed list with its memory. Coming back after the editor replaced the view, the
// list is drawn at once from what it left in projects-memory.ts (the row sizes it measured) and
// scrolled back to the project that was at the top of the view, at the same height. While shown it
// follows the view's scroll, and when the view goes it leaves all that, with the projects, behind.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

import { useWindowedList, type WindowedList } from "../../controls/use-windowed-list";
import { scrollSourceTo, scrollTopOf } from "../../controls/view-scroller";
import type { ChangeMark } from "../../store/note-session";
import type { ListEntry } from "../../store/records";
import { estimatedHeight, type ListRows } from "./list-rows";
import { rememberProjects, type ProjectsMemory } from "./projects-memory";

interface ListMemoryOptions {
  /** What the view left the last time; null when there is nothing to come back to. */
  memory: ProjectsMemory | null;
  rows: ListRows;
  /** True while something else covers the list. */
  hidden: boolean;
  /** The projects shown and where the database stood when they were read, left with the rest. */
  projects: readonly ListEntry[];
  projectsMark: RefObject<ChangeMark | null>;
  /** The row that the list's Tab stop is on, kept drawn. */
  keptKey: string | null;
}

export function useListMemory(options: ListMemoryOptions): WindowedList<HTMLDivElement> {
  const { memory, rows, hidden, projects, projectsMark, keptKey } = options;
  const estimateSize = useCallback(
    (key: string, index: number) => memory?.sizes.get(key) ?? estimatedHeight(rows, index),
    [memory, rows],
  );
  const [restoredOffset] = useState(() =>
    memory === null ? null : offsetOfAnchor(memory, rows, estimateSize),
  );
  const windowed = useWindowedList<HTMLDivElement>({
    keys: rows,
    estimateSize,
    hidden,
    keptKey,
    ...(memory !== null && restoredOffset !== null ? { initialScroll: memory.listTop + restoredOffset } : {}),
  });

  // Back where it was left: the same project at the same height in the window.
  const { listTop, measuredSizes, rowAt, scrollSource } = windowed;
  const restore = useRef(restoredOffset);
  useLayoutEffect(() => {
    if (restore.current === null) return;
    scrollSourceTo(scrollSource(), listTop() + restore.current);
    restore.current = null;
  }, [listTop, scrollSource]);

  // What the view leaves behind for its next visit: the view's scroll is followed while it is shown.
  const lastScroll = useRef(0);
  useEffect(() => {
    if (hidden) return;
    const source = scrollSource();
    lastScroll.current = scrollTopOf(source);
    const follow = () => {
      lastScroll.current = scrollTopOf(source);
    };
    source.addEventListener("scroll", follow, { passive: true });
    return () => source.removeEventListener("scroll", follow);
  }, [hidden, scrollSource]);
  const leaving = useRef<() => ProjectsMemory>(null);
  useEffect(() => {
    leaving.current = () => ({
      projects,
      mark: projectsMark.current,
      sizes: measuredSizes(),
      listTop: listTop(),
      anchor: anchorAt(rows, rowAt, lastScroll.current - listTop()),
    });
  });
  useEffect(
    () => () => {
      if (leaving.current !== null) rememberProjects(leaving.current());
    },
    [],
  );

  return windowed;
}

/** The project at the top of the window and how far above the window its row starts. */
function anchorAt(
  rows: ListRows,
  rowAt: WindowedList<HTMLDivElement>["rowAt"],
  offset: number,
): ProjectsMemory["anchor"] {
  const top = rowAt(Math.max(0, offset));
  const row = top === undefined ? undefined : rows.at(top.index);
  const projectId = top === undefined ? undefined : rows.projectIdAt(top.index);
  if (top === undefined || row === undefined || projectId === undefined) return null;
  // Under a project's details, its row comes back at the top: the details are gone on return.
  return { projectId, above: row.kind === "project" ? Math.max(0, offset - top.start) : 0 };
}

/** The remembered anchor's offset in the list, from the sizes known before anything is drawn. */
function offsetOfAnchor(
  memory: ProjectsMemory,
  rows: ListRows,
  estimateSize: (key: string, index: number) => number,
): number | null {
  const anchor = memory.anchor;
  if (anchor === null) return null;
  let offset = 0;
  for (let index = 0; index < rows.count; index += 1) {
    const key = rows.keyAt(index);
    if (key === anchor.projectId) return offset + anchor.above;
    offset += estimateSize(key, index);
  }
  return null;
}
