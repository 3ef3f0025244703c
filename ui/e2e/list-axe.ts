// The axe-core audit of a list as drawn: the rules of WCAG 2.1 A and AA and axe's best practice, run
// in the page over the list's own element. What belongs to the page as a whole (landmarks, the one
// main heading) is audited with the page's other states.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";

import type axe from "axe-core";
import type { Page } from "playwright-core";

const axeSource = readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** Rules about the whole page, which no list can pass or fail on its own. */
const PAGE_RULES = ["region", "landmark-one-main", "page-has-heading-one", "bypass"];

/** Each violation as "rule (impact): where", so a failure says what to mend. */
export async function listViolations(page: Page, selector: string): Promise<string[]> {
  await page.locator(selector).first().waitFor();
  // Evaluated as the test's own script, which the page's content policy does not stop.
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(await axeSource);
  const results = await page.evaluate(
    async ({ selector, pageRules }) => {
      const { axe: audit } = window as unknown as { axe: typeof axe };
      return audit.run(
        { include: [selector] },
        {
          runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
          rules: Object.fromEntries(pageRules.map((rule) => [rule, { enabled: false }])),
        },
      );
    },
    { selector, pageRules: PAGE_RULES },
  );
  // Rules that passed: the audit found the list and looked at it.
  if (results.passes.length === 0) throw new Error(`axe checked nothing in ${selector}`);
  return results.violations.flatMap((violation) =>
    violation.nodes.map((node) => `${violation.id} (${violation.impact ?? "?"}): ${node.target.join(" ")}`),
  );
}
