// The merge of another installation's exchange file into this database: the later `updatedAt` wins,
// the file's deletion records delete older local notes, and nothing is deleted for being absent.
//
// It runs inside the caller's transaction. The local notes are read once and followed in memory, so
// every decision is the one a lookup per record would make at that point of the merge. The writes are
// sent without waiting for each answer: the bridge runs one identity's requests strictly in arrival
// order, so they apply in the order sent, and one that fails makes the whole merge fail, which the
// caller's transaction rolls back. Should the database end the transaction itself at a failure (a
// full disk), the bridge refuses the writes still on their way until that ROLLBACK. Runs of new notes and all tombstone records go as multi-row
// statements, which end exactly as their rows would one by one (see `insertRun`).
import { ROWS_PER_STATEMENT, type NoteSession } from "./note-session";
import type { Note, Tombstone } from "./records";

/** What the merge receives of a file; the elements of both arrays are used as they come, unchecked. */
export interface SyncData {
  notes: readonly Note[];
  tombstones: readonly Tombstone[];
}

export interface MergeSummary {
  added: number;
  updated: number;
  deleted: number;
  skipped: number;
}

/** Records of the file merged so far (each note, each deletion record) of all of them. */
export type MergeProgress = (done: number, total: number) => void;

/**
 * Merges `data` through `tx`, whose transaction the caller holds and rolls back on failure. A record
 * counts as done for `onProgress` once its write has answered, or at once when it needs none.
 */
export async function mergeSyncData(
  tx: NoteSession,
  data: SyncData,
  onProgress: MergeProgress = () => undefined,
): Promise<MergeSummary> {
  const summary: MergeSummary = { added: 0, updated: 0, deleted: 0, skipped: 0 };
  const local = new LocalNotes(await tx.listNoteVersions());
  const total = data.tombstones.length + data.notes.length;
  let done = 0;
  const advance = (records: number) => {
    done += records;
    onProgress(done, total);
  };
  const writes = new PipelinedWrites(advance);

  const fileTombstones = new Map<string, Tombstone>();
  for (const tombstone of data.tombstones) fileTombstones.set(tombstone.noteId, tombstone);

  // The records do not touch `notes`, so sending them ahead of the deletions changes nothing.
  writes.add(tx.recordTombstones(data.tombstones), data.tombstones.length);
  for (const tombstone of data.tombstones) {
    const note = local.get(tombstone.noteId);
    if (note === undefined || !(tombstone.deletedAt > note.updatedAt)) continue;
    writes.add(tx.deleteWithDetails({ id: tombstone.noteId, parentId: note.parentId }));
    local.deleteWithDescendants(tombstone.noteId);
    summary.deleted += 1;
  }

  // New notes wait here to go out together; anything else sent first sends them, to keep the order.
  const insertRun: Note[] = [];
  const sendInsertRun = () => {
    if (insertRun.length > 0) {
      const run = insertRun.splice(0);
      writes.add(tx.insertNotes(run), run.length);
    }
  };
  for (const note of [...data.notes].sort(compareForMerge)) {
    const tombstone = fileTombstones.get(note.id);
    if (tombstone !== undefined && tombstone.deletedAt >= note.updatedAt) {
      summary.skipped += 1;
      advance(1);
      continue;
    }
    const localNote = local.get(note.id);
    if (localNote === undefined) {
      // A statement checks `parent_id` only when it ends, so a note whose parent is not there yet
      // goes alone: it fails just where a statement of its own fails, never rescued by a later row.
      const parentId = note.parentId ?? null;
      if (parentId !== null && local.get(parentId) === undefined) {
        sendInsertRun();
        writes.add(tx.insertNotes([note]), 1);
      } else {
        insertRun.push(note);
        if (insertRun.length === ROWS_PER_STATEMENT) sendInsertRun();
      }
      summary.added += 1;
    } else if (note.updatedAt > localNote.updatedAt) {
      sendInsertRun();
      writes.add(tx.replaceNote(note), 1);
      summary.updated += 1;
    } else {
      summary.skipped += 1;
      advance(1);
      continue;
    }
    local.set(note.id, { parentId: note.parentId ?? null, updatedAt: note.updatedAt });
  }

  sendInsertRun();
  await writes.finish();
  return summary;
}

// Locale-aware as the merge's order asks; for canonical lower-case UUIDs it equals code order.
let parentCollator: Intl.Collator | null = null;

/**
 * Projects before details, so a new project exists before its details are inserted (the database
 * checks `parent_id`); siblings by `sortOrder`. Array.prototype.sort is stable, so ties keep file order.
 * A missing `parentId` counts as null, which is also what the statements store for it.
 */
function compareForMerge(a: Note, b: Note): number {
  const parentA = a.parentId ?? null;
  const parentB = b.parentId ?? null;
  if (parentA === parentB) return a.sortOrder - b.sortOrder;
  if (parentA === null) return -1;
  if (parentB === null) return 1;
  return (parentCollator ??= new Intl.Collator()).compare(parentA, parentB);
}

interface LocalNote {
  parentId: string | null;
  updatedAt: string;
}

/** The local notes as the merge has left them so far: read once, then kept in step with its writes. */
class LocalNotes {
  private readonly children = new Map<string, Set<string>>();
  private readonly notes = new Map<string, LocalNote>();

  constructor(notes: readonly Pick<Note, "id" | "parentId" | "updatedAt">[]) {
    for (const note of notes) this.set(note.id, { parentId: note.parentId, updatedAt: note.updatedAt });
  }

  get(id: string): LocalNote | undefined {
    return this.notes.get(id);
  }

  set(id: string, note: LocalNote): void {
    const before = this.notes.get(id);
    if (before !== undefined && before.parentId !== null) this.children.get(before.parentId)?.delete(id);
    this.notes.set(id, note);
    this.linkChild(id, note.parentId);
  }

  /** Deleting a row takes its whole subtree with it: the foreign key cascades on delete. */
  deleteWithDescendants(id: string): void {
    const doomed = [id];
    for (let next = doomed.pop(); next !== undefined; next = doomed.pop()) {
      const note = this.notes.get(next);
      if (note === undefined) continue;
      this.notes.delete(next);
      if (note.parentId !== null) this.children.get(note.parentId)?.delete(next);
      doomed.push(...(this.children.get(next) ?? []));
      this.children.delete(next);
    }
  }

  private linkChild(id: string, parentId: string | null): void {
    if (parentId === null) return;
    const siblings = this.children.get(parentId);
    if (siblings === undefined) this.children.set(parentId, new Set([id]));
    else siblings.add(id);
  }
}

/**
 * Statements already sent, whose answers are awaited together. `finish` fails with the failure of the
 * first statement, in sending order, that failed.
 */
class PipelinedWrites {
  private readonly outcomes: Promise<{ failure: unknown } | undefined>[] = [];

  /** `onDone` hears how many records each write carried once it has succeeded. */
  constructor(private readonly onDone: (records: number) => void) {}

  /** `records`: how many of the file's records the write carries (0 for one that follows another). */
  add(write: Promise<void>, records = 0): void {
    // Each answer is caught at once, so a failure never counts as an unhandled rejection meanwhile.
    this.outcomes.push(
      write.then(
        () => {
          if (records > 0) this.onDone(records);
          return undefined;
        },
        (failure: unknown) => ({ failure }),
      ),
    );
  }

  async finish(): Promise<void> {
    const failed = (await Promise.all(this.outcomes)).find((outcome) => outcome !== undefined);
    if (failed !== undefined) throw failed.failure;
  }
}
