// Small helpers for store tests: a session of their own, raw statements for setting up rows the store's
// own operations would not make directly, and a snapshot of every row to show that an operation wrote
// nothing.
import { callHost } from "../src/lib/call-host";
import { DatabaseHandle, type SqlRow, type SqlValue } from "../src/lib/database-handle";
import { DATABASE_IDENTITY } from "../src/store/note-repository";
import { NoteSession } from "../src/store/note-session";

/**
 * A session outside any repository, for tests that make one call at a time. It loads the database
 * afresh, which gives the host a new connection: a change mark taken before it no longer compares.
 */
export async function openSession(): Promise<NoteSession> {
  return new NoteSession(await DatabaseHandle.load(DATABASE_IDENTITY));
}

export function rawExecute(query: string, values: SqlValue[] = []): Promise<unknown> {
  return callHost("plugin:sql|execute", { db: DATABASE_IDENTITY, query, values });
}

export function rawSelect(query: string, values: SqlValue[] = []): Promise<SqlRow[]> {
  return callHost<SqlRow[]>("plugin:sql|select", { db: DATABASE_IDENTITY, query, values });
}

/** Empties both tables so each test starts from an empty database. */
export async function clearDatabase(): Promise<void> {
  await rawExecute("DELETE FROM notes");
  await rawExecute("DELETE FROM sync_tombstones");
}

/** Every row of both tables, in a fixed order. */
export async function snapshot(): Promise<{ notes: SqlRow[]; tombstones: SqlRow[] }> {
  return {
    notes: await rawSelect("SELECT * FROM notes ORDER BY id"),
    tombstones: await rawSelect("SELECT * FROM sync_tombstones ORDER BY note_id"),
  };
}

/** Overwrites columns of one note, e.g. to give it a status and times as another installation might. */
export async function setColumns(id: string, columns: Record<string, SqlValue>): Promise<void> {
  const names = Object.keys(columns);
  const assignments = names.map((name) => `${name} = ?`).join(", ");
  await rawExecute(`UPDATE notes SET ${assignments} WHERE id = ?`, [...Object.values(columns), id]);
}
