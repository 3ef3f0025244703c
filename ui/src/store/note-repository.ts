// NoteRepository: the page's storage operations over its one shared connection.
//
// The views start operations without waiting for each other, yet a transaction spans several bridge
// requests on that one connection. So every operation runs exclusively: the repository queues them
// and hands each in turn a NoteSession on the connection, and the operation makes all of its calls,
// a transaction's among them, through that session. A call on the repository itself from inside an
// operation would queue behind that operation and never run.
import { NoteSession, type ChangeMark } from "./note-session";
import { OperationQueue } from "./operation-queue";
import type { ListEntry } from "./records";
import { SharedConnection } from "./shared-connection";

export const DATABASE_IDENTITY = "sqlite:kelvo.db";

export class NoteRepository {
  private readonly queue = new OperationQueue();
  private readonly connection: SharedConnection;

  constructor(identity = DATABASE_IDENTITY) {
    this.connection = new SharedConnection(identity);
  }

  /**
   * Runs one operation with the connection to itself: nothing of any other operation runs between
   * its first and last statement. `noteRepository.exclusive((session) => session.getNote(id))`.
   */
  exclusive<T>(operation: (session: NoteSession) => Promise<T>): Promise<T> {
    return this.queue.run(async () => operation(new NoteSession(await this.connection.open())));
  }

  /**
   * Closes the connection and runs `work` before any later operation can open it again: the host
   * copies the database, or puts another in its place, while no connection of the page holds it.
   */
  whileClosed<T>(work: () => Promise<T>): Promise<T> {
    return this.queue.run(async () => {
      await this.connection.close();
      return work();
    });
  }

  /** The active projects as the projects view draws them, and where the database stood when read. */
  listProjectEntriesMarked(): Promise<{ projects: ListEntry[]; mark: ChangeMark }> {
    return this.exclusive(async (session) => {
      // Read first: a write after it, even one finishing while the list is read, moves the mark on.
      const mark = await session.changeMark();
      return { projects: await session.listProjectEntries(), mark };
    });
  }

  /** One note as the projects view draws it (null when there is none) and where the database stood then. */
  getEntryMarked(id: string): Promise<{ note: ListEntry | null; mark: ChangeMark }> {
    return this.exclusive(async (session) => {
      const mark = await session.changeMark();
      return { note: await session.getEntry(id), mark };
    });
  }
}

/** The page's one repository; a reload of the page makes a new one. */
export const noteRepository = new NoteRepository();
