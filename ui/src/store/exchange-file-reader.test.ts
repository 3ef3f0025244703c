// The reader of an exchange file in parts against the one answer a whole-text JSON.parse gives:
// the same elements of both arrays, or a failure of the same kind, wherever the parts are cut (in
// the middle of a key, an escape, a number or a Polish letter's surrogate pair included).
import fc from "fast-check";
import { describe, expect, test } from "vitest";

import { DAMAGED_FILE, ExchangeFileReader, UNSUPPORTED_FILE } from "./exchange-file-reader";

type Outcome = { notes: unknown[]; tombstones: unknown[] } | { failure: string };

/** What the reader makes of `text` handed over in parts cut at `cuts`. */
function readInParts(text: string, cuts: readonly number[]): Outcome {
  const notes: unknown[] = [];
  const tombstones: unknown[] = [];
  const reader = new ExchangeFileReader({
    note: (element) => notes.push(element),
    tombstone: (element) => tombstones.push(element),
  });
  try {
    let from = 0;
    for (const cut of [...cuts].sort((a, b) => a - b)) {
      reader.write(text.slice(from, cut));
      from = cut;
    }
    reader.write(text.slice(from));
    reader.end();
    return { notes, tombstones };
  } catch (failure) {
    return { failure: failure instanceof SyntaxError ? "SyntaxError" : String((failure as Error).message) };
  }
}

/** What a whole-text parse makes of it, by the same rules. */
function readWhole(text: string): Outcome {
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    return { failure: "SyntaxError" };
  }
  if (typeof document !== "object" || document === null || Array.isArray(document)) {
    return { failure: UNSUPPORTED_FILE };
  }
  const { app, schemaVersion, notes, tombstones } = document as Record<string, unknown>;
  if (app !== "Kelvo" || schemaVersion !== 1) return { failure: UNSUPPORTED_FILE };
  if (!Array.isArray(notes) || !Array.isArray(tombstones)) return { failure: DAMAGED_FILE };
  return { notes, tombstones };
}

const every = (text: string) => Array.from({ length: text.length + 1 }, (_, at) => [at]);

describe("the exchange file read in parts", () => {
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
  ])("%s: as a whole-text parse, wherever one part is cut", (_, text) => {
    const whole = readWhole(text);
    for (const cut of every(text)) expect(readInParts(text, cut), `cut at ${cut[0]}`).toStrictEqual(whole);
  });

  test("an element nested thousands deep is read whole", () => {
    const text = `{"app":"Kelvo","schemaVersion":1,"notes":[${"[".repeat(5000)}${"]".repeat(5000)}],"tombstones":[]}`;
    // Measured by hand: neither the matcher's walk nor JSON.stringify reaches that deep.
    const depthOf = (outcome: Outcome) => {
      let value = "notes" in outcome ? outcome.notes[0] : undefined;
      let depth = 0;
      for (; Array.isArray(value); depth++) value = value[0] as unknown;
      return depth;
    };
    for (const cut of [45, 2000, 5044, 9000]) expect(depthOf(readInParts(text, [cut]))).toBe(5000);
  });

  test("a member named for an array twice is refused, since its first elements are handed on already", () => {
    const text = '{"app":"Kelvo","schemaVersion":1,"notes":[1],"tombstones":[],"notes":[2]}';
    expect(readInParts(text, [])).toStrictEqual({ failure: DAMAGED_FILE });
  });

  test("any document of Kelvo's shape, and any JSON text, read in parts cut anywhere", () => {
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
    fc.assert(
      fc.property(text, fc.array(fc.nat(), { maxLength: 6 }), (json, cuts) => {
        const at = cuts.map((cut) => cut % (json.length + 1));
        expect(readInParts(json, at)).toStrictEqual(readWhole(json));
      }),
      { numRuns: 3000 },
    );
  });
});
