// The repository's statements against the real host and a real SQLite file.
import { beforeEach, describe, expect, test } from "vitest";

import { clearDatabase, rawExecute, rawSelect, setColumns, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { TestHost } from "../../testing/testhost";
import { NoteGoneError } from "./note-gone-error";
import { DATABASE_IDENTITY, NoteRepository } from "./note-repository";
import { oneOwnRowSince } from "./note-session";
import type { Note } from "./records";

const host = installTestHost();

const T1 = "2031-01-01T10:00:00.000Z";
const T2 = "2031-01-02T10:00:00.000Z";
const T3 = "2031-01-03T10:00:00.000Z";
const TIMESTAMP = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

let repo: NoteRepository;

beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
});

describe("listings", () => {
  test("an empty database lists nothing, and the first project gets number 1", async () => {
    expect(await repo.listActiveProjects()).toEqual([]);
    expect(await repo.listArchived()).toEqual([]);
    expect(await repo.listAllForSync()).toEqual([]);
    expect(await repo.listTombstones()).toEqual([]);
    expect((await repo.createNote(null, "Pierwszy")).sortOrder).toBe(1);
  });

  test("active projects and children leave archived notes out; includeArchived lists them; the projects view's entries carry title and status only", async () => {
    const kept = await repo.createNote(null, "kept");
    const gone = await repo.createNote(null, "gone");
    const done = await repo.createNote(kept.id, "done");
    const shelved = await repo.createNote(kept.id, "shelved");
    await repo.setCompletion(done.id, true, T1);
    await setColumns(gone.id, { status: "archived", completed_at: T1, archived_at: T1 });
    await setColumns(shelved.id, { status: "archived", completed_at: T1, archived_at: T1 });

    expect((await repo.listActiveProjects()).map((note) => note.title)).toEqual(["kept"]);
    expect((await repo.listChildren(kept.id)).map((note) => note.title)).toEqual(["done"]);
    expect((await repo.listChildren(kept.id, true)).map((note) => note.title)).toEqual(["done", "shelved"]);
    expect((await repo.listProjectEntriesMarked()).projects).toEqual([
      { id: kept.id, title: "kept", status: "active" },
    ]);
    expect(await repo.listDetailEntries(kept.id)).toEqual([
      { id: done.id, title: "done", status: "completed" },
    ]);
    expect((await repo.getEntryMarked(shelved.id)).note).toEqual({
      id: shelved.id,
      title: "shelved",
      status: "archived",
    });
    expect((await repo.getEntryMarked("missing")).note).toBeNull();
  });

  test("equal numbers are listed by creation time", async () => {
    const late = await repo.createNote(null, "late");
    const early = await repo.createNote(null, "early");
    await setColumns(late.id, { sort_order: 1, created_at: T2 });
    await setColumns(early.id, { sort_order: 1, created_at: T1 });
    expect((await repo.listActiveProjects()).map((note) => note.title)).toEqual(["early", "late"]);
    expect((await repo.listProjectEntriesMarked()).projects.map((note) => note.title)).toEqual([
      "early",
      "late",
    ]);
  });

  test("the archive lists projects and details, newest first, with the project's title", async () => {
    const project = await repo.createNote(null, "Dom");
    const detail = await repo.createNote(project.id, "Okna");
    const orphan = await repo.createNote(project.id, "Sierota");
    await setColumns(detail.id, { status: "archived", completed_at: T1, archived_at: T1 });
    await setColumns(project.id, { status: "archived", completed_at: T2, archived_at: T2 });
    // A detail whose project is missing, as a merged file may bring it (foreign keys off for the write).
    await rawExecute("PRAGMA foreign_keys = OFF");
    await setColumns(orphan.id, {
      parent_id: "no-such-project",
      status: "archived",
      completed_at: T3,
      archived_at: T3,
    });
    await rawExecute("PRAGMA foreign_keys = ON");

    const archived = await repo.listArchived();
    expect(archived.map((note) => [note.title, note.parentTitle])).toEqual([
      ["Sierota", null],
      ["Dom", null],
      ["Okna", "Dom"],
    ]);
    expect(archived[2]).toMatchObject({
      id: detail.id,
      parentId: project.id,
      status: "archived",
      archivedAt: T1,
    });
  });

  test("the sync listing gives projects first, then details grouped by project", async () => {
    const b = await repo.createNote(null, "B");
    const a = await repo.createNote(null, "A");
    await repo.createNote(b.id, "B1");
    await repo.createNote(a.id, "A1");
    await repo.createNote(b.id, "B2");
    const details = a.id < b.id ? ["A1", "B1", "B2"] : ["B1", "B2", "A1"];
    expect((await repo.listAllForSync()).map((note) => note.title)).toEqual(["B", "A", ...details]);
  });

  test("getNote reads the whole record and answers null for an unknown id", async () => {
    const project = await repo.createNote(null, "Projekt");
    expect(await repo.getNote(project.id)).toEqual(project);
    expect(await repo.getNote("00000000-0000-4000-8000-000000000000")).toBeNull();
  });
});

describe("createNote", () => {
  test("makes an active note with a fresh version-4 id and one timestamp", async () => {
    const project = await repo.createNote(null, "Projekt");
    const detail = await repo.createNote(project.id, "Detal");
    expect(detail.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(detail.createdAt).toMatch(TIMESTAMP);
    expect(detail).toEqual({
      id: detail.id,
      parentId: project.id,
      title: "Detal",
      body: "",
      sortOrder: 1,
      status: "active",
      createdAt: detail.createdAt,
      updatedAt: detail.createdAt,
      completedAt: null,
      archivedAt: null,
    });
    expect(detail.id).not.toBe(project.id);
    expect(await repo.getNote(detail.id)).toEqual(detail);
  });

  test("numbers after every sibling that kept its number, archived ones included", async () => {
    const numbers = [1, 2, 5];
    for (const [index, sortOrder] of numbers.entries()) {
      const note = await repo.createNote(null, `p${index}`);
      await setColumns(note.id, { sort_order: sortOrder });
    }
    const last = (await repo.listActiveProjects()).at(-1)!;
    await setColumns(last.id, { status: "archived", completed_at: T1, archived_at: T1 });
    expect((await repo.createNote(null, "nowy")).sortOrder).toBe(6);
    // Details count per project, not with the projects.
    expect((await repo.createNote(last.id, "detal")).sortOrder).toBe(1);
  });

  test.each([
    ["spaces", "  Dwa słowa  ", "Dwa słowa"],
    ["tab, vertical tab, form feed, line feed, carriage return", "\t\v\f\n\rX\r\n", "X"],
    ["no-break space and zero-width no-break space", "\u00a0\ufeffX\ufeff\u00a0", "X"],
    ["other space separators", "\u2003\u3000X\u202f\u205f", "X"],
    ["line and paragraph separators", "\u2028X\u2029", "X"],
    ["inner white space stays", " a \t b ", "a \t b"],
    ["zero-width space is not white space", "\u200bX", "\u200bX"],
  ])("trims the title: %s", async (_, title, stored) => {
    const note = await repo.createNote(null, title);
    expect(note.title).toBe(stored);
    expect((await repo.getNote(note.id))?.title).toBe(stored);
  });
});

describe("updateNoteText", () => {
  test("stores the trimmed title and the body as given", async () => {
    const note = await repo.createNote(null, "Stary");
    await repo.updateNoteText(note.id, { title: "  Nowy ", body: "  treść z odstępami \n" }, T1);
    expect(await repo.getNote(note.id)).toMatchObject({
      title: "Nowy",
      body: "  treść z odstępami \n",
      updatedAt: T1,
      status: "active",
    });
  });

  test.each([
    ["the same text changes nothing", { title: "Tytuł", body: "Treść" }, false],
    ["trailing spaces on the title change nothing", { title: "Tytuł   ", body: "Treść" }, false],
    ["a changed body is written", { title: "Tytuł", body: "Treść " }, true],
    ["a changed title is written", { title: "Tytuł2", body: "Treść" }, true],
  ])("%s", async (_, text, written) => {
    const note = await repo.createNote(null, "Tytuł");
    await repo.updateNoteText(note.id, { title: "Tytuł", body: "Treść" }, T1);
    await repo.updateNoteText(note.id, text, T2);
    expect((await repo.getNote(note.id))?.updatedAt).toBe(written ? T2 : T1);
  });
});

describe("updateNoteText of a note deleted meanwhile", () => {
  test.each([
    ["with a changed text", { title: "Tytuł", body: "Nowa treść" }],
    ["with the text it had", { title: "Tytuł", body: "" }],
  ])("fails with NoteGoneError %s and stores nothing", async (_, text) => {
    const note = await repo.createNote(null, "Tytuł");
    await rawExecute("DELETE FROM notes WHERE id = ?", [note.id]);
    await expect(repo.updateNoteText(note.id, text, T1)).rejects.toBeInstanceOf(NoteGoneError);
    expect(await rawSelect("SELECT id FROM notes")).toEqual([]);
  });
});

describe("setCompletion", () => {
  test.each([
    ["active, completed", { status: "active", completed_at: null, archived_at: null }, true, "completed", T2],
    [
      "completed, reopened",
      { status: "completed", completed_at: T1, archived_at: null },
      false,
      "active",
      null,
    ],
    ["archived, reopened", { status: "archived", completed_at: T1, archived_at: T1 }, false, "active", null],
    ["archived, completed", { status: "archived", completed_at: T1, archived_at: T1 }, true, "completed", T2],
  ] as const)("%s", async (_, before, completed, status, completedAt) => {
    const note = await repo.createNote(null, "N");
    await setColumns(note.id, before);
    await repo.setCompletion(note.id, completed, T2);
    expect(await repo.getNote(note.id)).toMatchObject({
      status,
      completedAt,
      archivedAt: null,
      updatedAt: T2,
    });
  });
});

describe("deletePermanently", () => {
  test("removes a project with all its details and leaves one tombstone time for all", async () => {
    const project = await repo.createNote(null, "Projekt");
    const active = await repo.createNote(project.id, "aktywny");
    const archived = await repo.createNote(project.id, "archiwalny");
    await setColumns(archived.id, { status: "archived", completed_at: T1, archived_at: T1 });
    const other = await repo.createNote(null, "Inny");

    await repo.deletePermanently(project);

    expect((await repo.listAllForSync()).map((note) => note.id)).toEqual([other.id]);
    const tombstones = await repo.listTombstones();
    expect(tombstones.map((tombstone) => tombstone.noteId).sort()).toEqual(
      [project.id, active.id, archived.id].sort(),
    );
    expect(new Set(tombstones.map((tombstone) => tombstone.deletedAt)).size).toBe(1);
    expect(tombstones[0]?.deletedAt).toMatch(TIMESTAMP);
  });

  test("deleting a detail leaves its project and siblings", async () => {
    const project = await repo.createNote(null, "Projekt");
    const doomed = await repo.createNote(project.id, "x");
    const sibling = await repo.createNote(project.id, "y");
    await repo.deletePermanently(doomed);
    expect((await repo.listChildren(project.id, true)).map((note) => note.id)).toEqual([sibling.id]);
    expect((await repo.listTombstones()).map((tombstone) => tombstone.noteId)).toEqual([doomed.id]);
  });

  test("a tombstone already there keeps the later of its own and the new time", async () => {
    const [stale, fresh] = [await repo.createNote(null, "stale"), await repo.createNote(null, "fresh")];
    const FUTURE = "2999-01-01T00:00:00.000Z";
    const PAST = "2000-01-01T00:00:00.000Z";
    await rawExecute("INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?), (?, ?)", [
      stale.id,
      FUTURE,
      fresh.id,
      PAST,
    ]);
    await repo.deletePermanently(stale);
    await repo.deletePermanently(fresh);
    const byId = new Map(
      (await repo.listTombstones()).map((tombstone) => [tombstone.noteId, tombstone.deletedAt]),
    );
    expect(byId.get(stale.id)).toBe(FUTURE);
    expect(byId.get(fresh.id)).toMatch(TIMESTAMP);
    expect(byId.get(fresh.id)! > PAST).toBe(true);
  });
});

describe("moveNote", () => {
  // Earlier than any fresh timestamp the move writes.
  const PAST = "2001-01-01T00:00:00.000Z";

  async function threeProjects(): Promise<[Note, Note, Note]> {
    const notes: [Note, Note, Note] = [
      await repo.createNote(null, "a"),
      await repo.createNote(null, "b"),
      await repo.createNote(null, "c"),
    ];
    await rawExecute("UPDATE notes SET updated_at = ?", [PAST]);
    return notes;
  }

  const orders = async () =>
    (await rawSelect("SELECT title, sort_order FROM notes WHERE parent_id IS NULL ORDER BY title")).map(
      (row) => `${row.title as string}${row.sort_order as number}`,
    );

  test.each([
    ["the second one up", 1, "up", ["a2", "b1", "c3"]],
    ["the second one down", 1, "down", ["a1", "b3", "c2"]],
    ["the first one up: no number changes", 0, "up", ["a1", "b2", "c3"]],
    ["the last one down: no number changes", 2, "down", ["a1", "b2", "c3"]],
  ] as const)("%s, and every sibling gets a new updated_at", async (_, index, direction, expected) => {
    const notes = await threeProjects();
    await repo.moveNote(notes[index].id, direction);
    expect(await orders()).toEqual(expected);
    const updated = (await repo.listActiveProjects()).map((note) => note.updatedAt);
    expect(updated.every((t) => t > PAST && TIMESTAMP.test(t))).toBe(true);
  });

  test("archived siblings take no part and keep their number and time", async () => {
    const [a, b, c] = await threeProjects();
    await setColumns(b.id, { status: "archived", completed_at: PAST, archived_at: PAST });
    await repo.moveNote(c.id, "up");
    expect(await orders()).toEqual(["a2", "b2", "c1"]);
    expect((await repo.getNote(b.id))?.updatedAt).toBe(PAST);
    expect((await repo.getNote(a.id))?.updatedAt).not.toBe(PAST);
  });

  test("a detail moves among its project's details only", async () => {
    const [project, otherProject] = await threeProjects();
    const first = await repo.createNote(project.id, "d1");
    const second = await repo.createNote(project.id, "d2");
    await repo.createNote(otherProject.id, "e1");
    await repo.moveNote(second.id, "up");
    expect((await repo.listChildren(project.id)).map((note) => [note.id, note.sortOrder])).toEqual([
      [second.id, 1],
      [first.id, 2],
    ]);
    expect(await orders()).toEqual(["a1", "b2", "c3"]);
    expect((await repo.getNote(project.id))?.updatedAt).toBe(PAST);
  });

  test("an unknown id writes nothing", async () => {
    await threeProjects();
    const before = await snapshot();
    await repo.moveNote("00000000-0000-4000-8000-000000000000", "up");
    expect(await snapshot()).toEqual(before);
  });
});

describe("runInTransaction", () => {
  test("commits the work and gives back its result", async () => {
    const result = await repo.runInTransaction(async (tx) => {
      const project = await tx.createNote(null, "w transakcji");
      await tx.createNote(project.id, "detal");
      return project.id;
    });
    expect(await repo.listChildren(result)).toHaveLength(1);
  });

  test("work that fails leaves the database as before and its failure reaches the caller", async () => {
    await repo.createNote(null, "przed");
    const before = await snapshot();
    const failure = new Error("work failed");
    await expect(
      repo.runInTransaction(async (tx) => {
        const project = await tx.createNote(null, "po");
        await tx.deletePermanently(project);
        throw failure;
      }),
    ).rejects.toBe(failure);
    expect(await snapshot()).toEqual(before);
  });

  test("a failing statement's error text is passed on unchanged", async () => {
    await expect(repo.runInTransaction((tx) => tx.createNote("no-such-project", "sierota"))).rejects.toBe(
      "error returned from database: (code: 787) FOREIGN KEY constraint failed",
    );
    expect(await snapshot()).toEqual({ notes: [], tombstones: [] });
  });

  test("a COMMIT that fails is rolled back and its failure passed on", async () => {
    await expect(
      repo.runInTransaction(async (tx) => {
        // Deferred foreign keys let the orphan in and make the COMMIT itself fail.
        await rawExecute("PRAGMA defer_foreign_keys = ON");
        await tx.createNote("no-such-project", "sierota");
      }),
    ).rejects.toMatch(/^error returned from database: \(code: 787\) FOREIGN KEY constraint failed/);
    expect(await snapshot()).toEqual({ notes: [], tombstones: [] });
    // The rollback ended the transaction: the connection takes a new one.
    await expect(repo.runInTransaction(() => Promise.resolve("again"))).resolves.toBe("again");
  });

  test("a ROLLBACK that fails replaces the work's failure", async () => {
    await expect(
      repo.runInTransaction(async () => {
        await rawExecute("COMMIT");
        throw new Error("work failed");
      }),
    ).rejects.toMatch(/cannot rollback - no transaction is active/);
  });

  test("a BEGIN that fails sends no ROLLBACK", async () => {
    await repo.openDatabase();
    await rawExecute("BEGIN");
    const sent: unknown[] = [];
    const channel = globalThis.__KELVO_HOST__;
    globalThis.__KELVO_HOST__ = {
      invoke: (name, args) => {
        sent.push(args.query);
        return channel.invoke(name, args);
      },
    };
    try {
      await expect(repo.runInTransaction(() => Promise.resolve())).rejects.toMatch(
        /cannot start a transaction within a transaction/,
      );
    } finally {
      globalThis.__KELVO_HOST__ = channel;
      await rawExecute("ROLLBACK");
    }
    expect(sent).toEqual(["BEGIN IMMEDIATE TRANSACTION"]);
  });

  test("a transaction inside the work joins the open one instead of beginning another", async () => {
    await repo.runInTransaction(async (tx) => {
      const project = await tx.createNote(null, "x");
      await tx.deletePermanently(project);
    });
    expect(await repo.listTombstones()).toHaveLength(1);
  });
});

describe("the shared connection", () => {
  test("closeDatabase closes the bridge's databases and the next call loads again", async () => {
    await repo.createNote(null, "przed");
    await repo.closeDatabase();
    await expect(rawSelect("SELECT 1")).rejects.toBe("attempted to acquire a connection on a closed pool");
    expect((await repo.listActiveProjects()).map((note) => note.title)).toEqual(["przed"]);
  });

  test("closeDatabase without an opened connection sends nothing", async () => {
    await new NoteRepository().closeDatabase();
    expect(await rawSelect("SELECT 1 AS one")).toEqual([{ one: 1 }]);
  });

  test("a failed load is remembered: every later call fails with it, closeDatabase too", async () => {
    const loads: unknown[] = [];
    const channel = globalThis.__KELVO_HOST__;
    globalThis.__KELVO_HOST__ = {
      invoke: (name, args) => {
        if (name === "plugin:sql|load") loads.push(args.db);
        return channel.invoke(name, args);
      },
    };
    try {
      const broken = new NoteRepository("nosuch:kelvo.db");
      const error = "invalid connection url: nosuch:kelvo.db";
      await expect(broken.listActiveProjects()).rejects.toBe(error);
      await expect(broken.createNote(null, "x")).rejects.toBe(error);
      await expect(broken.closeDatabase()).rejects.toBe(error);
      await expect(broken.openDatabase()).rejects.toBe(error);
    } finally {
      globalThis.__KELVO_HOST__ = channel;
    }
    expect(loads).toEqual(["nosuch:kelvo.db"]);
  });

  test("calls made while the load is under way share it", async () => {
    const [first, second] = await Promise.all([repo.openDatabase(), repo.openDatabase()]);
    expect(first).toBe(second);
    expect(first.path).toBe("sqlite:kelvo.db");
  });
});

describe("change marks", () => {
  // A second host on the same data folder: its commits are what another program's would be.
  async function writeOnAnotherConnection(note: Note) {
    const other = await TestHost.start({ dataHome: host().dataHome });
    try {
      const query = "UPDATE notes SET title = 'c' WHERE id = ?";
      await other.call("plugin:sql|execute", { db: DATABASE_IDENTITY, query, values: [note.id] });
    } finally {
      await other.close();
    }
  }

  test.each<[string, boolean, (note: Note) => Promise<unknown>]>([
    ["reads only", false, (note) => repo.listChildren(note.id)],
    ["a write of the store", true, (note) => repo.setCompletion(note.id, true, T2)],
    ["a write on the same connection outside the store", true, (note) => setColumns(note.id, { title: "b" })],
    ["a write that changes no value", true, (note) => setColumns(note.id, { title: note.title })],
    ["a commit of another connection", true, writeOnAnotherConnection],
    ["the connection closed and opened again", true, () => repo.closeDatabase()],
  ])("after %s, changedSince answers %s", async (_, changed, act) => {
    const note = await repo.createNote(null, "a");
    const { projects, mark } = await repo.listProjectEntriesMarked();
    expect(projects.map(({ id }) => id)).toEqual([note.id]);
    expect(await repo.changedSince(mark)).toBe(false);
    await act(note);
    expect(await repo.changedSince(mark)).toBe(changed);
  });

  test.each<[string, boolean, (note: Note) => Promise<unknown>]>([
    ["nothing else", true, () => Promise.resolve()],
    ["another write of this connection", false, (note) => setColumns(note.id, { title: "b" })],
    ["a commit of another connection", false, writeOnAnotherConnection],
    ["the connection reopened", false, () => repo.closeDatabase()],
  ])("a completion with %s written besides is one own row: %s", async (_, one, besides) => {
    const note = await repo.createNote(null, "a");
    const { mark: before } = await repo.listProjectEntriesMarked();
    await besides(note);
    await repo.setCompletion(note.id, true, T2);
    const { note: read, mark: after } = await repo.getEntryMarked(note.id);
    expect(read?.status).toBe("completed");
    expect(oneOwnRowSince(before, after)).toBe(one);
  });
});
