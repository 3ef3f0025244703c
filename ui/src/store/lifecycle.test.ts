// The lifecycle rules against the real host: what archiving, restoring and completing leave in the rows.
import { beforeEach, describe, expect, test } from "vitest";

import { installTestHost } from "../../testing/install-test-host";
import { clearDatabase, openSession, setColumns, snapshot } from "../../testing/store-fixtures";
import { archiveNote, restoreNote, toggleCompletion } from "./lifecycle";
import type { NoteSession } from "./note-session";
import { archivedFields, restoredStatus } from "./note-status";
import { ParentArchivedError } from "./parent-archived-error";
import type { Note, NoteStatus } from "./records";

installTestHost();

const T0 = "2031-01-01T09:00:00.000Z";
const T1 = "2031-01-01T10:00:00.000Z";
const T2 = "2031-01-02T10:00:00.000Z";
const T3 = "2031-01-03T10:00:00.000Z";
const UNKNOWN = "00000000-0000-4000-8000-000000000000";

const FIELDS_BY_STATUS: Record<NoteStatus, { completed_at: string | null; archived_at: string | null }> = {
  active: { completed_at: null, archived_at: null },
  completed: { completed_at: T0, archived_at: null },
  archived: { completed_at: T0, archived_at: T0 },
};

let session: NoteSession;

beforeEach(async () => {
  await clearDatabase();
  session = await openSession();
});

/** A note with the given status and the times the store would have given it at T0. */
async function noteWith(parentId: string | null, status: NoteStatus): Promise<Note> {
  const note = await session.createNote(parentId, status);
  await setColumns(note.id, { status, ...FIELDS_BY_STATUS[status], updated_at: T0 });
  return (await session.getNote(note.id)) ?? note;
}

async function read(note: Note): Promise<Note | null> {
  return session.getNote(note.id);
}

describe("archivedFields and restoredStatus", () => {
  test.each([
    ["a note without completion gets t", null, T1],
    ["a completed note keeps its completion time", T0, T0],
  ])("%s", (_, completedAt, expected) => {
    expect(archivedFields({ completedAt }, T1)).toEqual({
      status: "archived",
      completedAt: expected,
      archivedAt: T1,
      updatedAt: T1,
    });
  });

  test.each([
    [null, "active"],
    ["", "active"],
    [T0, "completed"],
  ])("completedAt %j restores to %s", (completedAt, status) => {
    expect(restoredStatus({ completedAt })).toBe(status);
  });
});

describe("toggleCompletion", () => {
  test.each([
    ["active", "completed", T1],
    ["completed", "active", null],
    ["archived", "completed", T1],
  ] as const)("a %s note becomes %s", async (from, to, completedAt) => {
    const note = await noteWith(null, from);
    await toggleCompletion(session, note, T1);
    expect(await read(note)).toMatchObject({ status: to, completedAt, archivedAt: null, updatedAt: T1 });
  });

  test("goes by the status the caller holds, without reading the row", async () => {
    const note = await session.createNote(null, "N");
    await toggleCompletion(session, note, T1);
    await toggleCompletion(session, note, T2);
    expect(await read(note)).toMatchObject({ status: "completed", completedAt: T2 });

    const fresh = (await read(note)) ?? note;
    await toggleCompletion(session, fresh, T3);
    expect(await read(note)).toMatchObject({ status: "active", completedAt: null, updatedAt: T3 });
  });
});

describe("archiveNote", () => {
  test("archives a project with details of every status, all at one time t", async () => {
    const project = await noteWith(null, "active");
    const active = await noteWith(project.id, "active");
    const completed = await noteWith(project.id, "completed");
    const archived = await noteWith(project.id, "archived");

    const result = await archiveNote(session, project.id, T1);

    expect(result).toEqual({
      ...project,
      status: "archived",
      completedAt: T1,
      archivedAt: T1,
      updatedAt: T1,
    });
    expect(await read(project)).toEqual(result);
    for (const [detail, completedAt] of [
      [active, T1],
      [completed, T0],
      [archived, T0],
    ] as const) {
      expect(await read(detail)).toMatchObject({
        status: "archived",
        completedAt,
        archivedAt: T1,
        updatedAt: T1,
      });
    }
  });

  test("archiving a detail leaves its project and siblings untouched", async () => {
    const project = await noteWith(null, "active");
    const detail = await noteWith(project.id, "completed");
    const sibling = await noteWith(project.id, "active");
    await archiveNote(session, detail.id, T1);
    expect(await read(detail)).toMatchObject({ status: "archived", completedAt: T0, archivedAt: T1 });
    expect(await read(project)).toEqual(project);
    expect(await read(sibling)).toEqual(sibling);
  });

  test("an unknown id: archiveNote gives null, and neither it nor restoreNote writes", async () => {
    await noteWith(null, "active");
    const before = await snapshot();
    expect(await archiveNote(session, UNKNOWN, T1)).toBeNull();
    await restoreNote(session, UNKNOWN, T1);
    expect(await snapshot()).toEqual(before);
  });
});

describe("restoreNote", () => {
  test.each([
    ["an active note comes back completed: archiving completed it", "active", T1, "completed"],
    ["a completed note keeps its first completion time", "completed", T0, "completed"],
  ] as const)("%s", async (_, status, completedAt, restored) => {
    const note = await noteWith(null, status);
    await archiveNote(session, note.id, T1);
    await restoreNote(session, note.id, T2);
    expect(await read(note)).toMatchObject({
      status: restored,
      completedAt,
      archivedAt: null,
      updatedAt: T2,
    });
  });

  test("a detail whose project is archived stays archived, with ParentArchivedError", async () => {
    const project = await noteWith(null, "active");
    const detail = await noteWith(project.id, "active");
    await archiveNote(session, project.id, T1);
    const before = await snapshot();

    const failure = await restoreNote(session, detail.id, T2).catch((error: unknown) => error);

    expect(failure).toBeInstanceOf(ParentArchivedError);
    expect(failure).toMatchObject({
      name: "ParentArchivedError",
      message: "Najpierw przywróć projekt nadrzędny.",
    });
    expect(await snapshot()).toEqual(before);
    // The connection is out of the rolled-back transaction and restoring the project works.
    await restoreNote(session, project.id, T2);
    expect(await read(detail)).toMatchObject({ status: "completed", archivedAt: null, updatedAt: T2 });
  });

  test("a detail of an active project is restored alone", async () => {
    const project = await noteWith(null, "active");
    const detail = await noteWith(project.id, "archived");
    await restoreNote(session, detail.id, T1);
    expect(await read(detail)).toMatchObject({
      status: "completed",
      completedAt: T0,
      archivedAt: null,
      updatedAt: T1,
    });
    expect(await read(project)).toEqual(project);
  });

  test("a project brings back every detail, also those archived on their own, and writes them all", async () => {
    const project = await noteWith(null, "archived");
    const archivedAlone = await noteWith(project.id, "archived");
    const active = await noteWith(project.id, "active");
    const completed = await noteWith(project.id, "completed");

    await restoreNote(session, project.id, T2);

    for (const [note, status] of [
      [project, "completed"],
      [archivedAlone, "completed"],
      [active, "active"],
      [completed, "completed"],
    ] as const) {
      expect(await read(note)).toMatchObject({
        status,
        completedAt: note.completedAt,
        archivedAt: null,
        updatedAt: T2,
      });
    }
  });
});
