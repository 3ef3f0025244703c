// The start view: the ordered projects, at most one expanded with its details, and the forms and
// notice around them. Every change goes to the store and ends with a reload of both lists. The list is
// windowed: only the rows near the window are drawn, numbered from the whole list.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref } from "react";

import { ErrorBanner, useErrorBanner } from "../../controls/error-banner";
import { InlineTitleForm } from "../../controls/inline-title-form";
import { PlusIcon } from "../../controls/icons";
import { NoticeArea, Toast } from "../../controls/toast";
import { useRovingRows } from "../../controls/use-roving-rows";
import type { WindowedList } from "../../controls/use-windowed-list";
import { logFailure } from "../../lib/diagnostic-log";
import { reportFirstView } from "../../lib/report-first-view";
import { archiveNote, restoreNote, toggleCompletion } from "../../store/lifecycle";
import { noteRepository } from "../../store/note-repository";
import type { ListEntry } from "../../store/records";
import type { MoveDirection } from "../../store/reorder-siblings";
import { DetailRow } from "./detail-row";
import { DetailsPanel, DetailsPanelEnd } from "./details-panel";
import { listRows, panelEndKey, type ListRow } from "./list-rows";
import type { NoteActions } from "./note-actions";
import { ProjectRow } from "./project-row";
import { recallProjects } from "./projects-memory";
import { useFocusAfterAction } from "./use-focus-after-action";
import { useListMemory } from "./use-list-memory";
import { LOAD_PROJECTS_FAILED, useProjectLists } from "./use-project-lists";
import { useUndoNotice } from "./use-undo-notice";

const ARCHIVED_NOTICE = "Przeniesiono do archiwum";
/** The bottom margin of the details panel, below its last row. */
const PANEL_BOTTOM_MARGIN = 12;

interface ProjectsViewProps {
  onOpenEditor: (noteId: string) => void;
  /** True while something else covers the view; it keeps its state and reloads when shown again. */
  hidden?: boolean;
  ref?: Ref<ProjectsViewHandle>;
}

export interface ProjectsViewHandle {
  /** Expands the project and scrolls it into view once the view is shown. */
  reveal: (projectId: string) => void;
}

export function ProjectsView({ onOpenEditor, hidden = false, ref }: ProjectsViewProps) {
  // What the view left behind the last time, read once: the list is drawn from it at once.
  const [memory] = useState(recallProjects);
  const { error, setError, run } = useErrorBanner();
  const lists = useProjectLists(setError, memory ?? undefined);
  const { projects, loaded, projectsMark, expanded, setExpanded, expandedNow, details } = lists;
  const { refresh, refreshNote, changeAndRefresh } = lists;
  // The start view is this list: the window shows it once it holds its first answer, so the first
  // frame on the screen is the list itself, not the list still loading.
  useEffect(() => {
    if (loaded) reportFirstView();
  }, [loaded]);
  const [selected, setSelected] = useState<string | null>(null);
  const [addingProject, setAddingProject] = useState(false);
  const [addingDetail, setAddingDetail] = useState(false);
  const listRef = useRef<HTMLElement>(null);
  const focusAfter = useFocusAfterAction(listRef);

  const rows = useMemo(() => listRows(projects, expanded, details), [projects, expanded, details]);
  const notices = useUndoNotice((noteId) => {
    void run(() =>
      changeAndRefresh(() => noteRepository.exclusive((session) => restoreNote(session, noteId))),
    );
  }, !hidden);
  const showNotice = notices.show;

  const changeExpansion = useCallback(
    (projectId: string | null) => {
      setExpanded(projectId);
      setSelected(null);
      setAddingDetail(false);
    },
    [setExpanded],
  );
  const toggleExpansion = useCallback(
    (projectId: string) => changeExpansion(expandedNow.current === projectId ? null : projectId),
    [changeExpansion, expandedNow],
  );
  const startAddingDetail = useCallback(() => setAddingDetail(true), []);

  const roving = useRovingRows({
    keys: rows,
    // Read when a key is pressed, by then the windowed list below exists.
    scrollToKey: (key) => windowed.scrollToKey(key),
    expandedAt: (index) => (rows.kindAt(index) === "project" ? rows.keyAt(index) === expanded : undefined),
    setExpandedAt: (index, open) => changeExpansion(open ? (rows.projectIdAt(index) ?? null) : null),
    parentAt: (index) => {
      const projectId = rows.kindAt(index) === "project" ? undefined : rows.projectIdAt(index);
      return projectId === undefined ? undefined : rows.indexOf(projectId);
    },
    activateAt: (index) => {
      const row = rows.at(index);
      if (row?.kind === "project") toggleExpansion(row.project.id);
      else if (row?.kind === "detail") onOpenEditor(row.detail.id);
      else if (row?.kind === "panel-end") startAddingDetail();
    },
  });
  const { focusKey } = roving;
  const windowed = useListMemory({
    memory,
    rows,
    hidden,
    projects,
    projectsMark,
    keptKey: roving.tabStopKey,
  });

  // A row scrolled to once the lists that hold it are drawn: a project just added comes into sight,
  // one revealed from the search goes to the top, so its details show below it.
  const scrollTarget = useRef<{ key: string; align: "auto" | "start" } | null>(null);
  const { scrollToKey } = windowed;
  useEffect(() => {
    const target = scrollTarget.current;
    if (hidden || target === null) return;
    if (scrollToKey(target.key, target.align)) scrollTarget.current = null;
  });

  // Stable, so that a refresh re-renders only the rows whose note changed.
  const noteActions: NoteActions = useMemo(
    () => ({
      onMove: (note: ListEntry, direction: MoveDirection) =>
        void run(async () => {
          await changeAndRefresh(() =>
            noteRepository.exclusive((session) => session.moveNote(note.id, direction)),
          );
          focusAfter({ noteId: note.id, direction });
        }),
      // A completion writes its own row only: that row is all there is to read again.
      onToggle: (note: ListEntry) =>
        void run(async () => {
          await noteRepository.exclusive((session) => toggleCompletion(session, note));
          await refreshNote(note.id);
        }),
      onArchive: (note: ListEntry) =>
        void run(async () => {
          const expandedAtStart = expandedNow.current;
          const archived = await noteRepository.exclusive((session) => archiveNote(session, note.id));
          if (archived !== null) showNotice(archived.id);
          if (note.id === expandedNow.current) changeExpansion(null);
          await refresh(expandedAtStart);
          focusAfter("list");
        }),
    }),
    [run, changeAndRefresh, refresh, refreshNote, expandedNow, changeExpansion, focusAfter, showNotice],
  );

  // While hidden, the notes may have changed (in the editor opened from the search).
  const wasHidden = useRef(hidden);
  useEffect(() => {
    if (wasHidden.current && !hidden) {
      refresh(expandedNow.current).catch((failure: unknown) => {
        logFailure(failure);
        setError(LOAD_PROJECTS_FAILED);
      });
    }
    wasHidden.current = hidden;
  }, [hidden, refresh, expandedNow, setError]);

  useImperativeHandle(
    ref,
    () => ({
      reveal: (projectId: string) => {
        if (expandedNow.current !== projectId) changeExpansion(projectId);
        scrollTarget.current = { key: projectId, align: "start" };
        focusKey(projectId);
      },
    }),
    [changeExpansion, expandedNow, focusKey],
  );

  const saveProject = (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        const created = await noteRepository.exclusive((session) => session.createNote(null, title));
        setAddingProject(false);
        scrollTarget.current = { key: created.id, align: "auto" };
      }),
    );
  const saveDetail = (projectId: string) => (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        await noteRepository.exclusive((session) => session.createNote(projectId, title));
        closeDetailForm(projectId);
      }),
    );
  // The form goes; the keyboard stays on its row, where "Dodaj detal" comes back.
  const closeDetailForm = (projectId: string) => {
    setAddingDetail(false);
    focusKey(panelEndKey(projectId));
  };

  const rowFocus = (key: string) => ({ "data-row-key": key, tabIndex: roving.rowTabIndex(key) });
  const renderRow = (row: ListRow) => {
    switch (row.kind) {
      case "project":
        return (
          <div
            role="row"
            aria-level={1}
            aria-expanded={row.project.id === expanded}
            aria-setsize={projects.length}
            aria-posinset={row.index + 1}
            className="project-block"
            data-project-id={row.project.id}
            {...rowFocus(row.key)}
          >
            <ProjectRow
              project={row.project}
              index={row.index}
              count={projects.length}
              expanded={row.project.id === expanded}
              onToggleExpansion={toggleExpansion}
              {...noteActions}
            />
          </div>
        );
      case "detail": {
        const count = details?.length ?? 0;
        const last = row.index === count - 1 && !addingDetail;
        return (
          <div
            role="row"
            aria-level={2}
            aria-setsize={count}
            aria-posinset={row.index + 1}
            {...rowFocus(row.key)}
            onFocus={(event) => {
              if (event.target === event.currentTarget) setSelected(row.detail.id);
            }}
            className={`details-panel-row${row.index === 0 ? " is-first" : ""}${last ? " is-last" : ""}`}
          >
            <DetailRow
              detail={row.detail}
              projectPosition={row.projectPosition}
              index={row.index}
              count={count}
              selected={row.detail.id === selected}
              onSelect={setSelected}
              onOpenEditor={onOpenEditor}
              {...noteActions}
            />
          </div>
        );
      }
      case "panel-end":
        return (
          <div
            role="row"
            aria-level={2}
            {...rowFocus(row.key)}
            className={`details-panel-end${details?.length === 0 ? " is-first" : ""}`}
          >
            <DetailsPanelEnd
              adding={addingDetail}
              onStartAdding={startAddingDetail}
              onSaveDetail={saveDetail(row.projectId)}
              onCancelAdding={() => closeDetailForm(row.projectId)}
            />
          </div>
        );
    }
  };

  const { listRef: drawnListRef, listProps, rows: drawnRows, rowProps, spanOfKey } = windowed;

  const panel = expanded !== null && details !== null ? panelSpan(spanOfKey, details, expanded) : null;
  return (
    <div className="main-view" hidden={hidden}>
      <h1 className="visually-hidden">Projekty</h1>
      <ErrorBanner error={error} />
      <section className="project-list" aria-label="Projekty" aria-busy={!loaded} ref={listRef} tabIndex={-1}>
        <div
          role={rows.count > 0 ? "treegrid" : undefined}
          aria-label={rows.count > 0 ? "Projekty" : undefined}
          ref={(element) => {
            drawnListRef(element);
            roving.containerRef(element);
          }}
          {...listProps}
          onKeyDown={roving.containerProps.onKeyDown}
          onFocus={(event) => {
            listProps.onFocus(event);
            roving.containerProps.onFocus(event);
          }}
        >
          {panel !== null && !hidden && (
            <DetailsPanel
              top={panel.top}
              bottom={panel.bottom}
              hasDetails={details !== null && details.length > 0}
            />
          )}
          {drawnRows.map((virtualRow) => {
            const row = rows.at(virtualRow.index);
            if (row === undefined) return null;
            const { ref: measure, ...placement } = rowProps(virtualRow);
            return (
              <div key={row.key} ref={measure} {...placement}>
                {renderRow(row)}
              </div>
            );
          })}
        </div>
      </section>
      <div className="bottom-action">
        {addingProject ? (
          <InlineTitleForm
            placeholder="Tytuł projektu"
            onSave={saveProject}
            onCancel={() => setAddingProject(false)}
          />
        ) : (
          <button type="button" className="add-project-button" onClick={() => setAddingProject(true)}>
            <PlusIcon size={24} />
            Dodaj nowy
          </button>
        )}
      </div>
      <NoticeArea>
        {notices.notice !== null && (
          <Toast
            key={notices.notice.shown}
            message={ARCHIVED_NOTICE}
            actionLabel="Cofnij"
            onAction={notices.undo}
            onClose={notices.close}
          />
        )}
      </NoticeArea>
    </div>
  );
}

/** The panel's edges in the list: from its first row to the end of its last, less the margin below. */
function panelSpan(
  spanOfKey: WindowedList<HTMLDivElement>["spanOfKey"],
  details: readonly ListEntry[],
  projectId: string,
) {
  const first = spanOfKey(details[0]?.id ?? panelEndKey(projectId));
  const end = spanOfKey(panelEndKey(projectId));
  if (first === undefined || end === undefined) return null;
  return { top: first.start, bottom: end.end - PANEL_BOTTOM_MARGIN };
}
