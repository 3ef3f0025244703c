// The projects view at its benchmark size, 1,000 projects with 10 details each, in Chromium against a
// real kelvo-testhost. Prints two figures, each the median and the worst of several runs:
// - first render: from the start of the page's navigation until the 1,000 project rows are painted
//   (script start-up, opening the database, the listing, React's render, layout and paint);
// - click to refreshed list: from a click on a detail's status button until its new look is painted,
//   which happens only when the whole refresh (1,000 projects, then the expanded project's details)
//   is rendered.
//   It includes the 225 ms that tell a single click from a double click; the figure without it is
//   printed too.
import { randomUUID } from "node:crypto";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

import { expect, test } from "vitest";

import { startKelvo } from "../../ui/testing/kelvo";
import { TestHost } from "../../ui/testing/testhost";

const PROJECTS = 1_000;
const DETAILS = 10;
const RENDERS = 5;
const CLICKS = 20;
const CLICK_DELAY_MS = 225;
const DB = "sqlite:kelvo.db";
const ROWS_PER_INSERT = 100;

/** Writes the notes with the host alone, before any page exists, in one transaction. */
async function seed(dataHome: string): Promise<void> {
  const host = await TestHost.start({ dataHome });
  try {
    const now = new Date().toISOString();
    const rows: unknown[][] = [];
    for (let p = 0; p < PROJECTS; p++) {
      const id = randomUUID();
      rows.push([id, null, `Projekt ${p + 1}`, p + 1, now, now]);
      for (let d = 0; d < DETAILS; d++)
        rows.push([randomUUID(), id, `Detal ${d + 1}`, d + 1, now, now]);
    }
    await host.call("plugin:sql|execute", {
      db: DB,
      query: "BEGIN IMMEDIATE TRANSACTION",
      values: [],
    });
    for (let start = 0; start < rows.length; start += ROWS_PER_INSERT) {
      const chunk = rows.slice(start, start + ROWS_PER_INSERT);
      const query =
        "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) VALUES " +
        chunk.map(() => "(?, ?, ?, '', ?, 'active', ?, ?)").join(", ");
      await host.call("plugin:sql|execute", {
        db: DB,
        query,
        values: chunk.flat(),
      });
    }
    await host.call("plugin:sql|execute", {
      db: DB,
      query: "COMMIT",
      values: [],
    });
  } finally {
    await host.close();
  }
}

function summary(name: string, samples: number[]): string {
  const sorted = [...samples].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? NaN;
  const worst = sorted[sorted.length - 1] ?? NaN;
  return `${name}: median ${median.toFixed(1)} ms, worst ${worst.toFixed(1)} ms (${samples.length} runs)`;
}

/** Runs in the page: resolves with performance.now() once the document holds `count` project rows. */
function whenRowsRendered(count: number): Promise<number> {
  return new Promise((resolve) => {
    const check = () => {
      if (document.querySelectorAll(".project-row").length < count)
        return false;
      resolve(performance.now());
      return true;
    };
    if (check()) return;
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true });
  });
}

/** Runs in the page: clicks the first detail's status button and times until its look changes. */
function clickToRefreshed(): Promise<number> {
  const status = document.querySelector<HTMLButtonElement>(
    ".detail-row .status-button",
  );
  if (status === null) throw new Error("no detail is shown");
  const before = status.className;
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const now = document.querySelector(".detail-row .status-button");
      if (now === null || now.className === before) return;
      observer.disconnect();
      requestAnimationFrame(() =>
        setTimeout(() => resolve(performance.now() - started)),
      );
    });
    observer.observe(document.body, {
      attributes: true,
      childList: true,
      subtree: true,
    });
    const started = performance.now();
    status.click();
  });
}

test(`projects view with ${PROJECTS} projects x ${DETAILS} details`, async () => {
  const dataHome = await mkdtemp(path.join(tmpdir(), "kelvo-page-bench-"));
  try {
    const seeding = performance.now();
    await seed(dataHome);
    console.log(
      `seeded ${PROJECTS * (DETAILS + 1)} notes in ${((performance.now() - seeding) / 1000).toFixed(1)} s`,
    );

    const kelvo = await startKelvo({ dataHome });
    const { page } = kelvo;
    const renders: number[] = [];
    for (let run = 0; run < RENDERS; run++) {
      await page.reload();
      renders.push(await page.evaluate(whenRowsRendered, PROJECTS));
    }

    await page
      .locator(".row-title-button")
      .nth(PROJECTS / 2)
      .click();
    await page
      .locator(".detail-row")
      .nth(DETAILS - 1)
      .waitFor();
    const clicks: number[] = [];
    for (let run = 0; run < CLICKS; run++)
      clicks.push(await page.evaluate(clickToRefreshed));

    console.log(summary("first render of the projects view", renders));
    console.log(summary("status click to refreshed list", clicks));
    console.log(
      summary(
        `  the same without the ${CLICK_DELAY_MS} ms click delay`,
        clicks.map((ms) => ms - CLICK_DELAY_MS),
      ),
    );
    // An even number of toggles leaves the detail as it was, and every one of them reached the store.
    expect(
      await page.locator(".detail-row .status-button.is-completed").count(),
    ).toBe(0);
    expect(kelvo.pageErrors).toEqual([]);
    await kelvo.close();
  } finally {
    await rm(dataHome, { recursive: true, force: true });
  }
});
