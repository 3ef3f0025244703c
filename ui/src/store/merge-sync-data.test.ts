// The merge against the real host and a real SQLite file: its rules, its counters, and that it
// commits whole or not at all.
import { beforeEach, describe, expect, test } from "vitest";

import { clearDatabase, openSession, rawExecute, rawSelect, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { buildExchangeFile, serializeExchangeFile } from "./exchange-file";
import { parseExchangeFile } from "./parse-exchange-file";
import { archiveNote, toggleCompletion } from "./lifecycle";
import type { MergeSummary } from "./merge-sync-data";
import { NoteRepository } from "./note-repository";
import type { NoteSession } from "./note-session";
import type { Note, Tombstone } from "./records";

installTestHost();

const T1 = "2031-01-01T10:00:00.000Z";
const T2 = "2031-01-02T10:00:00.000Z";
const T3 = "2031-01-03T10:00:00.000Z";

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

const summary = (added: number, updated: number, deleted: number, skipped: number): MergeSummary => ({
  added,
  updated,
  deleted,
  skipped,
});

async function updatedAtOf(id: string): Promise<string | undefined> {
  return (await session.getNote(id))?.updatedAt;
}

/** The whole database written out and read back as an exchange file's text would be. */
async function exportedData() {
  const file = buildExchangeFile(await session.listAllForSync(), await session.listTombstones(), T3);
  return parseExchangeFile(serializeExchangeFile(file));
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
    const data = await exportedData();

    await clearDatabase();
    expect(await repo.mergeSyncData(data)).toEqual(summary(4, 0, 0, 0));
    expect(await snapshot()).toEqual(before);
  });

  test("merging the same file a second time changes nothing", async () => {
    const project = await session.createNote(null, "Projekt");
    await session.createNote(project.id, "Detal");
    const data = { notes: await session.listAllForSync(), tombstones: [tombstone(E, T2), tombstone(D, T1)] };

    await clearDatabase();
    expect(await repo.mergeSyncData(data)).toEqual(summary(2, 0, 0, 0));
    const once = await snapshot();
    expect(await repo.mergeSyncData(data)).toEqual(summary(0, 0, 0, 2));
    expect(await snapshot()).toEqual(once);
  });

  test.each([
    ["a status the database refuses", note(Q, T2, { status: "lost" as Note["status"] }), /CHECK constraint/],
    ["a detail whose project is nowhere", note(Q, T2, { parentId: X }), /FOREIGN KEY constraint/],
    ["a missing title", { ...note(Q, T2), title: undefined as unknown as string }, /NOT NULL constraint/],
  ])("a statement failing half way (%s) leaves both tables as they were", async (_, bad, error) => {
    await seed([note(P, T1), note(D, T1, { parentId: P, title: "stays" }), note(R, T1)], [tombstone(X, T1)]);
    const before = await snapshot();

    // Around the failing write: a deletion, a stored tombstone, an update and an insert.
    const data = {
      tombstones: [tombstone(R, T2), tombstone(X, T3)],
      notes: [note(D, T3, { parentId: P, title: "changed" }), bad, note(E, T3, { parentId: P })],
    };
    await expect(repo.mergeSyncData(data)).rejects.toMatch(error);
    expect(await snapshot()).toEqual(before);
    // The transaction is over: later operations run as usual.
    expect((await session.createNote(null, "next")).title).toBe("next");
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
      await expect(repo.mergeSyncData(data)).rejects.toMatch(/cannot rollback - no transaction is active/);
      expect(await snapshot()).toEqual(before);
      expect((await session.createNote(null, "next")).title).toBe("next");
    } finally {
      await rawExecute("DROP TRIGGER disk_full");
    }
  });

  test("a note whose parent comes only later in the merge fails it, even among other new notes", async () => {
    // Sorted by parent, F's parent M (a detail of P, as another installation might nest) comes after F.
    const M = "05000000-0000-4000-8000-000000000001";
    const F = "06000000-0000-4000-8000-000000000001";
    const data = {
      notes: [note(P, T1), note(M, T1, { parentId: P }), note(F, T1, { parentId: M })],
      tombstones: [],
    };
    await expect(repo.mergeSyncData(data)).rejects.toMatch(/FOREIGN KEY constraint/);
    expect(await snapshot()).toEqual({ notes: [], tombstones: [] });
  });

  test("an element that is no record at all fails the merge before anything is kept", async () => {
    await seed([note(P, T1)]);
    const before = await snapshot();
    const data = { notes: [note(Q, T2), null as unknown as Note], tombstones: [tombstone(P, T2)] };
    await expect(repo.mergeSyncData(data)).rejects.toThrow(TypeError);
    expect(await snapshot()).toEqual(before);
  });

  test("progress counts every record of the file once, rising to the total", async () => {
    await seed([note(P, T2)]);
    const many = Array.from({ length: 1_100 }, (_, i) =>
      note(`40000000-0000-4000-8000-${String(i).padStart(12, "0")}`, T1, { sortOrder: i }),
    );
    const reported: [number, number][] = [];
    await repo.mergeSyncData(
      { notes: [note(P, T1), ...many], tombstones: [tombstone(X, T1), tombstone(Q, T1)] },
      (done, total) => reported.push([done, total]),
    );
    const total = 1_100 + 1 + 2;
    expect(reported.every(([, all]) => all === total)).toBe(true);
    const done = reported.map(([count]) => count);
    expect(done).toEqual([...done].sort((a, b) => a - b));
    expect(done.at(-1)).toBe(total);
    // The new notes go out in several statements, each counted as it answers.
    expect(new Set(done).size).toBeGreaterThan(2);
  });

  test("other operations started during a merge wait outside its transaction", async () => {
    const merging = repo.mergeSyncData({ notes: [note(P, T1)], tombstones: [] });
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
    expect(await repo.mergeSyncData({ notes: [], tombstones: [tombstone(P, deletedAt)] })).toEqual(
      summary(0, 0, deleted, 0),
    );
    expect(await session.getNote(P)).toEqual(deleted === 1 ? null : note(P, T2));
    expect(await session.listTombstones()).toEqual([tombstone(P, deletedAt)]);
  });

  test("deleting a project takes its details along, counted once and without tombstones of their own", async () => {
    await seed([note(P, T1), note(D, T3, { parentId: P }), note(E, T1, { parentId: P }), note(Q, T1)]);
    expect(await repo.mergeSyncData({ notes: [], tombstones: [tombstone(P, T2)] })).toEqual(
      summary(0, 0, 1, 0),
    );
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
    expect(await repo.mergeSyncData(data)).toEqual(summary(1, 0, 0, 1));
    expect(await updatedAtOf(Q)).toBe(T2);
    expect(await session.listTombstones()).toEqual([tombstone(P, T2), tombstone(Q, T3)]);
  });

  test("a file tombstone as new as the file's own copy of the note skips that note", async () => {
    const data = { notes: [note(P, T2)], tombstones: [tombstone(P, T2)] };
    expect(await repo.mergeSyncData(data)).toEqual(summary(0, 0, 0, 1));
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
    expect(await repo.mergeSyncData(data)).toEqual(summary(2, 0, 1, 0));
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
    expect(await repo.mergeSyncData(data)).toEqual(summary(0, 1, 0, 2));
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
    expect(await repo.mergeSyncData(data)).toEqual(summary(3, 0, 0, 0));
    expect((await session.listChildren(Q)).map((child) => child.id)).toEqual([D, E]);
  });

  test("a note deleted here and carried without a tombstone comes back", async () => {
    await seed([note(P, T1)]);
    await session.deletePermanently(note(P, T1));
    expect(await repo.mergeSyncData({ notes: [note(P, T1)], tombstones: [] })).toEqual(summary(1, 0, 0, 0));
    expect(await rawSelect("SELECT id FROM notes")).toEqual([{ id: P }]);
  });

  test("the same note twice in the file: the second copy is compared with the first", async () => {
    const data = {
      notes: [note(P, T1, { title: "first" }), note(P, T2, { title: "second" })],
      tombstones: [],
    };
    expect(await repo.mergeSyncData(data)).toEqual(summary(1, 1, 0, 0));
    expect((await session.getNote(P))?.title).toBe("second");
  });

  test("nothing local is deleted for being absent from the file", async () => {
    await seed([note(P, T1)]);
    expect(await repo.mergeSyncData({ notes: [], tombstones: [] })).toEqual(summary(0, 0, 0, 0));
    expect(await updatedAtOf(P)).toBe(T1);
  });
});
