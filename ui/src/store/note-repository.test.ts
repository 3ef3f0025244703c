// The repository against the real host: its shared connection, and its operations that take where the
// database stood together with what they read.
import { beforeEach, describe, expect, test } from "vitest";

import { clearDatabase, rawSelect, setColumns } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { TestHost } from "../../testing/testhost";
import { DATABASE_IDENTITY, NoteRepository } from "./note-repository";
import { oneOwnRowSince } from "./note-session";
import type { Note } from "./records";
import { SharedConnection } from "./shared-connection";

const host = installTestHost();

const T2 = "2031-01-02T10:00:00.000Z";

let repo: NoteRepository;

beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
});

/** Closes the repository's connection as a copy of the database does, copying nothing. */
const closeDatabase = (repository: NoteRepository) => repository.whileClosed(() => Promise.resolve());

describe("the shared connection", () => {
  test("closing it closes the bridge's databases and the next operation loads again", async () => {
    await repo.exclusive((session) => session.createNote(null, "przed"));
    await closeDatabase(repo);
    await expect(rawSelect("SELECT 1")).rejects.toBe("attempted to acquire a connection on a closed pool");
    const projects = await repo.exclusive((session) => session.listActiveProjects());
    expect(projects.map((note) => note.title)).toEqual(["przed"]);
  });

  test("closing it before it was ever opened sends nothing", async () => {
    await closeDatabase(new NoteRepository());
    expect(await rawSelect("SELECT 1 AS one")).toEqual([{ one: 1 }]);
  });

  test("a failed load is remembered: every later operation fails with it, a close too", async () => {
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
      await expect(broken.exclusive((session) => session.listActiveProjects())).rejects.toBe(error);
      await expect(broken.exclusive((session) => session.createNote(null, "x"))).rejects.toBe(error);
      await expect(closeDatabase(broken)).rejects.toBe(error);
      await expect(broken.listProjectEntriesMarked()).rejects.toBe(error);
    } finally {
      globalThis.__KELVO_HOST__ = channel;
    }
    expect(loads).toEqual(["nosuch:kelvo.db"]);
  });

  test("opens made while the load is under way share it", async () => {
    const connection = new SharedConnection(DATABASE_IDENTITY);
    const [first, second] = await Promise.all([connection.open(), connection.open()]);
    expect(first).toBe(second);
    expect(first.identity).toBe(DATABASE_IDENTITY);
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
    ["reads only", false, (note) => repo.exclusive((session) => session.listChildren(note.id))],
    [
      "a write of the store",
      true,
      (note) => repo.exclusive((session) => session.setCompletion(note.id, true, T2)),
    ],
    ["a write on the same connection outside the store", true, (note) => setColumns(note.id, { title: "b" })],
    ["a write that changes no value", true, (note) => setColumns(note.id, { title: note.title })],
    ["a commit of another connection", true, writeOnAnotherConnection],
    ["the connection closed and opened again", true, () => closeDatabase(repo)],
  ])("after %s, changedSince answers %s", async (_, changed, act) => {
    const note = await repo.exclusive((session) => session.createNote(null, "a"));
    const { projects, mark } = await repo.listProjectEntriesMarked();
    expect(projects.map(({ id }) => id)).toEqual([note.id]);
    expect(await repo.exclusive((session) => session.changedSince(mark))).toBe(false);
    await act(note);
    expect(await repo.exclusive((session) => session.changedSince(mark))).toBe(changed);
  });

  test.each<[string, boolean, (note: Note) => Promise<unknown>]>([
    ["nothing else", true, () => Promise.resolve()],
    ["another write of this connection", false, (note) => setColumns(note.id, { title: "b" })],
    ["a commit of another connection", false, writeOnAnotherConnection],
    ["the connection reopened", false, () => closeDatabase(repo)],
  ])("a completion with %s written besides is one own row: %s", async (_, one, besides) => {
    const note = await repo.exclusive((session) => session.createNote(null, "a"));
    const { mark: before } = await repo.listProjectEntriesMarked();
    await besides(note);
    await repo.exclusive((session) => session.setCompletion(note.id, true, T2));
    const { note: read, mark: after } = await repo.getEntryMarked(note.id);
    expect(read?.status).toBe("completed");
    expect(oneOwnRowSince(before, after)).toBe(one);
  });
});
