// The merge of another installation's exchange file into this database: the later `updatedAt` wins,
// the file's deletion records delete older local notes, and nothing is deleted for being absent. A
// record that is not of the kinds an export writes, that carries a time more than a day ahead, or whose
// note would end outside the two-level tree is refused and counted, and changes nothing here.
//
// It runs inside the caller's transaction. The local notes are read once and followed in memory, so
// every decision is the one a lookup per record would make at that point of the merge. The writes are
// sent without waiting for each answer: the bridge runs one identity's requests strictly in arrival
// order, so they apply in the order sent, and one that fails makes the whole merge fail, which the
// caller's transaction rolls back. Should the database end the transaction itself at a failure (a
// full disk), the bridge refuses the writes still on their way until that ROLLBACK. Runs of new notes
// and all tombstone records go as multi-row statements; as every parent is in place before its
// details go out, they end exactly as their rows would one by one.
import { checkNote, checkTombstone, latestAcceptedTime, type Refusal } from "./exchange-records";
import { placedOutsideTree } from "./merge-sync-data-tree";
import { ROWS_PER_STATEMENT, type NoteSession } from "./note-session";
import { isProject, type Note, type Tombstone } from "./records";

/** What the merge receives of a file: its two arrays, whose elements it checks one by one. */
export interface SyncData {
  notes: readonly unknown[];
  tombstones: readonly unknown[];
}

export interface MergeSummary {
  added: number;
  updated: number;
  deleted: number;
  skipped: number;
  /** Records of the file (notes and deletion records) that the merge did not take, all told. */
  refused: number;
  /** How many of `refused` had each reason. */
  refusals: Record<Refusal, number>;
}

/** Records of the file merged so far (each note, each deletion record) of all of them. */
export type MergeProgress = (done: number, total: number) => void;

/** What the later-wins rule makes of a copy of a note. */
type Taken = "added" | "updated" | "skipped";

/**
 * Merges `data` through `tx`, whose transaction the caller holds and rolls back on failure. A record
 * counts as done for `onProgress` once its write has answered, or at once when it needs none. `now` is
 * the clock that the records' times must not pass by more than a day.
 */
export async function mergeSyncData(
  tx: NoteSession,
  data: SyncData,
  onProgress: MergeProgress = () => undefined,
  now: Date = new Date(),
): Promise<MergeSummary> {
  const summary: MergeSummary = {
    added: 0,
    updated: 0,
    deleted: 0,
    skipped: 0,
    refused: 0,
    refusals: { badFields: 0, outsideTree: 0, fromFuture: 0 },
  };
  const local = new LocalNotes(await tx.listNoteVersions());
  const total = data.tombstones.length + data.notes.length;
  let done = 0;
  const advance = (records: number) => {
    done += records;
    onProgress(done, total);
  };
  const refuse = (refusal: Refusal) => {
    summary.refused += 1;
    summary.refusals[refusal] += 1;
    advance(1);
  };
  const writes = new PipelinedWrites(advance);
  const latest = latestAcceptedTime(now);

  const tombstones: Tombstone[] = [];
  for (const element of data.tombstones) {
    const checked = checkTombstone(element, latest);
    if (typeof checked === "string") refuse(checked);
    else tombstones.push(checked);
  }
  const fileTombstones = new Map<string, Tombstone>();
  for (const tombstone of tombstones) fileTombstones.set(tombstone.noteId, tombstone);

  // The records do not touch `notes`, so sending them ahead of the deletions changes nothing.
  writes.add(tx.recordTombstones(tombstones), tombstones.length);
  for (const tombstone of tombstones) {
    const note = local.get(tombstone.noteId);
    if (note === undefined || !(tombstone.deletedAt > note.updatedAt)) continue;
    writes.add(tx.deleteWithDetails({ id: tombstone.noteId, parentId: note.parentId }));
    local.deleteWithDescendants(tombstone.noteId);
    summary.deleted += 1;
  }

  const notes: Note[] = [];
  for (const element of data.notes) {
    const checked = checkNote(element, latest);
    if (typeof checked === "string") refuse(checked);
    else notes.push(checked);
  }
  notes.sort(compareForMerge);

  // The later copy wins, in the merge's order: each copy is compared with the local note or with the
  // copy of the same note that won before it. `winners` holds the last winning copy of each note.
  const winners = new Map<string, { index: number; note: Note }>();
  const plan = notes.map((note, index) => {
    const outcome = laterWins(note, winners.get(note.id)?.note ?? local.get(note.id), fileTombstones);
    if (outcome !== "skipped") winners.set(note.id, { index, note });
    return { note, outcome };
  });

  // Only the tree that the winning copies make together counts. A refused winner takes the copies it
  // won over along with it, so the note stays as it is here.
  const outsideTree = placedOutsideTree(
    new Map([...winners].map(([id, { note }]) => [id, note.parentId])),
    (id) => local.isProject(id),
  );

  // New notes wait here to go out together; anything else sent first sends them, to keep the order.
  // Every parent is in place by then, here or sent before, since projects come before details.
  const insertRun: Note[] = [];
  const sendInsertRun = () => {
    if (insertRun.length > 0) {
      const run = insertRun.splice(0);
      writes.add(tx.insertNotes(run), run.length);
    }
  };
  for (const [index, { note, outcome }] of plan.entries()) {
    if (outcome !== "skipped" && outsideTree.has(note.id)) {
      refuse("outsideTree");
      continue;
    }
    summary[outcome] += 1;
    // Only the last winning copy of a note is written: the one the note ends as.
    if (winners.get(note.id)?.index !== index) {
      advance(1);
    } else if (local.get(note.id) === undefined) {
      insertRun.push(note);
      if (insertRun.length === ROWS_PER_STATEMENT) sendInsertRun();
    } else {
      sendInsertRun();
      writes.add(tx.replaceNote(note), 1);
    }
  }

  sendInsertRun();
  await writes.finish();
  return summary;
}

/**
 * A copy is skipped when the file's own deletion record of the note is as new as it or newer. Otherwise
 * it is added when there is no `current` (the local note, or the copy that won before it), and replaces
 * the current one only when it is strictly newer: equal times keep what is there.
 */
function laterWins(
  note: Note,
  current: LocalNote | undefined,
  fileTombstones: ReadonlyMap<string, Tombstone>,
): Taken {
  const tombstone = fileTombstones.get(note.id);
  if (tombstone !== undefined && tombstone.deletedAt >= note.updatedAt) return "skipped";
  if (current === undefined) return "added";
  return note.updatedAt > current.updatedAt ? "updated" : "skipped";
}

// Locale-aware as the merge's order asks; for canonical lower-case UUIDs it equals code order.
let parentCollator: Intl.Collator | null = null;

/**
 * Projects before details, so a new project exists before its details are inserted (the database
 * checks `parent_id`); siblings by `sortOrder`. Array.prototype.sort is stable, so ties keep file order.
 */
function compareForMerge(a: Note, b: Note): number {
  if (a.parentId === b.parentId) return a.sortOrder - b.sortOrder;
  if (a.parentId === null) return -1;
  if (b.parentId === null) return 1;
  return (parentCollator ??= new Intl.Collator()).compare(a.parentId, b.parentId);
}

interface LocalNote {
  parentId: string | null;
  updatedAt: string;
}

/** The local notes as the file's deletions leave them: read once, then kept in step with the deletions. */
class LocalNotes {
  private readonly children = new Map<string, Set<string>>();
  private readonly notes = new Map<string, LocalNote>();

  constructor(notes: readonly Pick<Note, "id" | "parentId" | "updatedAt">[]) {
    for (const { id, parentId, updatedAt } of notes) {
      this.notes.set(id, { parentId, updatedAt });
      if (parentId === null) continue;
      const siblings = this.children.get(parentId);
      if (siblings === undefined) this.children.set(parentId, new Set([id]));
      else siblings.add(id);
    }
  }

  get(id: string): LocalNote | undefined {
    return this.notes.get(id);
  }

  isProject(id: string): boolean {
    const note = this.notes.get(id);
    return note !== undefined && isProject(note);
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
