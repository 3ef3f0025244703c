// The projects view as one flat list of rows, the way the windowed list draws it: each project, and
// under the expanded one its details and the row that ends its panel (the add button or form).
// Positions are counted over the whole list, whatever part of it is drawn. Rows are worked out when
// asked for, from the lists as loaded: a change costs nothing for the thousands of rows not drawn.
import type { RowKeys } from "../../controls/use-windowed-list";
import type { ListEntry } from "../../store/records";

export type ListRow =
  | { kind: "project"; key: string; project: ListEntry; index: number }
  | { kind: "detail"; key: string; detail: ListEntry; index: number; projectPosition: number }
  | { kind: "panel-end"; key: string; projectId: string };

export interface ListRows extends RowKeys {
  at: (index: number) => ListRow | undefined;
  kindAt: (index: number) => ListRow["kind"] | undefined;
  /** The project of a row: the row's own, or the one whose panel holds it. */
  projectIdAt: (index: number) => string | undefined;
}

/** Heights before a row is measured: a one-line project row, a one-line detail row, the add button. */
const PROJECT_ROW_HEIGHT = 59;
const DETAIL_ROW_HEIGHT = 39;
const PANEL_END_HEIGHT = 66;
/** The panel's top padding, which its first row carries. */
const PANEL_TOP = 10;

export function listRows(
  projects: readonly ListEntry[],
  expanded: string | null,
  details: readonly ListEntry[] | null,
): ListRows {
  const expandedAt =
    expanded === null || details === null ? -1 : projects.findIndex((p) => p.id === expanded);
  const panel = expandedAt === -1 || details === null ? [] : details;
  // The details and the panel's end, when a project is expanded.
  const panelRows = expandedAt === -1 ? 0 : panel.length + 1;
  // Read only while a project is expanded, when `expanded` names it.
  const panelOwner = expanded ?? "";
  const panelEnd = panelEndKey(panelOwner);
  const projectAt = (index: number) => (expandedAt !== -1 && index > expandedAt ? index - panelRows : index);
  const count = projects.length + panelRows;
  const inPanel = (index: number) =>
    expandedAt !== -1 && index > expandedAt && index <= expandedAt + panelRows;

  const at = (index: number): ListRow | undefined => {
    if (index < 0) return undefined;
    if (inPanel(index)) {
      const detailIndex = index - expandedAt - 1;
      const detail = panel[detailIndex];
      if (detail === undefined) return { kind: "panel-end", key: panelEnd, projectId: panelOwner };
      return { kind: "detail", key: detail.id, detail, index: detailIndex, projectPosition: expandedAt + 1 };
    }
    const projectIndex = projectAt(index);
    const project = projects[projectIndex];
    return project === undefined
      ? undefined
      : { kind: "project", key: project.id, project, index: projectIndex };
  };

  const indexOf = (key: string): number | undefined => {
    if (expandedAt !== -1) {
      if (key === panelEnd) return expandedAt + panelRows;
      const detailIndex = panel.findIndex((detail) => detail.id === key);
      if (detailIndex !== -1) return expandedAt + 1 + detailIndex;
    }
    const projectIndex = indexesOf(projects).get(key);
    if (projectIndex === undefined) return undefined;
    return expandedAt !== -1 && projectIndex > expandedAt ? projectIndex + panelRows : projectIndex;
  };

  return {
    count,
    at,
    kindAt: (index) => {
      if (index < 0 || index >= count) return undefined;
      if (!inPanel(index)) return "project";
      return index === expandedAt + panelRows ? "panel-end" : "detail";
    },
    keyAt: (index) => {
      if (!inPanel(index)) return projects[projectAt(index)]?.id ?? "";
      return panel[index - expandedAt - 1]?.id ?? panelEnd;
    },
    indexOf,
    projectIdAt: (index) => (inPanel(index) ? (expanded ?? undefined) : projects[projectAt(index)]?.id),
  };
}

// Where each project stands in its list, built on the first question and kept with that list, so
// expanding or collapsing a project (the same projects, other rows) does not build it again.
const projectIndexes = new WeakMap<readonly ListEntry[], Map<string, number>>();

function indexesOf(projects: readonly ListEntry[]): Map<string, number> {
  let indexes = projectIndexes.get(projects);
  if (indexes === undefined) {
    indexes = new Map();
    for (const [index, project] of projects.entries()) indexes.set(project.id, index);
    projectIndexes.set(projects, indexes);
  }
  return indexes;
}

export function panelEndKey(projectId: string): string {
  return `panel-end:${projectId}`;
}

/** The height of a row before it is measured: asked for every row of the list, so nothing is built. */
export function estimatedHeight(rows: ListRows, index: number): number {
  const kind = rows.kindAt(index);
  if (kind === undefined || kind === "project") return PROJECT_ROW_HEIGHT;
  const firstInPanel = rows.kindAt(index - 1) === "project";
  if (kind === "detail") return DETAIL_ROW_HEIGHT + (firstInPanel ? PANEL_TOP : 0);
  return PANEL_END_HEIGHT;
}
