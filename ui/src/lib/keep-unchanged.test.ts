import { describe, expect, test } from "vitest";

import { keepUnchanged } from "./keep-unchanged";

interface Row {
  id: string;
  title: string;
  done: boolean;
}

const a: Row = { id: "a", title: "Alfa", done: false };
const b: Row = { id: "b", title: "Beta", done: false };
const c: Row = { id: "c", title: "Gamma", done: true };
const copy = (row: Row, change: Partial<Row> = {}): Row => ({ ...row, ...change });

describe("keepUnchanged", () => {
  test("a reload equal in every field gives back the list shown, not a copy", () => {
    const shown = [a, b, c];
    expect(keepUnchanged(shown, [copy(a), copy(b), copy(c)])).toBe(shown);
  });

  test.each<[string, Row[], boolean[]]>([
    // For each row of the reload: is it the object shown before?
    ["one field changed", [copy(a), copy(b, { done: true }), copy(c)], [true, false, true]],
    ["two rows swapped", [copy(b), copy(a), copy(c)], [true, true, true]],
    ["a row removed", [copy(a), copy(c)], [true, true]],
    [
      "a row added",
      [copy(a), copy(b), copy(c), { id: "d", title: "Delta", done: false }],
      [true, true, true, false],
    ],
    [
      "a row with the id of another changed title",
      [copy(a, { title: "Alfa!" }), copy(b), copy(c)],
      [false, true, true],
    ],
  ])("%s: a new list, reusing exactly the unchanged rows", (_name, reload, reused) => {
    const shown = [a, b, c];
    const kept = keepUnchanged(shown, reload);
    expect(kept).not.toBe(shown);
    expect(kept).toEqual(reload);
    expect(kept.map((row) => shown.includes(row))).toEqual(reused);
  });
});
