// How a note moves between "active", "completed" and "archived". A project is archived and restored
// together with all of its details; every row of one call carries the same timestamp t. Each rule
// runs on the session of one exclusive operation (NoteRepository.exclusive), or inside a transaction.
import type { NoteSession } from "./note-session";
import { ParentArchivedError } from "./parent-archived-error";
import { archivedFields } from "./note-status";
import { isProject, type Note } from "./records";
import { nowTimestamp } from "../lib/timestamps";

/** Completes the note, or reopens it when the caller's copy says it is completed. Reads nothing. */
export async function toggleCompletion(
  session: NoteSession,
  note: Pick<Note, "id" | "status">,
  t: string = nowTimestamp(),
): Promise<void> {
  await session.setCompletion(note.id, note.status !== "completed", t);
}

/** Archives a note, a project with every detail; null when there is no such note. */
export async function archiveNote(
  session: NoteSession,
  id: string,
  t: string = nowTimestamp(),
): Promise<Note | null> {
  const note = await session.getNote(id);
  if (note === null) return null;
  await session.runInTransaction(async (tx) => {
    const details = isProject(note) ? await tx.listChildren(id, true) : [];
    await tx.archiveMany([note, ...details], t);
  });
  return { ...note, ...archivedFields(note, t) };
}

/**
 * Restores a note, a project with every detail. A detail whose project is archived stays put and the
 * call fails with ParentArchivedError.
 */
export async function restoreNote(
  session: NoteSession,
  id: string,
  t: string = nowTimestamp(),
): Promise<void> {
  const note = await session.getNote(id);
  if (note === null) return;
  await session.runInTransaction(async (tx) => {
    if (note.parentId !== null && !isProject(note)) {
      const parent = await tx.getNote(note.parentId);
      if (parent?.status === "archived") throw new ParentArchivedError();
      await tx.restoreMany([note], t);
    } else {
      await tx.restoreMany([note, ...(await tx.listChildren(id, true))], t);
    }
  });
}
