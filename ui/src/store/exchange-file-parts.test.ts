// Exchange files of several megabytes through the real host: the host's export writes the text the
// tests' whole-text writer gives, and merged into an empty database it gives back the notes it was
// written from; a file cut short, or one whose late part is broken, fails and changes nothing,
// however much of it was merged before; Polish letters cut by a part's end arrive whole.
import { mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

import { afterAll, beforeAll, beforeEach, describe, expect, test } from "vitest";

import { callHost } from "../lib/call-host";
import { installExchangeFiles } from "../../testing/exchange-files";
import { clearDatabase, openSession, rawExecute, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { buildExchangeFile, serializeExchangeFile } from "../../testing/exchange-file-text";
import { mergeExchangeFile } from "./merge-exchange-file";
import { NoteRepository } from "./note-repository";
import type { NoteSession } from "./note-session";
import type { Note, Tombstone } from "./records";

const host = installTestHost();
const files = installExchangeFiles(host);

const T1 = "2021-01-01T10:00:00.000Z";
const T2 = "2021-01-02T10:00:00.000Z";
const EXPORTED_AT = "2021-01-03T10:00:00.000Z";
const PART_BYTES = 1 << 20;
/** How the host's JSON parser says that a text is not JSON. */
const PARSE_ERROR = /parse error/;

let folder: string;
let repo: NoteRepository;
let session: NoteSession;

beforeAll(async () => {
  folder = await mkdtemp(path.join(tmpdir(), "kelvo-parts-"));
});
afterAll(async () => {
  await rm(folder, { recursive: true, force: true });
});
beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
  session = await openSession();
});

const id = (kind: number, index: number) =>
  `${kind}0000000-0000-4000-8000-${String(index).padStart(12, "0")}`;

function note(noteId: string, parentId: string | null, body: string, sortOrder = 1): Note {
  return {
    id: noteId,
    parentId,
    title: `Notatka ${noteId.slice(24)} — żółw`,
    body,
    sortOrder,
    status: "active",
    createdAt: T1,
    updatedAt: T2,
    completedAt: null,
    archivedAt: null,
  };
}

/** Projects with details, bodies of Polish letters (two bytes each) after an odd-length start. */
function manyNotes(projects: number, details: number, bodyLetters: number): Note[] {
  const notes: Note[] = [];
  for (let p = 0; p < projects; p++) {
    notes.push(note(id(1, p), null, `x${"ąęśćżźńół".repeat(bodyLetters / 9)}`, p + 1));
    for (let d = 0; d < details; d++) {
      notes.push(
        note(id(2, p * details + d), id(1, p), `${d}: Zażółć gęślą jaźń\n`.repeat(bodyLetters / 20), d + 1),
      );
    }
  }
  return notes;
}

async function chooseToWrite(file: string): Promise<void> {
  await host().queueDialogs([file]);
  await callHost("plugin:dialog|save", { options: {} });
}

/** Writes `text` as a file and merges it as the import does. */
const mergeFile = (text: string | Buffer) => files.mergeText(text, repo);

async function seed(notes: Note[], tombstones: Tombstone[] = []): Promise<void> {
  await files.mergeData({ notes, tombstones }, repo);
}

/** Has the testhost's save dialog choose `file`, then exports the database there as the menu does. */
async function exportTo(file: string): Promise<void> {
  await chooseToWrite(file);
  await repo.exclusive(() => callHost("export_exchange_file", { destination: file }));
}

/** The file's "exportedAt", the one member the host writes of its own clock. */
const exportedAtOf = (text: string) => (JSON.parse(text) as { exportedAt: string }).exportedAt;

describe("the host's export", () => {
  test("writes what the whole-text writer writes, and merged elsewhere gives the same notes", async () => {
    // Beside Polish letters, every kind of text that needs an escape.
    const escapes = {
      ...note(
        id(4, 0),
        null,
        "Pierwsza linia\nDruga\tz tabulatorem\r\nsygnał\u0007 i \u001f koniec\u2028",
        41,
      ),
      title: 'Łódź "nad" rzeką / C:\\dane',
    };
    const notes = [...manyNotes(40, 9, 4_000), escapes];
    const tombstones = [
      { noteId: id(3, 2), deletedAt: T2 },
      { noteId: id(3, 1), deletedAt: T1 },
    ];
    await seed(notes, tombstones);
    const file = path.join(folder, "export.kelvo");
    await writeFile(file, "poprzedni plik");
    await exportTo(file);

    const written = await readFile(file, "utf8");
    expect(Buffer.byteLength(written)).toBeGreaterThan(2 * PART_BYTES);
    const expected = serializeExchangeFile(
      buildExchangeFile(
        await session.listAllForSync(),
        await session.listTombstones(),
        exportedAtOf(written),
      ),
    );
    expect(written).toBe(expected);
    expect(exportedAtOf(written)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    await clearDatabase();
    await files.choose(file);
    const summary = await mergeExchangeFile(file, undefined, repo);
    expect(summary).toMatchObject({ added: notes.length, updated: 0, deleted: 0, skipped: 0, refused: 0 });
    const byId = (list: readonly Note[]) => [...list].sort((a, b) => (a.id < b.id ? -1 : 1));
    expect(byId(await session.listAllForSync())).toEqual(byId(notes));
    expect(await session.listTombstones()).toEqual([tombstones[1], tombstones[0]]);
    // Every letter came through whole, wherever a part's end cut the file.
    expect((await session.getNote(id(2, 100)))?.body).toBe(notes.find((n) => n.id === id(2, 100))?.body);
  });

  test("that fails leaves the old file as it was", async () => {
    await seed(manyNotes(2, 2, 90));
    const file = path.join(folder, "kept.kelvo");
    await writeFile(file, "poprzedni plik");
    await chooseToWrite(file);
    // The page's own transaction is open on the connection the export reads: it cannot begin its own.
    await session.runInTransaction(async () => {
      await expect(callHost("export_exchange_file", { destination: file })).rejects.toThrow(/transaction/);
    });
    expect(await readFile(file, "utf8")).toBe("poprzedni plik");
    expect(await readdir(folder)).not.toContainEqual(expect.stringMatching(/^\.kelvo-.*\.tmp$/));
  });
});

describe("a file that ends half-way changes nothing", () => {
  const notes = manyNotes(30, 9, 6_000);
  const whole = Buffer.from(
    serializeExchangeFile(
      buildExchangeFile(notes, [{ noteId: id(1, 0), deletedAt: "2021-02-01T00:00:00.000Z" }], EXPORTED_AT),
    ),
  );
  const inside = (text: string) => whole.indexOf(text);

  test.each([
    ["in the head", inside('"schemaVersion"'), PARSE_ERROR],
    ["inside a note of the first part", inside(id(2, 3)) + 10, PARSE_ERROR],
    ["between two notes of a later part", inside(`"id": "${id(2, 250)}"`) - 6, PARSE_ERROR],
    ["inside the deletion records", whole.length - 40, PARSE_ERROR],
    ["before the closing brace", whole.length - 1, PARSE_ERROR],
    ["inside a Polish letter", inside("ą") + 1, /stream did not contain valid UTF-8/],
  ])("cut %s", async (_, at, failure) => {
    expect(whole.length).toBeGreaterThan(2 * PART_BYTES);
    await seed([note(id(1, 0), null, "tu", 1), note(id(1, 1), null, "stary", 1)]);
    const before = await snapshot();
    await expect(mergeFile(whole.subarray(0, at))).rejects.toMatch(failure);
    expect(await snapshot()).toEqual(before);
  });
});

describe("a late record of a file in several parts", () => {
  const notes = manyNotes(30, 9, 6_000);
  // Its deletion record deletes a note here, of which the file carries no copy.
  const text = (last: string) => {
    const whole = serializeExchangeFile(
      buildExchangeFile(notes, [{ noteId: id(5, 0), deletedAt: "2021-02-01T00:00:00.000Z" }], EXPORTED_AT),
    );
    expect(Buffer.byteLength(whole)).toBeGreaterThan(2 * PART_BYTES);
    return whole.replace('"tombstones": [', `"tombstones": [\n    ${last},`);
  };

  test("that is not JSON fails the whole merge, the deletions and staged notes before it included", async () => {
    await seed([note(id(5, 0), null, "tu", 1)]);
    const before = await snapshot();
    await expect(mergeFile(text('{"noteId": x}'))).rejects.toMatch(PARSE_ERROR);
    expect(await snapshot()).toEqual(before);
  });

  test("of the wrong kind is refused and counted, and everything else merges", async () => {
    const summary = await mergeFile(text('{"noteId": 5, "deletedAt": "jutro"}'));
    expect(summary).toMatchObject({
      added: notes.length,
      deleted: 0,
      refused: 1,
      refusals: { badFields: 1 },
    });
  });

  test("whose write fails makes the whole merge fail, and nothing is changed", async () => {
    await seed([note(id(5, 0), null, "tu", 1)]);
    await rawExecute(
      `CREATE TRIGGER late_failure BEFORE INSERT ON notes WHEN NEW.id = '${id(2, 269)}' BEGIN SELECT RAISE(ABORT, 'late failure'); END`,
    );
    try {
      const before = await snapshot();
      await expect(mergeFile(text('{"noteId": "x", "deletedAt": "y"}'))).rejects.toMatch(/late failure/);
      expect(await snapshot()).toEqual(before);
    } finally {
      await rawExecute("DROP TRIGGER late_failure");
    }
  });
});
