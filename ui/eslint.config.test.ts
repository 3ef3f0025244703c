// The layer rule must keep failing wrong imports: a broken resolver or a mistyped zone would otherwise
// let every import pass without a word.
import { ESLint } from "eslint";
import { describe, expect, test } from "vitest";

// Only the layer rule runs, so the texts are parsed without building the type-checked program.
const eslint = new ESLint({
  cwd: import.meta.dirname,
  ruleFilter: ({ ruleId }) => ruleId === "import-x/no-restricted-paths",
  overrideConfig: { languageOptions: { parserOptions: { project: null } } },
});

/** The layer rule's messages for `source` as if it were the text of `file`. */
async function layerErrors(file: string, source: string): Promise<string[]> {
  const [result] = await eslint.lintText(`${source}\nexport const used = imported;\n`, { filePath: file });
  return (result?.messages ?? []).map((message) => `${message.ruleId}: ${message.message}`);
}

describe("the layer rule", () => {
  test.each([
    ["store imports a feature", "src/store/records.ts", "../features/projects/projects-view", "ProjectsView"],
    ["lib imports the store", "src/lib/call-host.ts", "../store/records", "isProject"],
    [
      "a control imports a feature",
      "src/controls/back-button.tsx",
      "../features/archive/kind-line",
      "kindLine",
    ],
    ["a feature imports another", "src/features/archive/kind-line.ts", "../editor/autosaver", "Autosaver"],
    ["a feature imports app", "src/features/editor/autosaver.ts", "../../app/view-state", "START_VIEW"],
    ["the test kit imports a feature", "testing/dom.ts", "../src/features/editor/autosaver", "Autosaver"],
  ])("fails when %s", async (_case, file, target, name) => {
    const errors = await layerErrors(file, `import { ${name} as imported } from "${target}";`);
    expect(errors).toEqual([expect.stringMatching(/^import-x\/no-restricted-paths: Unexpected path/)]);
  });

  test("lets a feature import its own files, the controls, the store and lib", async () => {
    const source = [
      'import { ArchiveItem } from "./archive-item";',
      'import { BackButton } from "../../controls/back-button";',
      'import { isProject } from "../../store/records";',
      'import { callHost } from "../../lib/call-host";',
      "const imported = [ArchiveItem, BackButton, isProject, callHost];",
    ].join("\n");
    expect(await layerErrors("src/features/archive/kind-line.ts", source)).toEqual([]);
  });
});
