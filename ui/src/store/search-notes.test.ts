// The matching rules of search against the real host: every word in the title or body of one note,
// in any order, ignoring case and diacritics both ways; punctuation and query syntax as plain text.
import { beforeAll, describe, expect, test } from "vitest";

import { clearDatabase, openSession, setColumns } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import type { NoteSession } from "./note-session";

installTestHost();

const T1 = "2031-01-01T10:00:00.000Z";
const SQL_TEXT = `cytat "NEAR" AND * _ C:\\dane ' OR 1=1; DROP TABLE notes; --`;

let session: NoteSession;

async function titlesFound(query: string): Promise<string[]> {
  const page = await session.searchNotes(query, 0, 50);
  expect(page.items).toHaveLength(page.total);
  return page.items.map((item) => item.title.map((part) => part.text).join(""));
}

beforeAll(async () => {
  await clearDatabase();
  session = await openSession();
  const turtle = await session.createNote(null, "Żółw w ogrodzie");
  await session.updateNoteText(turtle.id, { title: "Żółw w ogrodzie", body: "Karmić rano." }, T1);
  const shopping = await session.createNote(turtle.id, "Zakupy");
  await session.updateNoteText(shopping.id, { title: "Zakupy", body: "Sałata dla ŻÓŁWIA, 50% taniej" }, T1);
  const plan = await session.createNote(null, "Plan tygodnia");
  const quote = await session.createNote(plan.id, "Notatka");
  await session.updateNoteText(quote.id, { title: "Notatka", body: SQL_TEXT }, T1);
  const letters = await session.createNote(null, "Litery");
  await session.updateNoteText(letters.id, { title: "Litery", body: "Straße Øre Łódź Ёлка abc" }, T1);
  const old = await session.createNote(null, "Stary plan");
  await session.updateNoteText(old.id, { title: "Stary plan", body: "żółw" }, T1);
  await setColumns(old.id, { status: "archived", completed_at: T1, archived_at: T1 });
});

// The sanitizer build of the host on a busy machine is several times slower than a release.
describe("matching", { timeout: 30_000 }, () => {
  test.each([
    [
      "small letters without diacritics find capitals with them",
      "zolw",
      ["Żółw w ogrodzie", "Zakupy", "Stary plan"],
    ],
    ["capitals with diacritics find small letters", "ŻÓŁW", ["Żółw w ogrodzie", "Zakupy", "Stary plan"]],
    ["part of a word is found", "ółwi", ["Zakupy"]],
    ["words split across title and body", "ZOLW rano", ["Żółw w ogrodzie"]],
    ["words in any order", "rano żółw", ["Żółw w ogrodzie"]],
    ["every word in one note, not spread over two", "ogrodzie sałata", []],
    ["several words in the body", "salata taniej dla", ["Zakupy"]],
    ["letters of other languages", "STRASSE ore lodz елка", ["Litery"]],
    ["a percent sign within a word", "50%", ["Zakupy"]],
    ["underscore is no wildcard", "a_c", []],
    ["percent is no wildcard", "a%c", []],
    ["quoted FTS operator as text", '"near"', ["Notatka"]],
    ["FTS operators as words", "NEAR AND", ["Notatka"]],
    ["SQL text as text", "' OR 1=1; DROP TABLE notes; --", ["Notatka"]],
    ["a backslash within a word", "C:\\DANE", ["Notatka"]],
    ["spaces only", "   ", []],
    ["punctuation only", `% _ * " \\ ! ?`, []],
  ])("%s: %j", async (_rule, query, titles) => {
    expect(await titlesFound(query)).toEqual(titles);
  });

  test("archived notes are marked and come after the rest", async () => {
    const page = await session.searchNotes("żółw", 0, 50);
    expect(page.items.map((item) => [item.kind, item.archived, item.projectTitle])).toEqual([
      ["project", false, null],
      ["detail", false, "Żółw w ogrodzie"],
      ["project", true, null],
    ]);
  });

  test("a query of 10,000 characters and a body of 1 MB work", async () => {
    const haystack = await session.createNote(null, "Stóg");
    await session.updateNoteText(haystack.id, { title: "Stóg", body: `${"siano ".repeat(150_000)}igła` }, T1);
    expect(await titlesFound("IGLA")).toEqual(["Stóg"]);
    expect(await titlesFound("siano ".repeat(1700).slice(0, 10_000))).toEqual(["Stóg"]);
    expect(await titlesFound("x".repeat(10_000))).toEqual([]);
  });
});

describe("the index built ahead", { timeout: 30_000 }, () => {
  test("a search right after the warm-up sees what was written meanwhile", async () => {
    const before = await session.createNote(null, "Przed rozgrzewką");
    await session.warmUpSearch();
    const during = await session.createNote(null, "Po rozgrzewce");
    await session.updateNoteText(before.id, { title: "Przed rozgrzewką", body: "zmienione po" }, T1);
    expect(await titlesFound("ROZGRZEW")).toEqual(["Przed rozgrzewką", "Po rozgrzewce"]);
    expect(await titlesFound("zmienione")).toEqual(["Przed rozgrzewką"]);
    await session.deleteWithDetails(during);
    expect(await titlesFound("rozgrzew")).toEqual(["Przed rozgrzewką"]);
  });
});
