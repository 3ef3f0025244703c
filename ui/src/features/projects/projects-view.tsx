// The start view: the ordered projects, at most one expanded with its details, and the forms and
// notice around them. Every change goes to the store and ends with a reload of both lists.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref } from "react";

import { ErrorBanner, useErrorBanner } from "../../controls/error-banner";
import { logFailure } from "../../lib/diagnostic-log";
import { InlineTitleForm } from "../../controls/inline-title-form";
import { PlusIcon } from "../../controls/icons";
import { Toast } from "../../controls/toast";
import { archiveNote, restoreNote, toggleCompletion } from "../../store/lifecycle";
import { noteRepository } from "../../store/note-repository";
import type { Note } from "../../store/records";
import type { MoveDirection } from "../../store/reorder-siblings";
import { DetailsPanel, type NoteActions } from "./details-panel";
import { ProjectRow } from "./project-row";
import { useFocusAfterAction } from "./use-focus-after-action";
import { LOAD_PROJECTS_FAILED, useProjectLists } from "./use-project-lists";

const ARCHIVED_NOTICE = "Przeniesiono do archiwum";

/** The undo notice of the latest archive; `shown` counts archives so a new one restarts its timer. */
interface Notice {
  noteId: string;
  shown: number;
}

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
  const { error, setError, run } = useErrorBanner();
  const lists = useProjectLists(setError);
  const { projects, expanded, setExpanded, expandedNow, details, refresh, changeAndRefresh } = lists;
  const [selected, setSelected] = useState<string | null>(null);
  const [addingProject, setAddingProject] = useState(false);
  const [addingDetail, setAddingDetail] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const listRef = useRef<HTMLElement>(null);
  const focusAfter = useFocusAfterAction(listRef);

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

  // Stable, so that a refresh re-renders only the rows whose note changed.
  const noteActions: NoteActions = useMemo(
    () => ({
      onMove: (note: Note, direction: MoveDirection) =>
        void run(async () => {
          await changeAndRefresh(() => noteRepository.moveNote(note.id, direction));
          focusAfter({ noteId: note.id, direction });
        }),
      onToggle: (note: Note) =>
        void run(() => changeAndRefresh(() => toggleCompletion(noteRepository, note))),
      onArchive: (note: Note) =>
        void run(async () => {
          const expandedAtStart = expandedNow.current;
          const archived = await archiveNote(noteRepository, note.id);
          if (archived !== null) {
            setNotice((shown) => ({ noteId: archived.id, shown: (shown?.shown ?? 0) + 1 }));
          }
          if (note.id === expandedNow.current) changeExpansion(null);
          await refresh(expandedAtStart);
          focusAfter("list");
        }),
    }),
    [run, changeAndRefresh, refresh, expandedNow, changeExpansion, focusAfter],
  );
  const undo = () => {
    if (notice === null) return;
    setNotice(null);
    void run(() => changeAndRefresh(() => restoreNote(noteRepository, notice.noteId)));
  };
  const closeNotice = useCallback(() => setNotice(null), []);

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

  const pendingReveal = useRef<string | null>(null);
  useImperativeHandle(
    ref,
    () => ({
      reveal: (projectId: string) => {
        if (expandedNow.current !== projectId) changeExpansion(projectId);
        pendingReveal.current = projectId;
      },
    }),
    [changeExpansion, expandedNow],
  );
  useEffect(() => {
    if (hidden || pendingReveal.current === null) return;
    listRef.current
      ?.querySelector(`[data-project-id="${CSS.escape(pendingReveal.current)}"]`)
      ?.scrollIntoView({ block: "nearest" });
    pendingReveal.current = null;
  });

  const saveProject = (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        await noteRepository.createNote(null, title);
        setAddingProject(false);
      }),
    );
  const saveDetail = (projectId: string) => (title: string) =>
    run(() =>
      changeAndRefresh(async () => {
        await noteRepository.createNote(projectId, title);
        setAddingDetail(false);
      }),
    );

  return (
    <main className="main-view" hidden={hidden}>
      <ErrorBanner error={error} />
      <section className="project-list" aria-label="Projekty" ref={listRef} tabIndex={-1}>
        {projects.map((project, index) => {
          const isExpanded = project.id === expanded;
          return (
            <div key={project.id} className="project-block" data-project-id={project.id}>
              <ProjectRow
                project={project}
                index={index}
                count={projects.length}
                expanded={isExpanded}
                onToggleExpansion={toggleExpansion}
                {...noteActions}
              />
              {isExpanded && details !== null && (
                <DetailsPanel
                  projectPosition={index + 1}
                  details={details}
                  selectedId={selected}
                  onSelect={setSelected}
                  onOpenEditor={onOpenEditor}
                  adding={addingDetail}
                  onStartAdding={() => setAddingDetail(true)}
                  onSaveDetail={saveDetail(project.id)}
                  onCancelAdding={() => setAddingDetail(false)}
                  {...noteActions}
                />
              )}
            </div>
          );
        })}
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
      {notice !== null && (
        <Toast
          key={notice.shown}
          message={ARCHIVED_NOTICE}
          actionLabel="Cofnij"
          onAction={undo}
          onClose={closeNotice}
        />
      )}
    </main>
  );
}
