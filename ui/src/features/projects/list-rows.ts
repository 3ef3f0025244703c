// The projects view as one flat list of rows, the way the windowed list draws it: each project, and
// under the expanded one its details and the row that ends its panel (the add button or form).
// Positions are counted over the whole list, whatever part of it is drawn.
import type { NoteSummary } from "../../store/records";

export type ListRow =
  | { kind: "project"; key: string; project: NoteSummary; index: number }
  | { kind: "detail"; key: string; detail: NoteSummary; index: number; projectPosition: number }
  | { kind: "panel-end"; key: string; projectId: string };

/** Heights before a row is measured: a one-line project row, a one-line detail row, the add button. */
const PROJECT_ROW_HEIGHT = 59;
const DETAIL_ROW_HEIGHT = 39;
const PANEL_END_HEIGHT = 66;
/** The panel's top padding, which its first row carries. */
const PANEL_TOP = 10;

export function buildListRows(
  projects: readonly NoteSummary[],
  expanded: string | null,
  details: readonly NoteSummary[] | null,
): ListRow[] {
  const rows: ListRow[] = [];
  projects.forEach((project, index) => {
    rows.push({ kind: "project", key: project.id, project, index });
    if (project.id !== expanded || details === null) return;
    details.forEach((detail, detailIndex) =>
      rows.push({ kind: "detail", key: detail.id, detail, index: detailIndex, projectPosition: index + 1 }),
    );
    rows.push({ kind: "panel-end", key: panelEndKey(project.id), projectId: project.id });
  });
  return rows;
}

export function panelEndKey(projectId: string): string {
  return `panel-end:${projectId}`;
}

export function estimatedHeight(row: ListRow | undefined): number {
  if (row === undefined || row.kind === "project") return PROJECT_ROW_HEIGHT;
  if (row.kind === "detail") return DETAIL_ROW_HEIGHT + (row.index === 0 ? PANEL_TOP : 0);
  return PANEL_END_HEIGHT;
}
