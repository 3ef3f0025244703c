// All SQL of the page. A NoteSession runs statements on one connection without any locking of its own:
// NoteRepository hands a session to exactly one operation at a time, so statements of different
// operations never mix, and a transaction's work receives the same session to keep using it.
import { callHost } from "../lib/call-host";
import type { DatabaseHandle, SqlValue } from "../lib/database-handle";
import { nowTimestamp } from "../lib/timestamps";
import {
  isProject,
  rowToArchivedNote,
  rowToListEntry,
  rowToNote,
  rowToNoteSummary,
  rowToTombstone,
  type ArchivedNote,
  type ListEntry,
  type Note,
  type NoteSummary,
  type Tombstone,
} from "./records";
import { NoteGoneError } from "./note-gone-error";
import { archivedFields, completionFields, restoredFields, type StatusFields } from "./note-status";
import { reorderSiblings, type MoveDirection } from "./reorder-siblings";
import type { SearchPage } from "./search-results";

/** New text of a note, as the editor holds it. */
export interface NoteText {
  title: string;
  body: string;
}

/**
 * A title without surrounding white space: String.prototype.trim removes exactly the tab, vertical
 * tab, form feed, space separators (Zs, with U+00A0), U+FEFF and the four line terminators.
 */
export function trimTitle(title: string): string {
  return title.trim();
}

/** A note's values for the columns of `notes` that follow `id`, in table order. */
function columnsAfterId(note: Note): SqlValue[] {
  return [
    note.parentId,
    note.title,
    note.body,
    note.sortOrder,
    note.status,
    note.createdAt,
    note.updatedAt,
    note.completedAt,
    note.archivedAt,
  ];
}

/** The columns of a listing: all but `body`, which only the editor needs. */
const SUMMARY_COLUMNS =
  "id, parent_id, title, sort_order, status, created_at, updated_at, completed_at, archived_at";

/** The columns of the projects view's entries. */
const ENTRY_COLUMNS = "id, title, status";

/**
 * The order of projects among themselves and of a project's details, and the archive's order. The
 * host's search lists its results in the same order (src/core/search/note_index.cc, held to this one
 * by listing-order.test.ts). Ties fall to the id, so no two notes come in an order the scan chose.
 */
const SIBLING_ORDER = "ORDER BY sort_order ASC, created_at ASC, id ASC";
const ARCHIVE_ORDER = "ORDER BY child.archived_at DESC, child.updated_at DESC, child.id ASC";

/** The active projects, and a project's active details (one bound value), in their order. */
const ACTIVE_PROJECTS = `FROM notes WHERE parent_id IS NULL AND status != 'archived' ${SIBLING_ORDER}`;
const ACTIVE_CHILDREN = `FROM notes WHERE parent_id = ? AND status != 'archived' ${SIBLING_ORDER}`;

/** Rows per multi-row statement: far below SQLite's limit of 32,766 bound values. */
const ROWS_PER_STATEMENT = 500;

/** The column of `notes` that holds each field a status change writes. */
const STATUS_COLUMNS: Record<keyof StatusFields, string> = {
  status: "status",
  completedAt: "completed_at",
  archivedAt: "archived_at",
  updatedAt: "updated_at",
};

/** The UPDATE of one note that writes exactly `fields`, and its values. */
function statusUpdate(id: string, fields: StatusFields): [string, SqlValue[]] {
  const written = (Object.keys(STATUS_COLUMNS) as (keyof StatusFields)[]).filter(
    (field) => fields[field] !== undefined,
  );
  const assignments = written.map((field) => `${STATUS_COLUMNS[field]} = ?`).join(", ");
  return [
    `UPDATE notes SET ${assignments} WHERE id = ?`,
    [...written.map((field) => fields[field] ?? null), id],
  ];
}

/** "(?, ?), (?, ?)" for two rows of two columns: the placeholders of a multi-row VALUES list. */
function rowPlaceholders(rows: number, columns: number): string {
  const row = `(${Array.from({ length: columns }, () => "?").join(", ")})`;
  return Array.from({ length: rows }, () => row).join(", ");
}

/**
 * Where the database stood at one moment, to tell later whether anything was written since: the rows
 * this connection has written (which `data_version` does not count) and `data_version`, which moves
 * with every commit of any other connection. Counts of another connection are not comparable, so the
 * connection's handle is part of it.
 */
export interface ChangeMark {
  readonly db: DatabaseHandle;
  readonly ownChanges: number;
  readonly othersVersion: number;
}

/**
 * True when `after` is `before` moved on by exactly one row written on the page's own connection and
 * nothing else: when the caller knows it wrote that row, it knows every other row is as it was.
 */
export function oneOwnRowSince(before: ChangeMark, after: ChangeMark): boolean {
  return (
    before.db === after.db &&
    before.othersVersion === after.othersVersion &&
    after.ownChanges === before.ownChanges + 1
  );
}

export class NoteSession {
  private inTransaction = false;

  constructor(private readonly db: DatabaseHandle) {}

  /**
   * Runs `work` inside "BEGIN IMMEDIATE TRANSACTION" … "COMMIT", or "ROLLBACK" and the work's (or the
   * commit's) failure passed on; a failing rollback is passed on instead. Work given while a
   * transaction is open joins it, since SQLite cannot open a second one on the same connection.
   */
  async runInTransaction<T>(work: (tx: NoteSession) => Promise<T>): Promise<T> {
    if (this.inTransaction) return work(this);
    await this.db.execute("BEGIN IMMEDIATE TRANSACTION");
    this.inTransaction = true;
    try {
      const result = await work(this);
      await this.db.execute("COMMIT");
      return result;
    } catch (failure) {
      await this.db.execute("ROLLBACK");
      throw failure;
    } finally {
      this.inTransaction = false;
    }
  }

  async nextSortOrder(parentId: string | null): Promise<number> {
    const rows =
      parentId === null
        ? await this.db.select("SELECT MAX(sort_order) AS max_order FROM notes WHERE parent_id IS NULL")
        : await this.db.select("SELECT MAX(sort_order) AS max_order FROM notes WHERE parent_id = ?", [
            parentId,
          ]);
    const max = rows[0]?.max_order;
    return typeof max === "number" ? max + 1 : 1;
  }

  async listAllForSync(): Promise<Note[]> {
    const rows = await this.db.select(
      "SELECT * FROM notes ORDER BY parent_id ASC, sort_order ASC, created_at ASC",
    );
    return rows.map(rowToNote);
  }

  async listTombstones(): Promise<Tombstone[]> {
    const rows = await this.db.select(
      "SELECT note_id, deleted_at FROM sync_tombstones ORDER BY deleted_at ASC",
    );
    return rows.map(rowToTombstone);
  }

  async changeMark(): Promise<ChangeMark> {
    const [row] = await this.db.select(
      "SELECT total_changes() AS own_changes, data_version AS others_version FROM pragma_data_version",
    );
    return { db: this.db, ownChanges: Number(row?.own_changes), othersVersion: Number(row?.others_version) };
  }

  /** True unless the database is certainly as it was at `mark`. */
  async changedSince(mark: ChangeMark): Promise<boolean> {
    if (mark.db !== this.db) return true;
    const now = await this.changeMark();
    return now.ownChanges !== mark.ownChanges || now.othersVersion !== mark.othersVersion;
  }

  async listActiveProjects(): Promise<NoteSummary[]> {
    const rows = await this.db.select(`SELECT ${SUMMARY_COLUMNS} ${ACTIVE_PROJECTS}`);
    return rows.map(rowToNoteSummary);
  }

  /** The active projects as entries of the projects view, in their order. */
  async listProjectEntries(): Promise<ListEntry[]> {
    const rows = await this.db.select(`SELECT ${ENTRY_COLUMNS} ${ACTIVE_PROJECTS}`);
    return rows.map(rowToListEntry);
  }

  /** The active details of a project as entries of the projects view, in their order. */
  async listDetailEntries(projectId: string): Promise<ListEntry[]> {
    const rows = await this.db.select(`SELECT ${ENTRY_COLUMNS} ${ACTIVE_CHILDREN}`, [projectId]);
    return rows.map(rowToListEntry);
  }

  async listChildren(parentId: string, includeArchived = false): Promise<NoteSummary[]> {
    const rows = await this.db.select(
      includeArchived
        ? `SELECT ${SUMMARY_COLUMNS} FROM notes WHERE parent_id = ? ${SIBLING_ORDER}`
        : `SELECT ${SUMMARY_COLUMNS} ${ACTIVE_CHILDREN}`,
      [parentId],
    );
    return rows.map(rowToNoteSummary);
  }

  async listArchived(): Promise<ArchivedNote[]> {
    const columns = SUMMARY_COLUMNS.split(", ")
      .map((column) => `child.${column}`)
      .join(", ");
    const rows = await this.db.select(
      `SELECT ${columns}, parent.title AS parent_title FROM notes child LEFT JOIN notes parent ON child.parent_id = parent.id WHERE child.status = 'archived' ${ARCHIVE_ORDER}`,
    );
    return rows.map(rowToArchivedNote);
  }

  /** One note as an entry of the projects view; null when there is none. */
  async getEntry(id: string): Promise<ListEntry | null> {
    const rows = await this.db.select(`SELECT ${ENTRY_COLUMNS} FROM notes WHERE id = ? LIMIT 1`, [id]);
    return rows[0] === undefined ? null : rowToListEntry(rows[0]);
  }

  async getNote(id: string): Promise<Note | null> {
    const rows = await this.db.select("SELECT * FROM notes WHERE id = ? LIMIT 1", [id]);
    return rows[0] === undefined ? null : rowToNote(rows[0]);
  }

  async createNote(parentId: string | null, title: string): Promise<Note> {
    const t = nowTimestamp();
    const note: Note = {
      id: crypto.randomUUID(),
      parentId,
      title: trimTitle(title),
      body: "",
      sortOrder: await this.nextSortOrder(parentId),
      status: "active",
      createdAt: t,
      updatedAt: t,
      completedAt: null,
      archivedAt: null,
    };
    await this.insertNote(note);
    return note;
  }

  /** Stores a whole note as a new row. */
  async insertNote(note: Note): Promise<void> {
    await this.insertNotes([note]);
  }

  /** Stores whole notes as new rows with one statement, in list order. */
  async insertNotes(notes: readonly Note[]): Promise<void> {
    await this.db.execute(
      `INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, completed_at, archived_at) VALUES ${rowPlaceholders(notes.length, 10)}`,
      notes.flatMap((note) => [note.id, ...columnsAfterId(note)]),
    );
  }

  /**
   * Writes nothing, `updated_at` included, when the trimmed title and the body are unchanged. Fails with
   * NoteGoneError when the note is not there, so a save that stored nothing is never taken for done.
   */
  async updateNoteText(id: string, text: NoteText, t: string): Promise<void> {
    const title = trimTitle(text.title);
    const { rowsAffected } = await this.db.execute(
      "UPDATE notes SET title = ?, body = ?, updated_at = ? WHERE id = ? AND (title != ? OR body != ?)",
      [title, text.body, t, id, title, text.body],
    );
    if (rowsAffected === 0 && (await this.getNote(id)) === null) throw new NoteGoneError(id);
  }

  async setCompletion(id: string, completed: boolean, t: string): Promise<void> {
    await this.db.execute(...statusUpdate(id, completionFields(completed, t)));
  }

  /** Archives each note; the caller holds the transaction. */
  async archiveMany(notes: readonly NoteSummary[], t: string): Promise<void> {
    for (const note of notes) {
      await this.db.execute(...statusUpdate(note.id, archivedFields(note, t)));
    }
  }

  /** Restores each note to "completed" or "active" by its completion time; the caller holds the transaction. */
  async restoreMany(notes: readonly NoteSummary[], t: string): Promise<void> {
    for (const note of notes) {
      await this.db.execute(...statusUpdate(note.id, restoredFields(note, t)));
    }
  }

  /** Deletes a note, a project with all its details, leaving a tombstone for each. */
  async deletePermanently(note: Pick<Note, "id" | "parentId">): Promise<void> {
    await this.runInTransaction(async () => {
      const t = nowTimestamp();
      const details = isProject(note) ? await this.listChildren(note.id, true) : [];
      await this.recordTombstones([...details, note].map(({ id }) => ({ noteId: id, deletedAt: t })));
      await this.deleteWithDetails(note);
    });
  }

  /**
   * Records deletions in list order, up to ROWS_PER_STATEMENT to a statement, all sent before any answer
   * is awaited; an existing tombstone keeps the later of the two times.
   */
  async recordTombstones(tombstones: readonly Tombstone[]): Promise<void> {
    const statements: Promise<unknown>[] = [];
    for (let start = 0; start < tombstones.length; start += ROWS_PER_STATEMENT) {
      const rows = tombstones.slice(start, start + ROWS_PER_STATEMENT);
      statements.push(
        this.db.execute(
          `INSERT INTO sync_tombstones (note_id, deleted_at) VALUES ${rowPlaceholders(rows.length, 2)} ON CONFLICT(note_id) DO UPDATE SET deleted_at = excluded.deleted_at WHERE excluded.deleted_at > sync_tombstones.deleted_at`,
          rows.flatMap((tombstone) => [tombstone.noteId, tombstone.deletedAt]),
        ),
      );
    }
    await Promise.all(statements);
  }

  /** Deletes a note, a project with its details first; both statements go out before either answers. */
  async deleteWithDetails(note: Pick<Note, "id" | "parentId">): Promise<void> {
    const deletions = isProject(note) ? [this.deleteChildren(note.id)] : [];
    deletions.push(this.deleteNote(note.id));
    await Promise.all(deletions);
  }

  private async deleteChildren(parentId: string): Promise<void> {
    await this.db.execute("DELETE FROM notes WHERE parent_id = ?", [parentId]);
  }

  private async deleteNote(id: string): Promise<void> {
    await this.db.execute("DELETE FROM notes WHERE id = ?", [id]);
  }

  /** Moves a note one place among its non-archived siblings and renumbers all of them. */
  async moveNote(id: string, direction: MoveDirection): Promise<void> {
    const note = await this.getNote(id);
    if (note === null) return;
    await this.runInTransaction(async () => {
      const siblings =
        note.parentId === null || isProject(note)
          ? await this.listActiveProjects()
          : await this.listChildren(note.parentId);
      for (const sibling of reorderSiblings(siblings, id, direction)) {
        await this.db.execute("UPDATE notes SET sort_order = ?, updated_at = ? WHERE id = ?", [
          sibling.sortOrder,
          nowTimestamp(),
          sibling.id,
        ]);
      }
    });
  }

  // Searches are operations like any other, queued by the repository: the host reads the notes
  // between the page's transactions, so a search started during a merge or an import sees the notes
  // from before it or after it.

  /** Has the host start building its search index in the background; answers at once. */
  async warmUpSearch(): Promise<void> {
    await callHost("plugin:search|warm_up", { db: this.db.identity });
  }

  /** Has the host finish its search index now (waiting for it), so the first query need not wait. */
  async prepareSearch(): Promise<void> {
    await callHost("plugin:search|prepare", { db: this.db.identity });
  }

  /** The notes holding every word of `query`: how many, and `limit` of them from `offset` on. */
  searchNotes(query: string, offset: number, limit: number): Promise<SearchPage> {
    return callHost<SearchPage>("plugin:search|query", { db: this.db.identity, query, offset, limit });
  }
}
