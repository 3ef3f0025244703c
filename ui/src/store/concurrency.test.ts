// Operations that the views start without waiting for each other share one connection whose
// transactions span several requests. Each must see and leave exactly its own effects.
import { beforeEach, expect, test } from "vitest";

import { installTestHost } from "../../testing/install-test-host";
import { clearDatabase, openSession, snapshot } from "../../testing/store-fixtures";
import { archiveNote, restoreNote, toggleCompletion } from "./lifecycle";
import { NoteRepository } from "./note-repository";
import { ParentArchivedError } from "./parent-archived-error";

installTestHost();

const T1 = "2031-01-01T10:00:00.000Z";

let repo: NoteRepository;

beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
});

test("overlapping operations, transactions among them, keep their effects apart", async () => {
  const setup = await openSession();
  const archived = await setup.createNote(null, "do archiwum");
  const details = [
    await setup.createNote(archived.id, "d1"),
    await setup.createNote(archived.id, "d2"),
    await setup.createNote(archived.id, "d3"),
  ];
  const moved = await setup.createNote(null, "w górę");
  const deleted = await setup.createNote(null, "usunięty");
  await setup.createNote(deleted.id, "jego detal");
  const toggled = await setup.createNote(null, "ukończony");
  const failure = new Error("work failed");

  // Started together on a repository that has not loaded yet, as views do after a page load.
  const results = await Promise.allSettled([
    repo.exclusive((session) => archiveNote(session, archived.id, T1)),
    repo.exclusive((session) => session.createNote(null, "nowy")),
    repo.exclusive((session) => session.moveNote(moved.id, "up")),
    repo.exclusive((session) =>
      session.runInTransaction(async (tx) => {
        await tx.createNote(null, "wycofany");
        await tx.setCompletion(moved.id, true, T1);
        throw failure;
      }),
    ),
    repo.exclusive((session) => session.deletePermanently(deleted)),
    repo.exclusive((session) => toggleCompletion(session, toggled, T1)),
    repo.exclusive((session) => session.listActiveProjects()),
  ]);

  expect(results.map((result) => result.status)).toEqual([
    "fulfilled",
    "fulfilled",
    "fulfilled",
    "rejected",
    "fulfilled",
    "fulfilled",
    "fulfilled",
  ]);
  expect(results[3]).toEqual({ status: "rejected", reason: failure });

  const rows = await setup.listAllForSync();
  const status = (id: string) => rows.find((note) => note.id === id)?.status;
  for (const note of [archived, ...details]) expect(status(note.id)).toBe("archived");
  expect(rows.filter((note) => note.title === "nowy")).toHaveLength(1);
  expect(rows.some((note) => note.title === "wycofany")).toBe(false);
  expect(status(moved.id)).toBe("active");
  expect(status(toggled.id)).toBe("completed");
  expect(rows.some((note) => note.id === deleted.id || note.parentId === deleted.id)).toBe(false);
  expect(await setup.listTombstones()).toHaveLength(2);
  // The move took "w górę" from second to first place; the archived and deleted projects are gone.
  expect((await setup.listActiveProjects()).map((note) => note.title)).toEqual([
    "w górę",
    "ukończony",
    "nowy",
  ]);
});

test("lifecycle rules called inside a transaction use it instead of waiting for it", async () => {
  const project = await repo.exclusive((session) => session.createNote(null, "projekt"));
  const detail = await repo.exclusive((session) => session.createNote(project.id, "detal"));

  const outcome = await repo.exclusive((session) =>
    session.runInTransaction(async (tx) => {
      await archiveNote(tx, project.id, T1);
      return restoreNote(tx, detail.id, T1).catch((error: unknown) => error);
    }),
  );

  expect(outcome).toBeInstanceOf(ParentArchivedError);
  expect((await repo.exclusive((session) => session.getNote(detail.id)))?.status).toBe("archived");
});

test("a close for a copy waits for a transaction under way, which commits in full", async () => {
  const writing = repo.exclusive((session) =>
    session.runInTransaction(async (tx) => {
      const project = await tx.createNote(null, "a");
      await tx.createNote(project.id, "b");
    }),
  );
  const closing = repo.whileClosed(() => Promise.resolve());
  const reading = repo.exclusive((session) => session.listAllForSync());

  await Promise.all([writing, closing]);
  expect((await reading).map((note) => note.title)).toEqual(["a", "b"]);
  expect((await snapshot()).notes).toHaveLength(2);
});
