// Fuzzing of the exchange file's road into the database: any text as the file's content, and
// Kelvo-shaped documents whose members hold anything (wrong types, huge numbers, lone surrogates,
// deep nesting), parsed and merged into the real host's scratch database. Either the parse or the
// merge fails and the database is as it was, or the merge succeeds, counts each note once and
// leaves the database whole. Property-based (fast-check) rather than byte mutation: structured
// documents reach the merge, where mutated bytes would mostly stop at the JSON parser.
// Run by scripts/fuzz with KELVO_FUZZ_SECONDS as its time budget; not part of the page suite.
import fc from "fast-check";
import { beforeAll, expect, test } from "vitest";

import { clearDatabase, rawExecute, rawSelect, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { NoteRepository } from "./note-repository";
import { parseExchangeFile } from "./parse-exchange-file";

installTestHost();

const SECONDS = Number(process.env.KELVO_FUZZ_SECONDS ?? "60");
const PROJECT = "10000000-0000-4000-8000-000000000001";
const DETAIL = "20000000-0000-4000-8000-000000000001";
const IDS = [PROJECT, "10000000-0000-4000-8000-000000000002", DETAIL];
const TIME = "2031-01-02T10:00:00.000Z";
const TIMES = ["2031-01-01T10:00:00.000Z", TIME, "2031-01-03T10:00:00.000Z"];

/** Arrays nested `depth` deep, as text. */
const nestedText = (depth: number) => "[".repeat(depth) + "]".repeat(depth);

/** Stands for arrays nested that deep: put into the text after JSON.stringify, which recurses. */
const DEEP = "kelvo-fuzz-nested";
const withDeepValues = (text: string) =>
  text.replace(new RegExp(`\\{"${DEEP}":(\\d+)\\}`, "g"), (_, depth: string) => nestedText(Number(depth)));

/** Mostly a plausible value for a member, sometimes anything at all. */
function member<T>(plausible: fc.Arbitrary<T>): fc.Arbitrary<unknown> {
  return fc.oneof(
    { weight: 4, arbitrary: plausible },
    { weight: 1, arbitrary: fc.jsonValue({ maxDepth: 3 }) },
    { weight: 1, arbitrary: fc.string({ unit: "binary" }) },
    { weight: 1, arbitrary: fc.constantFrom(1e308, -0, 2 ** 63, Number.MAX_SAFE_INTEGER + 2) },
    {
      weight: 1,
      arbitrary: fc.integer({ min: 1, max: 20_000 }).map((depth) => ({ [DEEP]: depth })),
    },
  );
}

const noteArbitrary = fc.record(
  {
    id: member(fc.constantFrom(...IDS)),
    parentId: member(fc.constantFrom(null, ...IDS)),
    title: member(fc.string()),
    body: member(fc.string({ unit: "grapheme" })),
    sortOrder: member(fc.integer({ min: -5, max: 5 })),
    status: member(fc.constantFrom("active", "completed", "archived")),
    createdAt: member(fc.constantFrom(...TIMES)),
    updatedAt: member(fc.constantFrom(...TIMES)),
    completedAt: member(fc.constantFrom(null, ...TIMES)),
    archivedAt: member(fc.constantFrom(null, ...TIMES)),
  },
  { requiredKeys: ["id", "title", "updatedAt"] },
);

const documentText = fc.oneof(
  { weight: 1, arbitrary: fc.string({ unit: "binary" }) },
  { weight: 1, arbitrary: fc.json({ maxDepth: 4 }) },
  { weight: 1, arbitrary: fc.integer({ min: 1, max: 20_000 }).map(nestedText) },
  {
    weight: 6,
    arbitrary: fc
      .record({
        app: member(fc.constant("Kelvo")),
        schemaVersion: member(fc.constant(1)),
        notes: fc.array(noteArbitrary, { maxLength: 6 }),
        tombstones: fc.array(
          fc.record({
            noteId: member(fc.constantFrom(...IDS)),
            deletedAt: member(fc.constantFrom(...TIMES)),
          }),
          { maxLength: 3 },
        ),
      })
      .map((document) => withDeepValues(JSON.stringify(document))),
  },
);

let repo: NoteRepository;

beforeAll(async () => {
  await clearDatabase();
  repo = new NoteRepository();
  // A local project and detail, so that merges meet existing notes too.
  for (const [id, parent] of [
    [PROJECT, null],
    [DETAIL, PROJECT],
  ] as const) {
    await rawExecute(
      "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) VALUES (?, ?, 't', '', 1, 'active', ?, ?)",
      [id, parent, TIME, TIME],
    );
  }
});

test(
  "any exchange file merges whole or changes nothing",
  async () => {
    await fc.assert(
      fc.asyncProperty(documentText, async (text) => {
        const before = await snapshot();
        let notes: number;
        let summary;
        try {
          const data = parseExchangeFile(text);
          notes = data.notes.length;
          summary = await repo.mergeSyncData(data);
        } catch {
          expect(await snapshot()).toEqual(before);
          return;
        }
        expect(summary.added + summary.updated + summary.skipped).toBe(notes);
        expect(await rawSelect("PRAGMA integrity_check")).toEqual([{ integrity_check: "ok" }]);
      }),
      { interruptAfterTimeLimit: SECONDS * 1000, numRuns: Number.MAX_SAFE_INTEGER },
    );
  },
  (SECONDS + 60) * 1000,
);
