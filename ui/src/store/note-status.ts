// The fields a status change gives a note, shared by the statements and the lifecycle rules.
import type { Note, NoteStatus } from "./records";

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
