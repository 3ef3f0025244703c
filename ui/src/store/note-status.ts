// The fields a status change gives a note. The statements are built from these functions and the
// lifecycle rules answer notes with them, so each change is stated here only.
import type { Note, NoteStatus } from "./records";

/** The fields a status change writes; every change also stamps `updatedAt`. */
export type StatusFields = Pick<Note, "status" | "updatedAt"> &
  Partial<Pick<Note, "completedAt" | "archivedAt">>;

/** Completing or reopening: a reopened note loses its completion time, and neither is archived. */
export function completionFields(completed: boolean, t: string): StatusFields {
  return {
    status: completed ? "completed" : "active",
    completedAt: completed ? t : null,
    archivedAt: null,
    updatedAt: t,
  };
}

/** What archiving lays over a note; an archived note always carries a completion time. */
export function archivedFields(
  note: Pick<Note, "completedAt">,
  t: string,
): Pick<Note, "status" | "completedAt" | "archivedAt" | "updatedAt"> {
  return { status: "archived", completedAt: note.completedAt ?? t, archivedAt: t, updatedAt: t };
}

/** The status a restored note returns to, by whether it was ever completed. */
export function restoredStatus(note: Pick<Note, "completedAt">): NoteStatus {
  return note.completedAt ? "completed" : "active";
}

/** Restoring keeps the completion time and leaves the archive. */
export function restoredFields(note: Pick<Note, "completedAt">, t: string): StatusFields {
  return { status: restoredStatus(note), archivedAt: null, updatedAt: t };
}
