// The order of the notes is written twice: in the store's listings (note-session.ts) and in the host's
// search index (src/core/search/note_index.cc). This holds the two together, against the real host,
// on notes that tie in every key but the last.
import { expect, test } from "vitest";

import { installTestHost } from "../../testing/install-test-host";
import { openSession } from "../../testing/store-fixtures";
import type { Note } from "./records";

installTestHost();

const T0 = "2031-01-01T09:00:00.000Z";
const T1 = "2031-01-01T10:00:00.000Z";
const T2 = "2031-01-02T10:00:00.000Z";

/** A note whose title holds the searched word; active, number 1, made at T1 unless told otherwise. */
function note(id: string, parentId: string | null, fields: Partial<Note> = {}): Note {
  return {
    id,
    parentId,
    title: `remis ${id}`,
    body: "",
    sortOrder: 1,
    status: "active",
    createdAt: T1,
    updatedAt: T1,
    completedAt: null,
    archivedAt: null,
    ...fields,
  };
}

const archived = (id: string, parentId: string | null, archivedAt: string) =>
  note(id, parentId, { status: "archived", completedAt: archivedAt, archivedAt, updatedAt: archivedAt });

test("the listings and the search give the same order, ties broken by id", async () => {
  const session = await openSession();
  // Stored against the order of their ids, so that an order left to the table's scan would show.
  await session.insertNotes([
    note("p3", null),
    note("p1", null),
    note("p2", null, { status: "completed", completedAt: T1 }),
    note("p0", null, { sortOrder: 2 }),
    note("p9", null, { createdAt: T0 }),
    note("d3", "p1"),
    note("d1", "p1"),
    note("d2", "p1"),
    note("d0", "p1", { sortOrder: 2 }),
    archived("a3", null, T1),
    archived("a1", "p2", T1),
    archived("a2", null, T1),
    archived("a9", null, T0),
    archived("a0", "p1", T2),
  ]);

  // As the projects view draws them (each project followed by its details), then the archive's list.
  const listed: string[] = [];
  for (const project of await session.listProjectEntries()) {
    listed.push(project.id, ...(await session.listDetailEntries(project.id)).map(({ id }) => id));
  }
  listed.push(...(await session.listArchived()).map(({ id }) => id));
  const found = await session.searchNotes("remis", 0, 50);

  expect(listed).toEqual([
    "p9",
    "p1",
    "d1",
    "d2",
    "d3",
    "d0",
    "p2",
    "p3",
    "p0",
    "a0",
    "a1",
    "a2",
    "a3",
    "a9",
  ]);
  expect(found.items.map(({ id }) => id)).toEqual(listed);
});
