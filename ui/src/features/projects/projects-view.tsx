// The start view: the ordered projects, at most one expanded with its details, and the forms and
// notice around them. Every change goes to the store and ends with a reload of both lists. The list is
// windowed: only the rows near the window are drawn, numbered from the whole list.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref } from "react";

import { ErrorBanner, useErrorBanner } from "../../controls/error-banner";
import { InlineTitleForm } from "../../controls/inline-title-form";
import { PlusIcon } from "../../controls/icons";
import { NoticeArea, Toast } from "../../controls/toast";
import type { WindowedList } from "../../controls/use-windowed-list";
import { logFailure } from "../../lib/diagnostic-log";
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
  const [selected, setSelected] = useState<string | null>(null);
  const [addingProject, setAddingProject] = useState(false);
  const [addingDetail, setAddingDetail] = useState(false);
  const listRef = useRef<HTMLElement>(null);
  const focusAfter = useFocusAfterAction(listRef);

  const rows = useMemo(() => listRows(projects, expanded, details), [projects, expanded, details]);
  const windowed = useListMemory({ memory, rows, hidden, projects, projectsMark });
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

  // A row scrolled to once the lists that hold it are drawn: a project revealed or just added.
  const scrollTarget = useRef<string | null>(null);
  const { scrollToKey } = windowed;
  useEffect(() => {
    if (hidden || scrollTarget.current === null) return;
    if (scrollToKey(scrollTarget.current)) scrollTarget.current = null;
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
        scrollTarget.current = projectId;
      },
    }),
    [changeExpansion, expandedNow],
  );

  const saveProject = (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        const created = await noteRepository.exclusive((session) => session.createNote(null, title));
        setAddingProject(false);
        scrollTarget.current = created.id;
      }),
    );
  const saveDetail = (projectId: string) => (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        await noteRepository.exclusive((session) => session.createNote(projectId, title));
        setAddingDetail(false);
      }),
    );
  const startAddingDetail = useCallback(() => setAddingDetail(true), []);
  const cancelAddingDetail = useCallback(() => setAddingDetail(false), []);

  const renderRow = (row: ListRow) => {
    switch (row.kind) {
      case "project":
        return (
          <div
            role="listitem"
            aria-setsize={projects.length}
            aria-posinset={row.index + 1}
            className="project-block"
            data-project-id={row.project.id}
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
            role="listitem"
            aria-level={2}
            aria-setsize={count}
            aria-posinset={row.index + 1}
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
          <div className={`details-panel-end${details?.length === 0 ? " is-first" : ""}`}>
            <DetailsPanelEnd
              adding={addingDetail}
              onStartAdding={startAddingDetail}
              onSaveDetail={saveDetail(row.projectId)}
              onCancelAdding={cancelAddingDetail}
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
        <div role="list" ref={drawnListRef} {...listProps}>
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
