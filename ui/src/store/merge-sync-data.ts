// The merge of another installation's exchange file into this database: the later `updatedAt` wins,
// the file's deletion records delete older local notes, and nothing is deleted for being absent. A
// record that is not of the kinds an export writes, that carries a time more than a day ahead, or whose
// note would end outside the two-level tree is refused and counted, and changes nothing here.
//
// It runs inside the caller's transaction, over the file's records as they are read, so that a file
// of hundreds of megabytes is never held whole. Each deletion record is decided as it comes: whether
// it deletes a local note depends only on the local notes and the deletions before it. A note's copy
// cannot be decided before the whole file is read (a later copy of the same note, a deletion record
// after it, or where its parent ends up may decide it), so each valid copy goes into a staging table
// of the connection, and only what the decision needs (identifier, parent, number, time) stays here;
// once the file is read, one statement moves the winning copies from there into `notes`. The local
// notes are read once and followed in memory, so every decision is the one a lookup per record would
// make at that point of the merge. The writes are sent without waiting for each answer (at most a few
// at a time, so that the host holds no more of the file than that): the bridge runs one identity's
// requests strictly in arrival order, so they apply in the order sent, and one that fails makes the
// whole merge fail, which the caller's transaction rolls back, staging table and all. Should the
// database end the transaction itself at a failure (a full disk), the bridge refuses the writes still
// on their way until that ROLLBACK.
import type { ExchangeRecordSink } from "./exchange-file-reader";
import { checkNote, checkTombstone, latestAcceptedTime, type Refusal } from "./exchange-records";
import { placedOutsideTree } from "./merge-sync-data-tree";
import { ROWS_PER_STATEMENT, type NoteSession } from "./note-session";
import { isProject, type Note, type Tombstone } from "./records";
import { TimeSlices } from "./time-slices";

/** What the merge receives of a file held whole: its two arrays, whose elements it checks one by one. */
export interface SyncData {
  notes: readonly unknown[];
  tombstones: readonly unknown[];
}

/**
 * The records of a file, handed to `sink` in file order. Between parts the source awaits `drain`,
 * which lets the merge's writes go out and fails when one of them has failed.
 */
export type ExchangeRecords = (sink: ExchangeRecordSink, drain: () => Promise<void>) => Promise<void>;

/** The records of a file held whole. */
export function recordsOf(data: SyncData): ExchangeRecords {
  return (sink) => {
    for (const element of data.tombstones) sink.tombstone(element);
    for (const element of data.notes) sink.note(element);
    return Promise.resolve();
  };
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

/**
 * Records of the file merged so far (each note, each deletion record), and how many the file holds:
 * null while it is still being read, since a file read in parts tells its count only at its end.
 */
export type MergeProgress = (done: number, total: number | null) => void;

/** What the later-wins rule makes of a copy of a note. */
type Taken = "added" | "updated" | "skipped";

/** What the merge keeps of a valid copy of a note while the file is read. */
type NoteVersion = Pick<Note, "id" | "parentId" | "sortOrder" | "updatedAt"> & {
  /** The copy's row in the staging table. */
  ordinal: number;
};

/** Copies of notes staged by one statement: with bodies of a kilobyte, about a fifth of a megabyte. */
const STAGED_PER_STATEMENT = 150;

/** Writes of the merge on their way at most, each carrying a few hundred records. */
const WRITES_ON_THEIR_WAY = 4;

/** Merges a file held whole; see mergeExchangeRecords. */
export function mergeSyncData(
  tx: NoteSession,
  data: SyncData,
  onProgress?: MergeProgress,
  now?: Date,
): Promise<MergeSummary> {
  return mergeExchangeRecords(tx, recordsOf(data), onProgress, now);
}

/**
 * Merges the file's `records` through `tx`, whose transaction the caller holds and rolls back on
 * failure. A record counts as done for `onProgress` once its write has answered, or at once when it
 * needs none. `now` is the clock that the records' times must not pass by more than a day.
 */
export async function mergeExchangeRecords(
  tx: NoteSession,
  records: ExchangeRecords,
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
  await tx.startMergeStaging();
  let total = 0;
  let read = false;
  let done = 0;
  const advance = (count: number) => {
    done += count;
    onProgress(done, read ? total : null);
  };
  const countRefusal = (refusal: Refusal) => {
    summary.refused += 1;
    summary.refusals[refusal] += 1;
  };
  const writes = new PipelinedWrites(advance);
  const latest = latestAcceptedTime(now);

  const fileTombstones = new Map<string, Tombstone>();
  // The valid copies of each note in file order; nearly always one.
  const copies = new Map<string, NoteVersion[]>();
  let ordinals = 0;
  // Records wait here to go out together, up to a statement's worth.
  const tombstoneRun: Tombstone[] = [];
  const stagingRun: { ordinal: number; note: Note }[] = [];
  const sendTombstones = () => {
    const run = tombstoneRun.splice(0);
    if (run.length > 0) writes.add(tx.recordTombstones(run), run.length);
  };
  const sendStaging = () => {
    const run = stagingRun.splice(0);
    if (run.length > 0) writes.add(tx.stageMergeNotes(run), run.length);
  };

  await records(
    {
      tombstone(element) {
        total += 1;
        const checked = checkTombstone(element, latest);
        if (typeof checked === "string") {
          countRefusal(checked);
          advance(1);
          return;
        }
        fileTombstones.set(checked.noteId, checked);
        // The records do not touch `notes`, so sending them apart from the deletions changes nothing.
        if (tombstoneRun.push(checked) === ROWS_PER_STATEMENT) sendTombstones();
        const note = local.get(checked.noteId);
        if (note === undefined || !(checked.deletedAt > note.updatedAt)) return;
        writes.add(tx.deleteWithDetails({ id: checked.noteId, parentId: note.parentId }));
        local.deleteWithDescendants(checked.noteId);
        summary.deleted += 1;
      },
      note(element) {
        total += 1;
        const checked = checkNote(element, latest);
        if (typeof checked === "string") {
          countRefusal(checked);
          advance(1);
          return;
        }
        const { id, parentId, sortOrder, updatedAt } = checked;
        const version = { id, parentId, sortOrder, updatedAt, ordinal: ordinals++ };
        const earlier = copies.get(id);
        if (earlier === undefined) copies.set(id, [version]);
        else earlier.push(version);
        if (stagingRun.push({ ordinal: version.ordinal, note: checked }) === STAGED_PER_STATEMENT)
          sendStaging();
      },
    },
    () => writes.drain(WRITES_ON_THEIR_WAY),
  );
  read = true;
  sendTombstones();
  sendStaging();

  // The later copy wins, in the merge's order: each copy is compared with the local note or with the
  // copy of the same note that won before it. Only copies of the same note bear on each other, so
  // each note's copies are put in that order among themselves. `winners` holds each note's last
  // winning copy, the one the note ends as.
  const outcomes: { version: NoteVersion; outcome: Taken }[] = [];
  const winners = new Map<string, NoteVersion>();
  const slices = new TimeSlices();
  await slices.forEach(copies, ([id, ofNote]) => {
    if (ofNote.length > 1) ofNote.sort(compareForMerge);
    for (const version of ofNote) {
      const outcome = laterWins(version, winners.get(id) ?? local.get(id), fileTombstones);
      if (outcome !== "skipped") winners.set(id, version);
      outcomes.push({ version, outcome });
    }
  });

  // Only the tree that the winning copies make together counts. A refused winner takes the copies it
  // won over along with it, so the note stays as it is here.
  const outsideTree = new Set<string>();
  const placementOf = (id: string) => winners.get(id)?.parentId;
  const isProjectHere = (id: string) => local.isProject(id);
  await slices.forEach(winners.values(), ({ id, parentId }) => {
    if (placedOutsideTree(id, parentId, placementOf, isProjectHere)) outsideTree.add(id);
  });

  const written: number[] = [];
  await slices.forEach(outcomes, ({ version, outcome }) => {
    if (outcome !== "skipped" && outsideTree.has(version.id)) {
      countRefusal("outsideTree");
      return;
    }
    summary[outcome] += 1;
    if (winners.get(version.id) === version) written.push(version.ordinal);
  });
  writes.add(tx.applyMergeStaging(written));
  await writes.finish();
  return summary;
}

/**
 * A copy is skipped when the file's own deletion record of the note is as new as it or newer. Otherwise
 * it is added when there is no `current` (the local note, or the copy that won before it), and replaces
 * the current one only when it is strictly newer: equal times keep what is there.
 */
function laterWins(
  note: Pick<Note, "id" | "updatedAt">,
  current: LocalNote | undefined,
  fileTombstones: ReadonlyMap<string, Tombstone>,
): Taken {
  const tombstone = fileTombstones.get(note.id);
  if (tombstone !== undefined && tombstone.deletedAt >= note.updatedAt) return "skipped";
  if (current === undefined) return "added";
  return note.updatedAt > current.updatedAt ? "updated" : "skipped";
}

/**
 * The merge's order, which decides which of several copies of a note is compared first: projects
 * before details, siblings by `sortOrder`, details grouped by parent. Array.prototype.sort is stable,
 * so ties keep file order. Parents are compared by code: the order asked for is the locale's, and for
 * the canonical lower-case identifiers that every copy taken has (exchange-records.ts) the two are
 * one, while a collator takes long enough over a hundred thousand notes to hold the page up.
 */
function compareForMerge(a: NoteVersion, b: NoteVersion): number {
  if (a.parentId === b.parentId) return a.sortOrder - b.sortOrder;
  if (a.parentId === null) return -1;
  if (b.parentId === null) return 1;
  return a.parentId < b.parentId ? -1 : 1;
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

  /**
   * Waits until at most `pending` writes are still on their way (the bridge answers them in the
   * order sent), and fails as `finish` does when one of those answered has failed.
   */
  async drain(pending: number): Promise<void> {
    await this.failureAmong(this.outcomes.slice(0, Math.max(0, this.outcomes.length - pending)));
  }

  async finish(): Promise<void> {
    await this.failureAmong(this.outcomes);
  }

  private async failureAmong(outcomes: Promise<{ failure: unknown } | undefined>[]): Promise<void> {
    const failed = (await Promise.all(outcomes)).find((outcome) => outcome !== undefined);
    if (failed !== undefined) throw failed.failure;
  }
}
