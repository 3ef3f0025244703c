import { describe, expect, test } from "vitest";

import type { Note } from "./records";
import { reorderSiblings, type MoveDirection } from "./reorder-siblings";

function sibling(id: string, sortOrder: number): Note {
  return {
    id,
    parentId: null,
    title: id,
    body: "",
    sortOrder,
    status: "active",
    createdAt: "2030-01-01T00:00:00.000Z",
    updatedAt: "2030-01-01T00:00:00.000Z",
    completedAt: null,
    archivedAt: null,
  };
}

const orderOf = (notes: Note[]) => notes.map((note) => `${note.id}${note.sortOrder}`).join(" ");

describe("reorderSiblings", () => {
  const abc = [sibling("a", 1), sibling("b", 2), sibling("c", 3)];

  test.each<[string, Note[], string, MoveDirection, string]>([
    ["second up", abc, "b", "up", "b1 a2 c3"],
    ["second down", abc, "b", "down", "a1 c2 b3"],
    [
      "gaps are closed by the renumbering",
      [sibling("a", 2), sibling("b", 7), sibling("c", 9)],
      "c",
      "up",
      "a1 c2 b3",
    ],
    [
      "read in any order, sorted by number first",
      [sibling("c", 3), sibling("a", 1), sibling("b", 2)],
      "a",
      "down",
      "b1 a2 c3",
    ],
    [
      "equal numbers keep the order they were read in",
      [sibling("x", 1), sibling("y", 1), sibling("z", 1)],
      "z",
      "up",
      "x1 z2 y3",
    ],
    ["any direction other than up moves down", abc, "a", "sideways" as MoveDirection, "b1 a2 c3"],
  ])("%s", (_, siblings, id, direction, expected) => {
    expect(orderOf(reorderSiblings(siblings, id, direction))).toBe(expected);
  });

  test.each<[string, string, MoveDirection]>([
    ["first up", "a", "up"],
    ["last down", "c", "down"],
    ["a note that is not a sibling", "zz", "up"],
  ])("%s keeps the old numbers, also gaps", (_, id, direction) => {
    const gappy = [sibling("c", 9), sibling("a", 2), sibling("b", 7)];
    expect(orderOf(reorderSiblings(gappy, id, direction))).toBe("a2 b7 c9");
  });

  test("leaves the caller's list and notes untouched", () => {
    const siblings = [sibling("b", 2), sibling("a", 1)];
    reorderSiblings(siblings, "a", "down");
    expect(orderOf(siblings)).toBe("b2 a1");
  });
});
