// Fuzzing of the exchange file's road into the database: any text as the file's content, and
// Kelvo-shaped documents of records as an export writes them, placed anywhere among a few notes, and
// of records whose members hold anything (wrong types, huge numbers, lone surrogates, deep nesting),
// written to a file and merged by the real host into its scratch database, as the import does.
// Either the merge fails, changing nothing, where a whole-text JSON.parse fails too (or the text
// holds what only the host's parser refuses: half a surrogate pair, a number past the doubles), or
// it succeeds, counts each note once (taken or refused) and leaves the database whole: every note a
// project or a detail of one, each column of the kind an export writes. Property-based (fast-check) rather than byte mutation:
// structured documents reach the merge, where mutated bytes would mostly stop at the JSON parser.
// Run by scripts/fuzz with KELVO_FUZZ_SECONDS as its time budget; not part of the page suite.
import fc from "fast-check";
import { beforeAll, expect, test } from "vitest";

import { installExchangeFiles, refusedByHostParser, type SyncData } from "../../testing/exchange-files";
import { clearDatabase, rawExecute, rawSelect, snapshot } from "../../testing/store-fixtures";
import { installTestHost } from "../../testing/install-test-host";
import { NoteRepository } from "./note-repository";

const files = installExchangeFiles(installTestHost());

const SECONDS = Number(process.env.KELVO_FUZZ_SECONDS ?? "60");
const PROJECT = "10000000-0000-4000-8000-000000000001";
const DETAIL = "20000000-0000-4000-8000-000000000001";
const IDS = [PROJECT, "10000000-0000-4000-8000-000000000002", DETAIL, "30000000-0000-4000-8000-000000000001"];
// Past for any clock the fuzzing meets, but for the last, which is always far ahead.
const TIME = "2021-01-02T10:00:00.000Z";
const TIMES = ["2021-01-01T10:00:00.000Z", TIME, "2021-01-03T10:00:00.000Z", "9999-01-01T00:00:00.000Z"];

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

/** The members of a note as an export writes them. */
const exportedNote = {
  id: fc.constantFrom(...IDS),
  parentId: fc.constantFrom(null, ...IDS),
  title: fc.string(),
  body: fc.string({ unit: "grapheme" }),
  sortOrder: fc.integer({ min: -5, max: 5 }),
  status: fc.constantFrom("active", "completed", "archived"),
  createdAt: fc.constantFrom(...TIMES),
  updatedAt: fc.constantFrom(...TIMES),
  completedAt: fc.constantFrom(null, ...TIMES),
  archivedAt: fc.constantFrom(null, ...TIMES),
};
const exportedTombstone = { noteId: fc.constantFrom(...IDS), deletedAt: fc.constantFrom(...TIMES) };

/** Each member mostly plausible, sometimes anything at all. */
const fuzzed = (members: Record<string, fc.Arbitrary<unknown>>) =>
  Object.fromEntries(Object.entries(members).map(([key, plausible]) => [key, member(plausible)]));

// Records of the kinds an export writes reach the merge's rules; fuzzed ones are nearly all refused.
const noteArbitrary = fc.oneof(
  fc.record(exportedNote),
  fc.record(fuzzed(exportedNote), { requiredKeys: ["id", "title", "updatedAt"] }),
);
const tombstoneArbitrary = fc.oneof(fc.record(exportedTombstone), fc.record(fuzzed(exportedTombstone)));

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
        tombstones: fc.array(tombstoneArbitrary, { maxLength: 3 }),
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

/** Notes that no view shows, or with a column of a kind an export never writes. */
const STRAY_NOTES = `SELECT child.id FROM notes child LEFT JOIN notes parent ON parent.id = child.parent_id
  WHERE (child.parent_id IS NOT NULL AND (parent.id IS NULL OR parent.parent_id IS NOT NULL))
    OR typeof(child.title) <> 'text' OR typeof(child.body) <> 'text' OR typeof(child.sort_order) <> 'integer'
    OR length(child.id) <> 36 OR length(child.created_at) <> 24 OR length(child.updated_at) <> 24
    OR length(coalesce(child.completed_at, child.created_at)) <> 24
    OR length(coalesce(child.archived_at, child.created_at)) <> 24`;

/** The two arrays of a Kelvo exchange file as a whole-text parse reads them; null for any other text. */
function parsedWhole(text: string): (SyncData & { document: unknown }) | null {
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof document !== "object" || document === null || Array.isArray(document)) return null;
  const { app, schemaVersion, notes, tombstones } = document as Record<string, unknown>;
  if (app !== "Kelvo" || schemaVersion !== 1 || !Array.isArray(notes) || !Array.isArray(tombstones)) {
    return null;
  }
  return { document, notes: notes as unknown[], tombstones: tombstones as unknown[] };
}

const ID = /^[\da-f]{8}-[\da-f]{4}-[\da-f]{4}-[\da-f]{4}-[\da-f]{12}$/;
const DAY_MS = 24 * 60 * 60 * 1000;

/** A time as an export writes it (a day the calendar has), no later than `latest`. */
const isTakenTime = (time: unknown, latest: string) =>
  typeof time === "string" &&
  /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/.test(time) &&
  !Number.isNaN(Date.parse(time)) &&
  new Date(time).toISOString() === time &&
  time <= latest;

/** Whether the merge takes the element as a deletion record. */
function isTakenTombstone(element: unknown, latest: string): boolean {
  if (typeof element !== "object" || element === null || Array.isArray(element)) return false;
  const { noteId, deletedAt } = element as Record<string, unknown>;
  return typeof noteId === "string" && ID.test(noteId) && isTakenTime(deletedAt, latest);
}

test(
  "any exchange file merges whole or fails changing nothing, counting each note once, and leaves no stray note",
  async () => {
    await fc.assert(
      fc.asyncProperty(documentText, async (text) => {
        // What the host reads: the text as UTF-8, lone surrogate halves replaced.
        const bytes = Buffer.from(text, "utf8");
        const data = parsedWhole(bytes.toString("utf8"));
        const before = await snapshot();
        let summary;
        try {
          summary = await files.mergeText(bytes, repo);
        } catch {
          expect(data === null || refusedByHostParser(data.document) !== null).toBe(true);
          expect(await snapshot()).toEqual(before);
          return;
        }
        expect(data).not.toBeNull();
        if (data === null) return;
        // Deletion records count nowhere but among the refused ones.
        const latest = new Date(Date.now() + DAY_MS).toISOString();
        const refusedTombstones = data.tombstones.filter(
          (tombstone) => !isTakenTombstone(tombstone, latest),
        ).length;
        expect(summary.added + summary.updated + summary.skipped + summary.refused - refusedTombstones).toBe(
          data.notes.length,
        );
        expect(await rawSelect(STRAY_NOTES)).toEqual([]);
        expect(await rawSelect("PRAGMA integrity_check")).toEqual([{ integrity_check: "ok" }]);
      }),
      { interruptAfterTimeLimit: SECONDS * 1000, numRuns: Number.MAX_SAFE_INTEGER },
    );
  },
  (SECONDS + 60) * 1000,
);
