// axe-core's audit of the page as it is drawn now: every rule it has (WCAG 2.x A and AA, and best
// practice), each violation named by its rule, its impact and the elements it found.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";

import type { AxeResults, RunOptions } from "axe-core";
import type { Page } from "playwright-core";

const AXE_SOURCE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
let axeSource: Promise<string> | undefined;

/**
 * One line per violated rule: "rule (impact): element, element". An accessible page gives none.
 * `rules` limits the audit to those rules; all of them run otherwise.
 */
export async function axeViolations(page: Page, rules?: string[]): Promise<string[]> {
  axeSource ??= readFile(AXE_SOURCE, "utf8");
  // Evaluated rather than added as a script tag, so the page's own content policy stays as it is.
  await page.evaluate(await axeSource);
  const violations = await page.evaluate(async (only) => {
    type Run = (context: Document, options: RunOptions) => Promise<AxeResults>;
    const axe = (window as unknown as { axe: { run: Run } }).axe;
    const options: RunOptions = only === undefined ? {} : { runOnly: { type: "rule", values: only } };
    const results = await axe.run(document, options);
    return results.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact ?? "unknown",
      targets: violation.nodes.map((node) => node.target.join(" ")),
    }));
  }, rules);
  return violations.map(({ id, impact, targets }) => `${id} (${impact}): ${targets.join(", ")}`);
}
