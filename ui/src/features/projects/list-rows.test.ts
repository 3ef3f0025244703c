import { describe, expect, test } from "vitest";

import type { ListEntry } from "../../store/records";
import { listRows, panelEndKey } from "./list-rows";

const note = (id: string): ListEntry => ({ id, title: id, status: "active" });

const projects = ["a", "b", "c"].map((id) => note(id));
const details = ["b1", "b2"].map((id) => note(id));

describe("listRows", () => {
  test.each<[string, string | null, ListEntry[] | null, string[], string[]]>([
    // expanded, its details as loaded, the keys in order, and each row's project
    ["nothing expanded", null, null, ["a", "b", "c"], ["a", "b", "c"]],
    ["details not loaded yet", "b", null, ["a", "b", "c"], ["a", "b", "c"]],
    [
      "the middle project expanded",
      "b",
      details,
      ["a", "b", "b1", "b2", panelEndKey("b"), "c"],
      ["a", "b", "b", "b", "b", "c"],
    ],
    ["a project without details", "c", [], ["a", "b", "c", panelEndKey("c")], ["a", "b", "c", "c"]],
    ["the details of a project no longer listed", "x", details, ["a", "b", "c"], ["a", "b", "c"]],
  ])("%s: every row answers the same key, index and project", (_name, expanded, loaded, keys, owners) => {
    const rows = listRows(projects, expanded, loaded);
    expect(rows.count).toBe(keys.length);
    keys.forEach((key, index) => {
      expect(rows.keyAt(index)).toBe(key);
      expect(rows.at(index)?.key).toBe(key);
      expect(rows.kindAt(index)).toBe(rows.at(index)?.kind);
      expect(rows.indexOf(key)).toBe(index);
      expect(rows.projectIdAt(index)).toBe(owners[index]);
    });
    expect(rows.at(keys.length)).toBeUndefined();
    expect(rows.kindAt(keys.length)).toBeUndefined();
    expect(rows.indexOf("missing")).toBeUndefined();
  });

  test("rows carry their positions over the whole list: projects by the list, details by the panel", () => {
    const rows = listRows(projects, "b", details);
    expect(rows.at(5)).toMatchObject({ kind: "project", index: 2 });
    expect(rows.at(3)).toMatchObject({ kind: "detail", index: 1, projectPosition: 2 });
    expect(rows.at(4)).toMatchObject({ kind: "panel-end", projectId: "b" });
  });
});
