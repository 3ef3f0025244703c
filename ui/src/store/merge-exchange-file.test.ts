// The host's merge of an exchange file, reached as the import reaches it (a file chosen in the open
// dialog, merged through the store) against the real host and a real SQLite file: its rules, its
// counters, the records it refuses, its progress, and that it commits whole or not at all.
import { beforeEach, describe, expect, test } from "vitest";

import { exchangeDocument, installExchangeFiles, type SyncData } from "../../testing/exchange-files";
import { clearDatabase, openSession, rawExecute, rawSelect, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { TestHost } from "../../testing/testhost";
import { buildExchangeFile, serializeExchangeFile } from "../../testing/exchange-file-text";
import { archiveNote, toggleCompletion } from "./lifecycle";
import {
  mergeExchangeFile,
  type MergeProgress,
  type MergeSummary,
  type Refusal,
} from "./merge-exchange-file";
import { DATABASE_IDENTITY, NoteRepository } from "./note-repository";
import type { NoteSession } from "./note-session";
import type { Note, Tombstone } from "./records";

const host = installTestHost();
const files = installExchangeFiles(host);

// Long past for any clock the tests meet; the tests of times ahead bring a clock of their own.
const T1 = "2021-01-01T10:00:00.000Z";
const T2 = "2021-01-02T10:00:00.000Z";
const T3 = "2021-01-03T10:00:00.000Z";

const P = "10000000-0000-4000-8000-000000000001";
const Q = "10000000-0000-4000-8000-000000000002";
const D = "20000000-0000-4000-8000-000000000001";
const E = "20000000-0000-4000-8000-000000000002";
const R = "10000000-0000-4000-8000-000000000003";
const X = "30000000-0000-4000-8000-000000000001";

let repo: NoteRepository;
// For the rows around a merge: the merge itself goes through the repository.
let session: NoteSession;

beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
  session = await openSession();
});

/** A note as another installation would carry it; `updatedAt` decides every conflict. */
function note(id: string, updatedAt: string, fields: Partial<Note> = {}): Note {
  return {
    id,
    parentId: null,
    title: `note ${id.slice(0, 8)}`,
    body: "",
    sortOrder: 1,
    status: "active",
    createdAt: T1,
    updatedAt,
    completedAt: null,
    archivedAt: null,
    ...fields,
  };
}

const tombstone = (noteId: string, deletedAt: string): Tombstone => ({ noteId, deletedAt });

/** Puts rows in place as they would be before a merge, with plain statements. */
async function seed(notes: Note[], tombstones: Tombstone[] = []): Promise<void> {
  for (const row of notes) {
    await rawExecute(
      "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      [
        row.id,
        row.parentId,
        row.title,
        row.body,
        row.sortOrder,
        row.status,
        row.createdAt,
        row.updatedAt,
        row.completedAt,
        row.archivedAt,
      ],
    );
  }
  for (const row of tombstones) {
    await rawExecute("INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?)", [
      row.noteId,
      row.deletedAt,
    ]);
  }
}

/**
 * Takes the database's write lock from another process, as a second Kelvo would: a testhost on the
 * same data folder. Answers the function that lets it go; the host's writes wait on it up to 5 s.
 */
async function holdDatabaseLock(): Promise<() => Promise<void>> {
  const other = await TestHost.start({ dataHome: host().dataHome });
  const execute = (query: string) =>
    other.call("plugin:sql|execute", { db: DATABASE_IDENTITY, query, values: [] });
  await execute("BEGIN IMMEDIATE TRANSACTION");
  return async () => {
    await execute("COMMIT");
    await other.close();
  };
}

function summary(
  added: number,
  updated: number,
  deleted: number,
  skipped: number,
  refusals: Partial<Record<Refusal, number>> = {},
): MergeSummary {
  const counts = { badFields: 0, outsideTree: 0, fromFuture: 0, ...refusals };
  const refused = counts.badFields + counts.outsideTree + counts.fromFuture;
  return { added, updated, deleted, skipped, refused, refusals: counts };
}

/** A record as it comes out of a file: members set to undefined are not there at all. */
const fromFile = (record: unknown): unknown => JSON.parse(JSON.stringify(record)) as unknown;

/** Merges a file holding `data` as the import does. */
const merge = (data: SyncData, onProgress?: MergeProgress) => files.mergeData(data, repo, onProgress);

async function updatedAtOf(id: string): Promise<string | undefined> {
  return (await session.getNote(id))?.updatedAt;
}

/** The whole database written out as an exchange file's text. */
async function exportedText(): Promise<string> {
  const file = buildExchangeFile(await session.listAllForSync(), await session.listTombstones(), T3);
  return serializeExchangeFile(file);
}

describe("properties of the merge", () => {
  test("exporting and merging into an empty database gives the same notes and tombstones, field by field", async () => {
    const home = await session.createNote(null, "Dom i ogród");
    const windows = await session.createNote(home.id, "Okna");
    await session.updateNoteText(windows.id, { title: "Okna", body: 'Zmierzyć\n\t"wszystkie" ☃\u0001' }, T2);
    await toggleCompletion(session, windows);
    const work = await session.createNote(null, "Praca");
    await session.createNote(work.id, "Raport");
    await archiveNote(session, work.id);
    const gone = await session.createNote(home.id, "Stare");
    await session.deletePermanently(gone);
    const before = await snapshot();
    const text = await exportedText();

    await clearDatabase();
    expect(await files.mergeText(text, repo)).toEqual(summary(4, 0, 0, 0));
    expect(await snapshot()).toEqual(before);
  });

  test("an export of an installation that went its own way merges here in full, nothing refused", async () => {
    // Both installations hold the same notes from an earlier exchange; then each changed some.
    const shared = [note(P, T1), note(D, T1, { parentId: P }), note(E, T1, { parentId: P }), note(Q, T1)];
    await seed([...shared, note(X, T1, { parentId: Q })]);
    await session.updateNoteText(D, { title: "Okna i parapety", body: "Zmierzyć" }, T3);
    await archiveNote(session, Q, T3);
    await session.deletePermanently(note(E, T1, { parentId: P }));
    const garden = await session.createNote(null, "Ogród");
    await session.createNote(garden.id, "Trawnik");
    const theirs = await session.listAllForSync();
    const file = await exportedText();

    await clearDatabase();
    await seed([...shared, note(X, T1, { parentId: Q })]);
    await session.updateNoteText(P, { title: "Dom", body: "" }, T2);
    await session.updateNoteText(D, { title: "Okna", body: "" }, T2);
    await session.createNote(P, "Dach");
    // Theirs: P skipped (ours is newer); D, Q and X updated; the garden and its detail added; E deleted.
    expect(await files.mergeText(file, repo)).toEqual(summary(2, 3, 1, 1));
    for (const kept of theirs.filter(({ id }) => id !== P))
      expect(await session.getNote(kept.id)).toEqual(kept);
    expect(await session.getNote(E)).toBeNull();
    expect((await session.listChildren(P)).map(({ title }) => title)).toEqual(["Okna i parapety", "Dach"]);
  });

  test("merging the same file a second time changes nothing", async () => {
    const project = await session.createNote(null, "Projekt");
    await session.createNote(project.id, "Detal");
    const data = { notes: await session.listAllForSync(), tombstones: [tombstone(E, T2), tombstone(D, T1)] };

    await clearDatabase();
    expect(await merge(data)).toEqual(summary(2, 0, 0, 0));
    const once = await snapshot();
    expect(await merge(data)).toEqual(summary(0, 0, 0, 2));
    expect(await snapshot()).toEqual(once);
  });

  test.each([
    ["inserting a new note", "INSERT", note(Q, T2, { title: "fails" })],
    ["replacing a local note", "UPDATE", note(R, T3, { title: "fails" })],
  ])("a statement failing half way (%s) leaves both tables as they were", async (_, event, failing) => {
    // As a busy database or a constraint the checks do not know would: the statement fails and the
    // transaction stays open for the rollback.
    await rawExecute(
      `CREATE TRIGGER fails BEFORE ${event} ON notes WHEN NEW.title = 'fails' BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END`,
    );
    try {
      await seed(
        [note(P, T1), note(D, T1, { parentId: P, title: "stays" }), note(R, T1)],
        [tombstone(X, T1)],
      );
      const before = await snapshot();

      // Around the failing write: a deletion, a stored tombstone, an update and an insert.
      const data = {
        tombstones: [tombstone(P, T2), tombstone(X, T3)],
        notes: [note(D, T3, { parentId: R, title: "changed" }), failing, note(E, T3, { parentId: R })],
      };
      await expect(merge(data)).rejects.toMatch(/refused by a trigger/);
      expect(await snapshot()).toEqual(before);
      // The transaction is over: later operations run as usual.
      expect((await session.createNote(null, "next")).title).toBe("next");
    } finally {
      await rawExecute("DROP TRIGGER fails");
    }
  });

  test("when the database itself ends the transaction half way, the writes already sent after that keep nothing", async () => {
    // As a full disk or an I/O error can: SQLite rolls the whole transaction back at one statement.
    await rawExecute(
      "CREATE TRIGGER disk_full BEFORE UPDATE ON notes WHEN NEW.title = 'fills the disk' BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END",
    );
    try {
      await seed([note(P, T1), note(D, T1, { parentId: P }), note(R, T1)]);
      const before = await snapshot();
      const data = {
        tombstones: [tombstone(R, T2), tombstone(X, T3)],
        notes: [
          note(P, T2, { title: "fills the disk" }),
          note(D, T3, { parentId: P }),
          note(E, T3, { parentId: P }),
        ],
      };
      // The host names the database's own failure, not that of the rollback after it.
      await expect(merge(data)).rejects.toMatch(/database or disk is full/);
      expect(await snapshot()).toEqual(before);
      expect((await session.createNote(null, "next")).title).toBe("next");
    } finally {
      await rawExecute("DROP TRIGGER disk_full");
    }
  });

  test("progress counts the file's records, telling their number once the file is read, and never goes back", async () => {
    await seed([note(P, T2)]);
    const many = Array.from({ length: 1_100 }, (_, i) =>
      note(`40000000-0000-4000-8000-${String(i).padStart(12, "0")}`, T1, { sortOrder: i }),
    );
    const file = await files.write(
      "progress.kelvo",
      exchangeDocument({ notes: [note(P, T1), ...many], tombstones: [tombstone(X, T1), tombstone(Q, T1)] }),
    );
    await files.choose(file);
    // Another program holds the database, so the merge waits at its start, with nothing done yet.
    const release = await holdDatabaseLock();
    const reported: [number, number | null][] = [];
    let heard: () => void = () => undefined;
    const firstHeard = new Promise<void>((resolve) => (heard = resolve));
    const merging = mergeExchangeFile(
      file,
      (done, total) => {
        reported.push([done, total]);
        heard();
      },
      repo,
    );
    await firstHeard;
    await release();
    expect((await merging).added).toBe(1_100);
    const total = 1_100 + 1 + 2;
    expect(reported[0]).toEqual([0, null]);
    // The count is told once the file is read, never another; no more is done than the file holds.
    expect(reported.every(([, all]) => all === null || all === total)).toBe(true);
    expect(reported.every(([done]) => done <= total)).toBe(true);
    const done = reported.map(([count]) => count);
    expect(done).toEqual([...done].sort((a, b) => a - b));
    const told = reported.findIndex(([, all]) => all !== null);
    expect(told === -1 || reported.slice(told).every(([, all]) => all === total)).toBe(true);
  });

  test("other operations started during a merge wait outside its transaction", async () => {
    const file = await files.write(
      "one-project.kelvo",
      exchangeDocument({ notes: [note(P, T1)], tombstones: [] }),
    );
    await files.choose(file);
    const merging = mergeExchangeFile(file, undefined, repo);
    const created = repo.exclusive((session) => session.createNote(P, "Detal"));
    await merging;
    expect((await created).sortOrder).toBe(1);
    expect((await session.listChildren(P)).map((child) => child.title)).toEqual(["Detal"]);
  });
});

describe("tombstones of the file", () => {
  test.each([
    ["older than the local change keeps the note", T1, 0],
    ["as old as the local change keeps the note", T2, 0],
    ["newer than the local change deletes the note", T3, 1],
  ])("one %s", async (_, deletedAt, deleted) => {
    await seed([note(P, T2)]);
    expect(await merge({ notes: [], tombstones: [tombstone(P, deletedAt)] })).toEqual(
      summary(0, 0, deleted, 0),
    );
    expect(await session.getNote(P)).toEqual(deleted === 1 ? null : note(P, T2));
    expect(await session.listTombstones()).toEqual([tombstone(P, deletedAt)]);
  });

  test("deleting a project takes its details along, counted once and without tombstones of their own", async () => {
    await seed([note(P, T1), note(D, T3, { parentId: P }), note(E, T1, { parentId: P }), note(Q, T1)]);
    expect(await merge({ notes: [], tombstones: [tombstone(P, T2)] })).toEqual(summary(0, 0, 1, 0));
    expect((await session.listAllForSync()).map((kept) => kept.id)).toEqual([Q]);
    expect(await session.listTombstones()).toEqual([tombstone(P, T2)]);
  });

  test("are stored keeping the latest time, for unknown notes too; the later one in the file decides skips", async () => {
    await seed([], [tombstone(P, T2)]);
    const data = {
      notes: [note(P, T1), note(Q, T2)],
      tombstones: [tombstone(P, T1), tombstone(Q, T3), tombstone(Q, T1)],
    };
    // Q's last tombstone (T1) is older than Q itself, so Q is added although an earlier one is newer.
    expect(await merge(data)).toEqual(summary(1, 0, 0, 1));
    expect(await updatedAtOf(Q)).toBe(T2);
    expect(await session.listTombstones()).toEqual([tombstone(P, T2), tombstone(Q, T3)]);
  });

  test("a file tombstone as new as the file's own copy of the note skips that note", async () => {
    const data = { notes: [note(P, T2)], tombstones: [tombstone(P, T2)] };
    expect(await merge(data)).toEqual(summary(0, 0, 0, 1));
    expect(await session.getNote(P)).toBeNull();
  });

  test("a detail deleted with its project by the file's tombstone is gone for the notes that follow", async () => {
    await seed([note(P, T1), note(D, T3, { parentId: P })]);
    // The project comes back newer than its tombstone; the detail, older than the deleted local one,
    // is still added since nothing of it is left.
    const data = {
      notes: [note(D, T1, { parentId: P }), note(P, T3)],
      tombstones: [tombstone(P, T2)],
    };
    expect(await merge(data)).toEqual(summary(2, 0, 1, 0));
    expect(await updatedAtOf(D)).toBe(T1);
  });
});

describe("notes of the file", () => {
  test("a newer copy replaces every column, an equal or older one is skipped", async () => {
    await seed([note(P, T2, { title: "local" }), note(Q, T2, { title: "local" })]);
    const newer = note(P, T3, {
      title: "Żółw",
      body: "a\nb",
      sortOrder: 7,
      status: "archived",
      createdAt: T2,
      completedAt: T3,
      archivedAt: T3,
    });
    const data = { notes: [newer, note(Q, T2, { title: "same time" }), note(Q, T1)], tombstones: [] };
    expect(await merge(data)).toEqual(summary(0, 1, 0, 2));
    expect(await session.getNote(P)).toEqual(newer);
    expect((await session.getNote(Q))?.title).toBe("local");
  });

  test("details listed before their projects are inserted after them, siblings by number", async () => {
    const data = {
      notes: [
        note(E, T1, { parentId: Q, sortOrder: 2 }),
        note(D, T1, { parentId: Q, sortOrder: 1 }),
        note(Q, T1),
      ],
      tombstones: [],
    };
    expect(await merge(data)).toEqual(summary(3, 0, 0, 0));
    expect((await session.listChildren(Q)).map((child) => child.id)).toEqual([D, E]);
  });

  test("a note deleted here and carried without a tombstone comes back", async () => {
    await seed([note(P, T1)]);
    await session.deletePermanently(note(P, T1));
    expect(await merge({ notes: [note(P, T1)], tombstones: [] })).toEqual(summary(1, 0, 0, 0));
    expect(await rawSelect("SELECT id FROM notes")).toEqual([{ id: P }]);
  });

  test("the same note twice in the file: the second copy is compared with the first", async () => {
    const data = {
      notes: [note(P, T1, { title: "first" }), note(P, T2, { title: "second" })],
      tombstones: [],
    };
    expect(await merge(data)).toEqual(summary(1, 1, 0, 0));
    expect((await session.getNote(P))?.title).toBe("second");
  });

  test("nothing local is deleted for being absent from the file", async () => {
    await seed([note(P, T1)]);
    expect(await merge({ notes: [], tombstones: [] })).toEqual(summary(0, 0, 0, 0));
    expect(await updatedAtOf(P)).toBe(T1);
  });
});

describe("records refused for their fields", () => {
  // Each would change the local notes if taken: a newer copy of the local project P, a new note, or a
  // deletion of P. The file also brings a good new project, which is merged all the same.
  const local = () => seed([note(P, T1), note(D, T1, { parentId: P })], [tombstone(X, T1)]);
  const good = note(Q, T2);
  const newer = (fields: Record<string, unknown>) =>
    fromFile({ ...note(P, T2, { title: "changed" }), ...fields });

  /** The database after merging only the good record. */
  async function mergedGoodOnly() {
    await local();
    await merge({ notes: [good], tombstones: [] });
    const merged = await snapshot();
    await clearDatabase();
    return merged;
  }

  test.each([
    ["an id that is no UUID", newer({ id: "not-a-uuid" })],
    ["an id in upper case", newer({ id: R.toUpperCase().replace("1", "A") })],
    ["an id without hyphens", newer({ id: R.replaceAll("-", "") })],
    ["an id as a number", newer({ id: 12345 })],
    ["no id", newer({ id: undefined })],
    ["an empty parentId", newer({ parentId: "" })],
    ["a parentId that is no UUID", newer({ parentId: "projekt" })],
    ["no parentId", newer({ parentId: undefined })],
    ["a title as a number", newer({ title: 12345 })],
    ["no title", newer({ title: undefined })],
    ["a body as null", newer({ body: null })],
    ["a sortOrder as text", newer({ sortOrder: "abc" })],
    ["a sortOrder as a numeral", newer({ sortOrder: "2" })],
    ["a fractional sortOrder", newer({ sortOrder: 1.5 })],
    ["a sortOrder past the safe integers", newer({ sortOrder: 2 ** 53 })],
    ["another status", newer({ status: "lost" })],
    ["a status in other letter case", newer({ status: "Active" })],
    ["an updatedAt that is no time", newer({ updatedAt: "jutro" })],
    ["an updatedAt without milliseconds", newer({ updatedAt: "2021-01-02T10:00:00Z" })],
    ["an updatedAt with an offset", newer({ updatedAt: "2021-01-02T10:00:00.000+00:00" })],
    ["an updatedAt on a day the calendar lacks", newer({ updatedAt: "2021-02-29T10:00:00.000Z" })],
    ["an updatedAt on 31 April", newer({ updatedAt: "2021-04-31T10:00:00.000Z" })],
    [
      "a createdAt on 29 February of a century not divisible by 400",
      newer({ createdAt: "1900-02-29T10:00:00.000Z" }),
    ],
    ["an updatedAt at 24 o'clock", newer({ updatedAt: "2021-01-02T24:00:00.000Z" })],
    ["an updatedAt as a number", newer({ updatedAt: Date.parse(T2) })],
    ["an updatedAt as null", newer({ updatedAt: null })],
    ["a createdAt in lower case", newer({ createdAt: T1.toLowerCase() })],
    ["a completedAt as empty text", newer({ completedAt: "" })],
    ["no archivedAt", newer({ archivedAt: undefined })],
    ["an element that is null", null],
    ["an element that is a number", 7],
    ["an element that is an array", [P]],
  ])("a note with %s is refused, counted and changes nothing", async (_, bad) => {
    const expected = await mergedGoodOnly();
    await local();
    expect(await merge({ notes: [bad, good], tombstones: [] })).toEqual(
      summary(1, 0, 0, 0, { badFields: 1 }),
    );
    expect(await snapshot()).toEqual(expected);
  });

  test("a note with half a surrogate pair fails the whole file, which changes nothing", async () => {
    // The host reads the file as UTF-8 JSON, which has no text for a lone half of a pair.
    await local();
    const before = await snapshot();
    await expect(merge({ notes: [newer({ title: "Okna \ud83d" }), good], tombstones: [] })).rejects.toMatch(
      /surrogate/,
    );
    expect(await snapshot()).toEqual(before);
  });

  test.each([
    ["a noteId that is no UUID", { noteId: "not-a-uuid", deletedAt: T3 }],
    ["a noteId in upper case", { noteId: P.toUpperCase().replace("1", "A"), deletedAt: T3 }],
    ["no noteId", { deletedAt: T3 }],
    ["a deletedAt that is no time", { noteId: P, deletedAt: "jutro" }],
    ["a deletedAt without milliseconds", { noteId: P, deletedAt: "2021-01-03T10:00:00Z" }],
    ["no deletedAt", { noteId: P }],
    ["a deletedAt as null", { noteId: P, deletedAt: null }],
    ["an element that is text", P],
  ])("a tombstone with %s is refused, counted, neither stored nor deleting", async (_, bad) => {
    const expected = await mergedGoodOnly();
    await local();
    const data: SyncData = { notes: [good], tombstones: [tombstone(X, T1), bad] };
    expect(await merge(data)).toEqual(summary(1, 0, 0, 0, { badFields: 1 }));
    expect(await snapshot()).toEqual(expected);
  });

  test.each([
    ["an id of another UUID version", { id: "6ba7b810-9dad-11d1-80b4-00c04fd430c8" }],
    ["an empty title and body", { title: "", body: "" }],
    ["a sortOrder of 0", { sortOrder: 0 }],
    ["a negative sortOrder", { sortOrder: -3 }],
    ["the largest safe sortOrder", { sortOrder: Number.MAX_SAFE_INTEGER }],
    ["a leap day", { createdAt: "2020-02-29T23:59:59.999Z" }],
    ["the leap day of a century divisible by 400", { createdAt: "2000-02-29T00:00:00.000Z" }],
    ["the times of an archived note", { status: "archived", completedAt: T1, archivedAt: T2 }],
  ])("a note with %s is of the kinds an export writes and is added as it is", async (_, fields) => {
    const kept = note(Q, T2, fields as Partial<Note>);
    expect(await merge({ notes: [kept], tombstones: [] })).toEqual(summary(1, 0, 0, 0));
    expect(await session.getNote(kept.id)).toEqual(kept);
  });

  test("members beyond the ten are ignored", async () => {
    const data = { notes: [{ ...note(Q, T2), parentTitle: "x", extra: [1] }], tombstones: [] };
    expect(await merge(data)).toEqual(summary(1, 0, 0, 0));
    expect(await session.getNote(Q)).toEqual(note(Q, T2));
  });
});

describe("records refused for a time ahead of the clock", () => {
  // The host holds the records to its clock at the merge's start, a moment after the test reads the
  // same clock: a time up to a day past the test's reading is taken, and one a day and a minute
  // past it is refused, however long the few requests between take.
  const MINUTE = 60 * 1000;
  const HOUR = 60 * MINUTE;
  const DAY = 24 * HOUR;
  const ahead = (ms: number) => new Date(Date.now() + ms).toISOString();

  test.each<[string, () => Partial<Note>]>([
    ["an updatedAt a day and a minute ahead", () => ({ updatedAt: ahead(DAY + MINUTE) })],
    ["an updatedAt in the year 9999", () => ({ updatedAt: "9999-12-31T23:59:59.999Z" })],
    ["a createdAt two days ahead", () => ({ createdAt: ahead(2 * DAY) })],
    ["a completedAt 25 hours ahead", () => ({ status: "completed", completedAt: ahead(25 * HOUR) })],
    [
      "an archivedAt a year ahead",
      () => ({ status: "archived", completedAt: T2, archivedAt: ahead(365 * DAY) }),
    ],
  ])("a note with %s is refused and leaves the local copy", async (_, fields) => {
    await seed([note(P, T1)]);
    const before = await snapshot();
    const data = { notes: [note(P, T2, { title: "changed", ...fields() })], tombstones: [] };
    expect(await merge(data)).toEqual(summary(0, 0, 0, 0, { fromFuture: 1 }));
    expect(await snapshot()).toEqual(before);
  });

  test("a tombstone with a deletedAt two days ahead is refused, neither stored nor deleting", async () => {
    await seed([note(P, T1)]);
    const before = await snapshot();
    expect(await merge({ notes: [], tombstones: [tombstone(P, ahead(2 * DAY))] })).toEqual(
      summary(0, 0, 0, 0, { fromFuture: 1 }),
    );
    expect(await snapshot()).toEqual(before);
  });

  test.each([
    ["now", 0],
    ["23 hours ahead", 23 * HOUR],
    ["exactly a day ahead", DAY],
  ])("times up to a day ahead (%s) are taken, for notes and tombstones", async (_, ms) => {
    await seed([note(P, T1)]);
    const at = ahead(ms);
    const data = {
      notes: [note(Q, at, { createdAt: at })],
      tombstones: [tombstone(P, at)],
    };
    expect(await merge(data)).toEqual(summary(1, 0, 1, 0));
    expect(await session.listAllForSync()).toEqual([note(Q, at, { createdAt: at })]);
    expect(await session.listTombstones()).toEqual([tombstone(P, at)]);
  });

  test("the merge holds the records to this computer's clock", async () => {
    const clockNow = Date.now();
    const data = {
      notes: [note(P, new Date(clockNow + 2 * DAY).toISOString()), note(Q, new Date(clockNow).toISOString())],
      tombstones: [],
    };
    expect(await merge(data)).toEqual(summary(1, 0, 0, 0, { fromFuture: 1 }));
    expect(await session.getNote(P)).toBeNull();
  });
});

describe("notes refused for their place in the tree", () => {
  // Here: project P with its detail D, project Q, and project R without details; all older than the file.
  const Y = "40000000-0000-4000-8000-000000000001";
  const Z = "40000000-0000-4000-8000-000000000002";
  const W = "05000000-0000-4000-8000-000000000001";
  const here = () => seed([note(P, T1), note(D, T1, { parentId: P }), note(Q, T1), note(R, T1)]);
  type Row = [id: string, parentId: string | null, updatedAt: string];
  const HERE: Row[] = [
    [P, null, T1],
    [D, P, T1],
    [Q, null, T1],
    [R, null, T1],
  ];
  const at = (id: string, parentId: string | null, updatedAt = T2) => note(id, updatedAt, { parentId });
  const file = (...notes: unknown[]): SyncData => ({ notes, tombstones: [] });
  const refusedOnly = (outsideTree: number) => summary(0, 0, 0, 0, { outsideTree });

  /** Each note's parent and last change, by id. */
  const tree = async () =>
    (await rawSelect("SELECT id, parent_id, updated_at FROM notes ORDER BY id")).map((row): Row => [
      row.id as string,
      row.parent_id as string | null,
      row.updated_at as string,
    ]);
  const byId = (rows: Row[]) => [...rows].sort(([a], [b]) => (a < b ? -1 : 1));

  test.each<[string, SyncData, MergeSummary, Row[]]>([
    ["a new note as its own parent", file(at(X, X)), refusedOnly(1), HERE],
    ["a local detail as its own parent", file(at(D, D)), refusedOnly(1), HERE],
    ["two new notes as each other's parents", file(at(Y, Z), at(Z, Y)), refusedOnly(2), HERE],
    ["two local projects under each other", file(at(Q, R), at(R, Q)), refusedOnly(2), HERE],
    ["a new note under a local detail", file(at(X, D)), refusedOnly(1), HERE],
    [
      "a third level brought by the file, listed before its parents",
      file(at(Z, Y), at(Y, X), at(X, null)),
      summary(2, 0, 0, 0, { outsideTree: 1 }),
      [...HERE, [X, null, T2], [Y, X, T2]],
    ],
    [
      "a local project with details sent as a detail of another project",
      file(at(P, Q)),
      refusedOnly(1),
      HERE,
    ],
    [
      "a local project without details sent as a detail of another project",
      file(at(R, Q)),
      refusedOnly(1),
      HERE,
    ],
    ["a local project put under its own detail", file(at(P, D)), refusedOnly(1), HERE],
    ["a detail whose project is nowhere", file(at(X, Y)), refusedOnly(1), HERE],
    [
      "a detail whose project the file's own tombstone skips",
      { notes: [at(Y, X), at(X, null)], tombstones: [tombstone(X, T3)] },
      summary(0, 0, 0, 1, { outsideTree: 1 }),
      HERE,
    ],
    [
      "a detail whose project the file deletes here",
      { notes: [at(X, P)], tombstones: [tombstone(P, T3)] },
      summary(0, 0, 1, 0, { outsideTree: 1 }),
      HERE.filter(([id]) => id !== P && id !== D),
    ],
    [
      "a detail whose project the file brings with a bad field",
      file(at(Y, X), { ...at(X, null), sortOrder: "1" }),
      summary(0, 0, 0, 0, { badFields: 1, outsideTree: 1 }),
      HERE,
    ],
    [
      "the winning copy of a note, with the copy it won over",
      file(at(X, null, T1), at(X, Y, T2)),
      refusedOnly(2),
      HERE,
    ],
  ])("%s is refused and changes nothing here", async (_, data, counts, after) => {
    await here();
    expect(await merge(data)).toEqual(counts);
    expect(await tree()).toEqual(byId(after));
  });

  test.each<[string, SyncData, MergeSummary, Row[]]>([
    [
      "a detail listed before its new project",
      file(at(Y, X), at(X, null)),
      summary(2, 0, 0, 0),
      [...HERE, [X, null, T2], [Y, X, T2]],
    ],
    [
      "a local detail moved to another project",
      file(at(D, Q)),
      summary(0, 1, 0, 0),
      [...HERE.filter(([id]) => id !== D), [D, Q, T2]],
    ],
    [
      "a new detail under a local detail that the file makes a project",
      file(at(X, D), at(D, null)),
      summary(1, 1, 0, 0),
      [...HERE.filter(([id]) => id !== D), [D, null, T2], [X, D, T2]],
    ],
    [
      "a new detail under a local project that the file may not make a detail",
      file(at(X, P), at(P, Q)),
      summary(1, 0, 0, 0, { outsideTree: 1 }),
      [...HERE, [X, P, T2]],
    ],
    ["a copy outside the tree that loses to the local one", file(at(D, D, T1)), summary(0, 0, 0, 1), HERE],
    [
      "a copy outside the tree that a later copy of the note wins over",
      // The copies go in the order of their parents: the one under a note that is nowhere comes first.
      file(at(X, Q, T2), at(X, W, T1)),
      summary(1, 1, 0, 0),
      [...HERE, [X, Q, T2]],
    ],
  ])("%s is taken into the two-level tree", async (_, data, counts, after) => {
    await here();
    expect(await merge(data)).toEqual(counts);
    expect(await tree()).toEqual(byId(after));
  });
});
