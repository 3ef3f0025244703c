// NoteRepository: the page's storage operations over its one shared connection.
//
// The views start operations without waiting for each other, yet a transaction spans several bridge
// requests on that one connection. So every operation runs exclusively: the repository queues them
// and hands each in turn a NoteSession on the connection. A transaction's work gets that same
// session (`tx`) and must make its nested calls through it; a call on the repository itself from
// inside the work would queue behind its own transaction and never run.
import type { DatabaseHandle } from "../lib/database-handle";
import { mergeSyncData, type MergeProgress, type MergeSummary, type SyncData } from "./merge-sync-data";
import { NoteSession, type ChangeMark, type NoteText } from "./note-session";
import { OperationQueue } from "./operation-queue";
import type { ArchivedNote, ListEntry, Note, NoteSummary, Tombstone } from "./records";
import type { MoveDirection } from "./reorder-siblings";
import type { SearchPage } from "./search-results";
import { SharedConnection } from "./shared-connection";

/** The operations that lifecycle rules and views use, on the repository or inside a transaction. */
export type NoteStore = Pick<
  NoteSession,
  | "listAllForSync"
  | "listTombstones"
  | "listActiveProjects"
  | "listChildren"
  | "listArchived"
  | "getNote"
  | "createNote"
  | "updateNoteText"
  | "setCompletion"
  | "archiveMany"
  | "restoreMany"
  | "deletePermanently"
  | "moveNote"
  | "runInTransaction"
>;

export const DATABASE_IDENTITY = "sqlite:kelvo.db";

export class NoteRepository implements NoteStore {
  private readonly queue = new OperationQueue();
  private readonly connection: SharedConnection;

  constructor(identity = DATABASE_IDENTITY) {
    this.connection = new SharedConnection(identity);
  }

  /**
   * Runs one operation with the connection to itself: nothing of any other operation runs between
   * its first and last statement. Operations of their own (such as a merge) are built on this.
   */
  exclusive<T>(operation: (session: NoteSession) => Promise<T>): Promise<T> {
    return this.queue.run(async () => operation(new NoteSession(await this.connection.open())));
  }

  /** The shared connection, loaded by the first call; waits for operations started before it. */
  openDatabase(): Promise<DatabaseHandle> {
    return this.queue.run(() => this.connection.open());
  }

  /** Closes the connection once the operations started before it are done; the next call reopens. */
  closeDatabase(): Promise<void> {
    return this.queue.run(() => this.connection.close());
  }

  /**
   * Closes the connection and runs `work` before any later operation can open it again: the host
   * copies or replaces the database file while no connection of the page holds it.
   */
  whileClosed<T>(work: () => Promise<T>): Promise<T> {
    return this.queue.run(async () => {
      await this.connection.close();
      return work();
    });
  }

  runInTransaction<T>(work: (tx: NoteSession) => Promise<T>): Promise<T> {
    return this.exclusive((session) => session.runInTransaction(work));
  }

  listAllForSync(): Promise<Note[]> {
    return this.exclusive((session) => session.listAllForSync());
  }

  listTombstones(): Promise<Tombstone[]> {
    return this.exclusive((session) => session.listTombstones());
  }

  listActiveProjects(): Promise<NoteSummary[]> {
    return this.exclusive((session) => session.listActiveProjects());
  }

  /** The active projects as the projects view draws them, and where the database stood when read. */
  listProjectEntriesMarked(): Promise<{ projects: ListEntry[]; mark: ChangeMark }> {
    return this.exclusive(async (session) => {
      // Read first: a write after it, even one finishing while the list is read, moves the mark on.
      const mark = await session.changeMark();
      return { projects: await session.listProjectEntries(), mark };
    });
  }

  /** True unless nothing at all was written to the database since `mark` was taken. */
  changedSince(mark: ChangeMark): Promise<boolean> {
    return this.exclusive((session) => session.changedSince(mark));
  }

  listChildren(parentId: string, includeArchived = false): Promise<NoteSummary[]> {
    return this.exclusive((session) => session.listChildren(parentId, includeArchived));
  }

  /** The active details of a project as the projects view draws them. */
  listDetailEntries(projectId: string): Promise<ListEntry[]> {
    return this.exclusive((session) => session.listDetailEntries(projectId));
  }

  listArchived(): Promise<ArchivedNote[]> {
    return this.exclusive((session) => session.listArchived());
  }

  /** One note as the projects view draws it (null when there is none) and where the database stood then. */
  getEntryMarked(id: string): Promise<{ note: ListEntry | null; mark: ChangeMark }> {
    return this.exclusive(async (session) => {
      const mark = await session.changeMark();
      return { note: await session.getEntry(id), mark };
    });
  }

  getNote(id: string): Promise<Note | null> {
    return this.exclusive((session) => session.getNote(id));
  }

  createNote(parentId: string | null, title: string): Promise<Note> {
    return this.exclusive((session) => session.createNote(parentId, title));
  }

  updateNoteText(id: string, text: NoteText, t: string): Promise<void> {
    return this.exclusive((session) => session.updateNoteText(id, text, t));
  }

  setCompletion(id: string, completed: boolean, t: string): Promise<void> {
    return this.exclusive((session) => session.setCompletion(id, completed, t));
  }

  archiveMany(notes: readonly Note[], t: string): Promise<void> {
    return this.exclusive((session) => session.archiveMany(notes, t));
  }

  restoreMany(notes: readonly Note[], t: string): Promise<void> {
    return this.exclusive((session) => session.restoreMany(notes, t));
  }

  deletePermanently(note: Pick<Note, "id" | "parentId">): Promise<void> {
    return this.exclusive((session) => session.deletePermanently(note));
  }

  moveNote(id: string, direction: MoveDirection): Promise<void> {
    return this.exclusive((session) => session.moveNote(id, direction));
  }

  /** Merges an exchange file's records in one transaction that no other operation runs inside. */
  mergeSyncData(data: SyncData, onProgress?: MergeProgress): Promise<MergeSummary> {
    return this.exclusive((session) => session.runInTransaction((tx) => mergeSyncData(tx, data, onProgress)));
  }

  // Searches queue like every operation: the host reads the notes between the page's transactions,
  // so a search started during a merge or an import sees the notes from before it or after it.
  prepareSearch(): Promise<void> {
    return this.exclusive((session) => session.prepareSearch());
  }

  searchNotes(query: string, offset: number, limit: number): Promise<SearchPage> {
    return this.exclusive((session) => session.searchNotes(query, offset, limit));
  }
}

/** The page's one repository; a reload of the page makes a new one. */
export const noteRepository = new NoteRepository();
