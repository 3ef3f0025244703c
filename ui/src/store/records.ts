// The store's records and how rows of the database become them. Columns the store reads are TEXT,
// INTEGER or NULL, so every cell arrives as a string, a number or null.
import type { SqlRow } from "../lib/database-handle";

export type NoteStatus = "active" | "completed" | "archived";

/** A project (`parentId` null) or one of its details. Timestamps are 24-character ISO texts in UTC. */
export interface Note {
  id: string;
  parentId: string | null;
  title: string;
  body: string;
  sortOrder: number;
  status: NoteStatus;
  createdAt: string;
  updatedAt: string;
  completedAt: string | null;
  archivedAt: string | null;
}

/**
 * A note as the lists show it: every field but the body, which only the editor reads. A list of
 * thousands of notes need not carry their bodies.
 */
export type NoteSummary = Omit<Note, "body">;

/** A note as the projects view draws it: its title and its status. Nothing more crosses for each of thousands of rows. */
export type ListEntry = Pick<Note, "id" | "title" | "status">;

/** A note of the archive listing, with the title of its project (null for a project). */
export interface ArchivedNote extends NoteSummary {
  parentTitle: string | null;
}

/** The record a permanent deletion leaves behind. */
export interface Tombstone {
  noteId: string;
  deletedAt: string;
}

export function rowToNote(row: SqlRow): Note {
  return { ...rowToNoteSummary(row), body: row.body as string };
}

export function rowToNoteSummary(row: SqlRow): NoteSummary {
  return {
    id: row.id as string,
    parentId: (row.parent_id ?? null) as string | null,
    title: row.title as string,
    sortOrder: row.sort_order as number,
    status: row.status as NoteStatus,
    createdAt: row.created_at as string,
    updatedAt: row.updated_at as string,
    completedAt: (row.completed_at ?? null) as string | null,
    archivedAt: (row.archived_at ?? null) as string | null,
  };
}

export function rowToListEntry(row: SqlRow): ListEntry {
  return { id: row.id as string, title: row.title as string, status: row.status as NoteStatus };
}

export function rowToArchivedNote(row: SqlRow): ArchivedNote {
  return { ...rowToNoteSummary(row), parentTitle: (row.parent_title ?? null) as string | null };
}

export function rowToTombstone(row: SqlRow): Tombstone {
  return { noteId: row.note_id as string, deletedAt: row.deleted_at as string };
}

/** A project has no parent; rows merged from other installations may carry an empty text instead. */
export function isProject(note: Pick<Note, "parentId">): boolean {
  return note.parentId === null || note.parentId === "";
}
