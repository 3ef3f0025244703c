// The host's reading of an exchange file, reached through the store as the import reaches it, held to
// the one answer a whole-text JSON.parse gives: a failure of the same kind, or a merge that meets
// every element of both arrays. The elements here are of no kind an export writes, so the merge
// refuses each one and counts it; what it counts shows that it met them all, and no other.
import fc from "fast-check";
import { beforeEach, describe, expect, test } from "vitest";

import {
  DAMAGED_FILE,
  installExchangeFiles,
  refusedByHostParser,
  UNSUPPORTED_FILE,
} from "../../testing/exchange-files";
import { installTestHost } from "../../testing/install-test-host";
import { clearDatabase } from "../../testing/store-fixtures";
import type { MergeSummary } from "./merge-exchange-file";
import { NoteRepository } from "./note-repository";

const host = installTestHost();
const files = installExchangeFiles(host);

let repo: NoteRepository;

beforeEach(async () => {
  await clearDatabase();
  repo = new NoteRepository();
});

type Outcome = { refused: number } | { failure: string };

/** What the host's merge makes of a file holding `text`: how many elements it refused, or its failure. */
async function readByHost(text: string): Promise<Outcome> {
  let summary: MergeSummary;
  try {
    summary = await files.mergeText(text, repo);
  } catch (failure) {
    const message = String(failure);
    if (message === UNSUPPORTED_FILE || message === DAMAGED_FILE) return { failure: message };
    // The parser's own message: what it names, where a whole-text parse names something alike.
    for (const kind of ["surrogate", "number overflow"]) if (message.includes(kind)) return { failure: kind };
    return { failure: /parse error/.test(message) ? "SyntaxError" : message };
  }
  expect(summary.refusals.badFields).toBe(summary.refused);
  return { refused: summary.refused };
}

/**
 * What a whole-text parse makes of it, by the same rules; what only the host's parser refuses
 * (refusedByHostParser) fails the whole file there, before its kind is looked at.
 */
function readWhole(text: string): Outcome {
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    return { failure: "SyntaxError" };
  }
  const refused = refusedByHostParser(document);
  if (refused !== null) return { failure: refused };
  if (typeof document !== "object" || document === null || Array.isArray(document)) {
    return { failure: UNSUPPORTED_FILE };
  }
  const { app, schemaVersion, notes, tombstones } = document as Record<string, unknown>;
  if (app !== "Kelvo" || schemaVersion !== 1) return { failure: UNSUPPORTED_FILE };
  if (!Array.isArray(notes) || !Array.isArray(tombstones)) return { failure: DAMAGED_FILE };
  return { refused: notes.length + tombstones.length };
}

/**
 * Holds the host's reading of `text` to the whole-text parse's. Of a text that is not JSON, the host's
 * parser names the first fault it meets, reading from the start: that may be a number beyond a
 * double's range or half a surrogate pair ahead of the fault JSON.parse names.
 */
async function expectReadAsWhole(text: string): Promise<void> {
  const byHost = await readByHost(text);
  const whole = readWhole(text);
  const notJson = (outcome: Outcome) =>
    "failure" in outcome && ["SyntaxError", "surrogate", "number overflow"].includes(outcome.failure);
  if ("failure" in whole && whole.failure === "SyntaxError" && notJson(byHost)) return;
  expect(byHost).toStrictEqual(whole);
}

describe("the exchange file as the host reads it", () => {
  const document = (members: Record<string, unknown>) =>
    JSON.stringify({ app: "Kelvo", schemaVersion: 1, notes: [], tombstones: [], ...members });

  test.each([
    [
      "a whole file",
      '{"app":"Kelvo","schemaVersion":1,"notes":[{"title":"Zażółć 😀 \\"gęślą\\" \\u0105"},2],"tombstones":[[]]}',
    ],
    [
      "members in another order, with spaces",
      ' {\n "tombstones" : [ ] ,\t"notes":[ null , "x\\\\" ],"app":"Kelvo","schemaVersion":1.0}\r\n',
    ],
    ["escaped keys", '{"\\u0061pp":"Kelvo","schemaVersion":1e0,"n\\u006ftes":[],"tombstones":[-1.5e3]}'],
    [
      "other members of any kind",
      '{"x":{"notes":[1]},"app":"Kelvo","y":[[],{}],"schemaVersion":1,"notes":[],"tombstones":[],"z":true}',
    ],
    ["cut short in an element", '{"app":"Kelvo","schemaVersion":1,"notes":[{"title":"Zaż'],
    ["cut short after an element", '{"app":"Kelvo","schemaVersion":1,"notes":[{"a":1},'],
    ["cut short before the closing brace", '{"app":"Kelvo","schemaVersion":1,"notes":[],"tombstones":[]'],
    ["a byte-order mark", '\uFEFF{"app":"Kelvo","schemaVersion":1,"notes":[],"tombstones":[]}'],
    ["a trailing comma in an array", '{"app":"Kelvo","schemaVersion":1,"notes":[1,],"tombstones":[]}'],
    ["a trailing comma in the object", '{"app":"Kelvo","schemaVersion":1,"notes":[],"tombstones":[],}'],
    ["a missing comma", '{"app":"Kelvo" "schemaVersion":1,"notes":[],"tombstones":[]}'],
    [
      "mismatched brackets in an element",
      '{"app":"Kelvo","schemaVersion":1,"notes":[{"a":[1}],"tombstones":[]}',
    ],
    ["a raw tab in a text", '{"app":"Kelvo","schemaVersion":1,"notes":["a\tb"],"tombstones":[]}'],
    ["a bad number", '{"app":"Kelvo","schemaVersion":01,"notes":[],"tombstones":[]}'],
    ["text after the document", '{"app":"Kelvo","schemaVersion":1,"notes":[],"tombstones":[]} x'],
    ["a second document", '{"app":"Kelvo","schemaVersion":1,"notes":[],"tombstones":[]}{}'],
    ["another kind of file", '{"app":"kelvo","schemaVersion":1,"notes":[],"tombstones":[]}'],
    ["the version as text", '{"app":"Kelvo","schemaVersion":"1","notes":[],"tombstones":[]}'],
    ["no tombstones", '{"app":"Kelvo","schemaVersion":1,"notes":[]}'],
    ["notes not an array", '{"app":"Kelvo","schemaVersion":1,"notes":{"a":{}},"tombstones":[]}'],
    ["a root that is an array", '[{"app":"Kelvo"}]'],
    ["a root that is a number", " 5 "],
    ["nothing", ""],
    ["another kind of file, by name", document({ app: "Notes" })],
    ["no app member", JSON.stringify({ schemaVersion: 1, notes: [], tombstones: [] })],
    ["a later version", document({ schemaVersion: 2 })],
    ["a top-level null", "null"],
    ["no notes", JSON.stringify({ app: "Kelvo", schemaVersion: 1, tombstones: [] })],
    ["tombstones as an object", document({ tombstones: {} })],
    ["notes as null", document({ notes: null })],
    [
      "the version written as 1.0, other members, elements of any kind",
      document({ appVersion: 7, extra: true, notes: [1, "x"] }).replace(
        '"schemaVersion":1',
        '"schemaVersion":1.0',
      ),
    ],
  ])("%s: as a whole-text parse", async (_, text) => {
    await expectReadAsWhole(text);
  });

  test("an element nested thousands deep is read whole", async () => {
    const text = `{"app":"Kelvo","schemaVersion":1,"notes":[${"[".repeat(5000)}${"]".repeat(5000)}],"tombstones":[]}`;
    expect(await readByHost(text)).toStrictEqual({ refused: 1 });
  });

  test("a member named for an array twice is refused, since its first elements are taken already", async () => {
    const text = '{"app":"Kelvo","schemaVersion":1,"notes":[1],"tombstones":[],"notes":[2]}';
    expect(await readByHost(text)).toStrictEqual({ failure: DAMAGED_FILE });
  });

  test("any document of Kelvo's shape, and any JSON text", { timeout: 300_000 }, async () => {
    const element = fc.jsonValue({ maxDepth: 3 });
    const document = fc.record(
      {
        app: fc.oneof(fc.constant("Kelvo"), fc.jsonValue({ maxDepth: 1 })),
        schemaVersion: fc.oneof(fc.constant(1), fc.jsonValue({ maxDepth: 1 })),
        notes: fc.oneof({ weight: 5, arbitrary: fc.array(element) }, fc.jsonValue({ maxDepth: 2 })),
        tombstones: fc.oneof({ weight: 5, arbitrary: fc.array(element) }, fc.jsonValue({ maxDepth: 2 })),
        other: fc.jsonValue({ maxDepth: 2 }),
      },
      { requiredKeys: [] },
    );
    const text = fc.oneof(
      document.chain((value) =>
        fc.constantFrom(
          JSON.stringify(value),
          JSON.stringify(value, null, 2),
          JSON.stringify(value, null, "\t"),
        ),
      ),
      // Broken documents: cut short, or a character changed.
      fc
        .tuple(
          document.map((value) => JSON.stringify(value)),
          fc.nat(),
          fc.constantFrom("", ",", "]", "}", '"', "\\", "x"),
        )
        .map(
          ([json, at, insert]) =>
            json.slice(0, at % (json.length + 1)) + insert + json.slice((at % (json.length + 1)) + 1),
        ),
      fc.json(),
      fc.string({ unit: "grapheme" }),
    );
    await fc.assert(
      fc.asyncProperty(text, async (json) => {
        await expectReadAsWhole(json);
      }),
      // Stopped well inside the test's own time, so that a failure found late, or shrinking slowly on
      // a slow machine, is still reported with its input and seed rather than as a timeout.
      { numRuns: 3000, plugins: [fc.interruptAfterTimeLimit(240_000)] },
    );
  });
});
