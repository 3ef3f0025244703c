// The four data-transfer flows of the menu, from the click to the file on disk and back into another
// installation, with scripted dialog answers.
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

import { describe, expect, onTestFinished, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import type { DialogAnswer } from "../testing/testhost";

const DB = "sqlite:kelvo.db";
const PROJECT = "10000000-0000-4000-8000-000000000001";
const DETAIL = "20000000-0000-4000-8000-000000000001";
const T1 = "2021-01-01T10:00:00.000Z";
const T2 = "2021-01-02T10:00:00.000Z";

const EXCHANGE_FILTER = { name: "Plik wymiany Kelvo", extensions: ["kelvo", "json"] };
const RELOAD = "\n\nAplikacja odświeży teraz widok.";

/** A folder for the files the flows write and read, removed after the test. */
async function scratchFolder(): Promise<string> {
  const folder = await mkdtemp(path.join(tmpdir(), "kelvo-transfer-"));
  onTestFinished(() => rm(folder, { recursive: true, force: true }));
  return folder;
}

/** One project with one detail, and the tombstone of a note deleted earlier. */
async function seed(kelvo: Kelvo): Promise<void> {
  const insert =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  const run = (query: string, values: unknown[]) =>
    kelvo.host.call("plugin:sql|execute", { db: DB, query, values });
  await run(insert, [PROJECT, null, "Przeprowadzka", "", 1, "active", T1, T1, null, null]);
  await run(insert, [DETAIL, PROJECT, "Kartony", "duże\tmałe\n", 1, "completed", T1, T2, T2, null]);
  await run("INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?)", [
    "30000000-0000-4000-8000-000000000001",
    T2,
  ]);
  await kelvo.page.reload();
}

async function choose(kelvo: Kelvo, entry: string): Promise<void> {
  await kelvo.page.getByRole("button", { name: "Menu" }).click();
  await kelvo.page.getByRole("button", { name: entry }).click();
}

async function messages(kelvo: Kelvo): Promise<unknown[]> {
  const log = await kelvo.host.dialogLog();
  return log.filter((entry) => entry.name === "plugin:dialog|message").map((entry) => entry.args.message);
}

/** Marks the page so that a reload shows as the mark being gone. */
async function markPage(kelvo: Kelvo): Promise<() => Promise<boolean>> {
  await kelvo.page.evaluate(() => Reflect.set(window, "kelvoTestMark", true));
  return () => kelvo.page.evaluate(() => !Reflect.has(window, "kelvoTestMark"));
}

const projectTitles = (kelvo: Kelvo) => kelvo.page.locator(".row-title-button").allTextContents();
const detailTitles = (kelvo: Kelvo) => kelvo.page.locator(".detail-title-button").allTextContents();

const rows = async (kelvo: Kelvo) => ({
  notes: await kelvo.host.call<Record<string, unknown>[]>("plugin:sql|select", {
    db: DB,
    query: "SELECT * FROM notes ORDER BY id",
    values: [],
  }),
  tombstones: await kelvo.host.call("plugin:sql|select", {
    db: DB,
    query: "SELECT * FROM sync_tombstones ORDER BY note_id",
    values: [],
  }),
});

describe("the exchange file", () => {
  test("is written where the user chooses and merged into another installation, which then reloads", async () => {
    const folder = await scratchFolder();
    const file = path.join(folder, "nowy folder", "wymiana.kelvo");
    const source = await startKelvo({ dialogs: [file] });
    await seed(source);

    await choose(source, "Eksportuj plik wymiany");
    await expect.poll(() => messages(source)).toEqual(["Plik wymiany Kelvo został zapisany."]);
    const [save] = await source.host.dialogLog();
    expect(save?.name).toBe("plugin:dialog|save");
    expect(save?.args.options).toEqual({
      title: "Eksportuj plik wymiany Kelvo",
      defaultPath: expect.stringMatching(
        /^kelvo-wymiana-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.kelvo$/,
      ) as string,
      filters: [EXCHANGE_FILTER],
    });
    const written = await readFile(file, "utf8");
    expect(written.startsWith('{\n  "app": "Kelvo",\n  "schemaVersion": 1,')).toBe(true);
    expect(written.endsWith("\n}")).toBe(true);
    expect(written).toContain('"body": "duże\\tmałe\\n"');

    const target = await startKelvo({ dialogs: [file] });
    const reloaded = await markPage(target);
    await choose(target, "Importuj i scal dane");
    await expect
      .poll(() => messages(target))
      .toEqual([`Scalanie zakończone. Dodano: 2, zaktualizowano: 0, usunięto: 0, pominięto: 0.${RELOAD}`]);
    await expect.poll(reloaded).toBe(true);
    await expect.poll(() => projectTitles(target)).toEqual(["Przeprowadzka"]);
    expect((await target.host.dialogLog())[0]).toEqual({
      name: "plugin:dialog|open",
      args: {
        options: {
          title: "Importuj i scal plik wymiany Kelvo",
          multiple: false,
          directory: false,
          filters: [EXCHANGE_FILTER],
        },
      },
    });
    expect(await rows(target)).toEqual(await rows(source));
    await target.screenshot("exchange-file-merged");
    expect([...source.pageErrors, ...target.pageErrors]).toEqual([]);
  });

  test.each([
    ["text that is not JSON", '{"app": "Kelvo", "notes": ['],
    [
      "a file of another program",
      JSON.stringify({ app: "Notatnik", schemaVersion: 1, notes: [], tombstones: [] }),
    ],
    [
      "50 MB cut short",
      `{"app": "Kelvo", "schemaVersion": 1, "notes": [{"title": "${"x".repeat(50 * 1024 * 1024)}`,
    ],
    ["arrays nested 10,000 deep", `${"[".repeat(10_000)}${"]".repeat(10_000)}`],
    [
      "bytes that are not UTF-8",
      Buffer.from(
        '{"app": "Kelvo", "schemaVersion": 1, "notes": [], "tombstones": [], "x": "\xff"}',
        "latin1",
      ),
    ],
  ])("made of %s changes nothing and says the merge failed", { timeout: 150_000 }, async (_, contents) => {
    const file = path.join(await scratchFolder(), "uszkodzony.kelvo");
    await writeFile(file, contents);
    const kelvo = await startKelvo({ dialogs: [file] });
    await seed(kelvo);
    const before = await rows(kelvo);
    const reloaded = await markPage(kelvo);

    await choose(kelvo, "Importuj i scal dane");
    // Reading and parsing 50 MB takes seconds on a busy machine.
    await expect
      .poll(() => messages(kelvo), { timeout: 90_000 })
      .toEqual(["Nie udało się scalić danych z pliku wymiany Kelvo."]);
    expect(await rows(kelvo)).toEqual(before);
    expect(await reloaded()).toBe(false);
    // The carried message goes to the diagnostic log, never into the box.
    // The log line reaches the test by another road than the message box, sometimes after it.
    await expect.poll(() => kelvo.pageErrors).toEqual([expect.stringMatching(/^Kelvo: .+/) as string]);
  });
});

describe("an exchange file with records the merge refuses", () => {
  const NEW_PROJECT = "10000000-0000-4000-8000-000000000002";
  const record = (id: string, fields: Record<string, unknown>) => ({
    id,
    parentId: null,
    title: "Nowy projekt",
    body: "",
    sortOrder: 2,
    status: "active",
    createdAt: T2,
    updatedAt: T2,
    completedAt: null,
    archivedAt: null,
    ...fields,
  });
  const exchangeFile = (notes: unknown[]) =>
    JSON.stringify({ app: "Kelvo", schemaVersion: 1, notes, tombstones: [] });

  test.each([
    [
      "one of each fault beside a good project",
      exchangeFile([
        record(NEW_PROJECT, {}),
        // A newer copy of the local project with a status the database would refuse.
        record(PROJECT, { status: "gone" }),
        // A newer copy of the local detail as its own parent.
        record(DETAIL, { parentId: DETAIL, updatedAt: "2021-01-03T10:00:00.000Z" }),
        record("10000000-0000-4000-8000-000000000003", { updatedAt: "9999-12-31T23:59:59.999Z" }),
      ]),
      "Dodano: 1, zaktualizowano: 0, usunięto: 0, pominięto: 0. Odrzucono: 3 (błędne pola: 1, poza drzewem projektów: 1, czas z przyszłości: 1).",
      ["Przeprowadzka", "Nowy projekt"],
    ],
    [
      "a title nested 10,000 deep",
      exchangeFile([record(NEW_PROJECT, {})]).replace(
        '"title":"Nowy projekt"',
        `"title":${"[".repeat(10_000)}${"]".repeat(10_000)}`,
      ),
      "Dodano: 0, zaktualizowano: 0, usunięto: 0, pominięto: 0. Odrzucono: 1 (błędne pola: 1, poza drzewem projektów: 0, czas z przyszłości: 0).",
      ["Przeprowadzka"],
    ],
  ])("(%s) merges the rest, says what it refused and reloads", async (_, contents, counts, projects) => {
    const file = path.join(await scratchFolder(), "obcy.kelvo");
    await writeFile(file, contents);
    const kelvo = await startKelvo({ dialogs: [file] });
    await seed(kelvo);
    const before = await rows(kelvo);
    const reloaded = await markPage(kelvo);

    await choose(kelvo, "Importuj i scal dane");
    await expect.poll(() => messages(kelvo)).toEqual([`Scalanie zakończone. ${counts}${RELOAD}`]);
    await expect.poll(reloaded).toBe(true);
    await expect.poll(() => projectTitles(kelvo)).toEqual(projects);
    await kelvo.page.getByRole("button", { name: "Przeprowadzka" }).click();
    await expect.poll(() => detailTitles(kelvo)).toEqual(["Kartony"]);
    // The local notes are as they were; only the good project came in.
    const after = await rows(kelvo);
    expect(after.tombstones).toEqual(before.tombstones);
    expect(after.notes.filter((row) => row.id !== NEW_PROJECT)).toEqual(before.notes);
    expect(kelvo.pageErrors).toEqual([]);
  });
});

describe("the database copy", () => {
  test("is written where the user chooses and put in place of another database after a confirmed backup", async () => {
    const copy = path.join(await scratchFolder(), "kopia.db");
    const source = await startKelvo({ dialogs: [copy] });
    await seed(source);

    await choose(source, "Eksportuj kopię bazy");
    await expect.poll(() => messages(source)).toEqual(["Kopia bazy danych została zapisana."]);
    expect((await source.host.dialogLog())[0]?.args.options).toEqual({
      title: "Eksportuj kopię danych Kelvo",
      defaultPath: expect.stringMatching(/^kelvo-kopia-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.db$/) as string,
      filters: [{ name: "Baza SQLite Kelvo", extensions: ["db"] }],
    });
    expect((await readFile(copy)).subarray(0, 16).toString("latin1")).toBe("SQLite format 3\0");
    // The connection was closed for the copy; the page goes on and opens it again.
    await source.page.getByRole("button", { name: "Przeprowadzka" }).click();
    await expect.poll(() => detailTitles(source)).toEqual(["Kartony"]);

    const target = await startKelvo({ dialogs: [true, copy] });
    const reloaded = await markPage(target);
    await choose(target, "Importuj bazę awaryjnie");
    await expect.poll(async () => (await messages(target)).length).toBe(1);
    const log = await target.host.dialogLog();
    expect(log[0]).toEqual({
      name: "plugin:dialog|confirm",
      args: {
        message:
          "Awaryjny import bazy podmieni aktualną bazę Kelvo. Przed podmianą aplikacja wykona kopię obecnej bazy. Kontynuować?",
      },
    });
    expect(log[1]?.args.options).toEqual({
      title: "Importuj dane Kelvo",
      multiple: false,
      directory: false,
      filters: [{ name: "Baza SQLite Kelvo", extensions: ["db", "sqlite", "sqlite3"] }],
    });
    const folder = path.join(target.host.dataHome, "com.kelvo.notes");
    const [message] = await messages(target);
    expect(message).toMatch(
      new RegExp(
        `^Baza została zaimportowana\\. Kopia poprzedniej bazy została zapisana tutaj:\\n${folder}/kelvo\\.backup-\\d+\\.db${RELOAD}$`,
      ),
    );
    await expect.poll(reloaded).toBe(true);
    await expect.poll(() => projectTitles(target)).toEqual(["Przeprowadzka"]);
    const backup = String(message).split("\n")[1] ?? "";
    expect((await readFile(backup)).subarray(0, 16).toString("latin1")).toBe("SQLite format 3\0");
    await target.screenshot("database-copy-imported");
    expect([...source.pageErrors, ...target.pageErrors]).toEqual([]);
  });

  test("a file that is no Kelvo database is refused and the current one stays", async () => {
    const file = path.join(await scratchFolder(), "obcy.db");
    await writeFile(file, "to nie jest baza");
    const kelvo = await startKelvo({ dialogs: [true, file] });
    await seed(kelvo);
    await choose(kelvo, "Importuj bazę awaryjnie");
    await expect
      .poll(() => messages(kelvo))
      .toEqual([
        "Nie udało się zaimportować bazy. Aktualna baza nie została podmieniona bez kopii zapasowej.",
      ]);
    // The log line reaches the test by another road than the message box, sometimes after it.
    await expect
      .poll(() => kelvo.pageErrors)
      .toEqual(["Kelvo: Wybrany plik nie wygląda jak baza SQLite Kelvo."]);
    await kelvo.page.reload();
    await expect.poll(() => projectTitles(kelvo)).toEqual(["Przeprowadzka"]);
  });
});

describe("a file that cannot be written", () => {
  test.each([
    ["the exchange file", "Eksportuj plik wymiany", "Nie udało się wyeksportować pliku wymiany Kelvo."],
    ["the database copy", "Eksportuj kopię bazy", "Nie udało się wyeksportować kopii bazy danych."],
  ])("makes %s's export say it failed", async (_, entry, failed) => {
    // A folder where the file should go: neither command can write it.
    const kelvo = await startKelvo({ dialogs: [await scratchFolder()] });
    await seed(kelvo);
    await choose(kelvo, entry);
    await expect.poll(() => messages(kelvo)).toEqual([failed]);
    // The log line reaches the test by another road than the message box, sometimes after it.
    await expect
      .poll(() => kelvo.pageErrors)
      .toEqual([expect.stringMatching(/^Kelvo: Nie udało się zapisać .+/) as string]);
  });
});

describe("nothing happens", () => {
  test.each<[string, string, DialogAnswer[], string[]]>([
    ["the exchange export's save dialog is cancelled", "Eksportuj plik wymiany", [null], ["save"]],
    ["the save dialog answers an empty path", "Eksportuj plik wymiany", [""], ["save"]],
    ["the merge's open dialog is cancelled", "Importuj i scal dane", [null], ["open"]],
    ["the merge's open dialog answers a list", "Importuj i scal dane", [["/a.kelvo", "/b.kelvo"]], ["open"]],
    ["the copy's save dialog is cancelled", "Eksportuj kopię bazy", [null], ["save"]],
    ["the emergency import is declined", "Importuj bazę awaryjnie", [false], ["confirm"]],
    [
      "the emergency import's open dialog is cancelled",
      "Importuj bazę awaryjnie",
      [true, null],
      ["confirm", "open"],
    ],
  ])("when %s", async (_, entry, dialogs, asked) => {
    const kelvo = await startKelvo({ dialogs });
    await seed(kelvo);
    const reloaded = await markPage(kelvo);
    await choose(kelvo, entry);
    await expect
      .poll(async () => (await kelvo.host.dialogLog()).map((request) => request.name))
      .toEqual(asked.map((name) => `plugin:dialog|${name}`));
    // Give a stray box or reload the time to show before concluding there is none.
    await kelvo.page.getByRole("button", { name: "Przeprowadzka" }).click();
    await expect.poll(() => detailTitles(kelvo)).toEqual(["Kartony"]);
    expect(await messages(kelvo)).toEqual([]);
    expect(await reloaded()).toBe(false);
    expect(kelvo.pageErrors).toEqual([]);
  });
});
