// Long lists in Chromium against the real host: only the rows near the window are built, yet every
// row in sight is drawn, in its place, and numbered from the whole list, through scrolling, expanding,
// moving and a round trip to the editor by keys alone.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo } from "../testing/kelvo";
import { arrowToControl, arrowToRow, focused, tabTo } from "./keys";
import { execute, seedManyProjects } from "./project-seed";
import { scrollViewToEnd } from "./view-scroller";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const body = (page: Page) => page.getByRole("textbox", { name: "Treść detalu" });

interface SeenRow {
  number: string;
  title: string;
  top: number;
  bottom: number;
}

/** The project and detail rows at least partly in the view, top to bottom, as laid out. */
async function rowsInSight(page: Page): Promise<SeenRow[]> {
  // Rows follow a scroll on the next rendering update.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate(() => {
    const view = document.querySelector("[data-view-scroller]")?.getBoundingClientRect();
    const rows = [
      ...document.querySelectorAll<HTMLElement>(".project-row, .detail-row:not(.detail-input-row)"),
    ];
    return rows
      .map((row) => {
        const { top, bottom } = row.getBoundingClientRect();
        const number = row.querySelector(".position-badge, .detail-number")?.textContent ?? "";
        const title = row.querySelector(".row-title-button, .detail-title-button")?.textContent ?? "";
        return { number, title, top, bottom };
      })
      .filter((row) => row.bottom > (view?.top ?? 0) && row.top < (view?.bottom ?? window.innerHeight))
      .sort((a, b) => a.top - b.top);
  });
}

/**
 * Every row in sight is drawn with its text and none overlaps the one before; the numbers run on
 * without a gap: projects 1, 2, 3, and under the expanded project p its details p.1, p.2, …
 */
function expectDrawnAndNumbered(rows: SeenRow[]): void {
  expect(rows.length).toBeGreaterThan(0);
  let project = 0;
  let detail = 0;
  rows.forEach((row, index) => {
    expect(row.bottom - row.top).toBeGreaterThan(30);
    expect(row.title).not.toBe("");
    const before = rows[index - 1];
    if (before !== undefined) expect(row.top).toBeGreaterThanOrEqual(before.bottom - 0.5);
    const [p, d] = row.number.split(".").map(Number);
    if (index === 0) {
      project = p ?? 0;
      detail = d ?? 0;
    } else if (d === undefined) {
      expect(p).toBe((project += 1));
      detail = 0;
    } else {
      expect([p, d]).toEqual([project, (detail += 1)]);
    }
  });
}

const numbersOf = (rows: SeenRow[]) => rows.map((row) => row.number);
const scrollToEnd = scrollViewToEnd;

describe("a list of a few hundred projects", () => {
  test(
    "scrolled to the end, the last expanded, moved, its detail opened by keys and closed",
    { timeout: 120_000 },
    async () => {
      const kelvo = await startKelvo();
      const { page } = kelvo;
      await seedManyProjects(kelvo, 300, 5);
      await button(page, "Projekt 1").waitFor();
      expectDrawnAndNumbered(await rowsInSight(page));
      // A window's worth of rows is built, not three hundred.
      expect(await page.locator(".project-row").count()).toBeLessThan(30);

      await scrollToEnd(page);
      let rows = await rowsInSight(page);
      expectDrawnAndNumbered(rows);
      expect(numbersOf(rows).at(-1)).toBe("300");

      await page
        .locator(".project-row", { has: button(page, "Projekt 300") })
        .getByRole("button", { name: "Rozwiń projekt" })
        .click();
      await button(page, "Detal 5").waitFor();
      await scrollToEnd(page);
      rows = await rowsInSight(page);
      expectDrawnAndNumbered(rows);
      expect(numbersOf(rows).slice(-6)).toEqual(["300", "300.1", "300.2", "300.3", "300.4", "300.5"]);

      await page
        .locator(".project-row", { has: button(page, "Projekt 300") })
        .getByRole("button", { name: "Przesuń w górę" })
        .click();
      await expect
        .poll(async () => (await rowsInSight(page)).find((row) => row.title === "Projekt 300")?.number)
        .toBe("299");
      rows = await rowsInSight(page);
      expectDrawnAndNumbered(rows);
      expect(rows.map((row) => `${row.number} ${row.title}`).slice(-7)).toEqual([
        "299 Projekt 300",
        "299.1 Detal 1",
        "299.2 Detal 2",
        "299.3 Detal 3",
        "299.4 Detal 4",
        "299.5 Detal 5",
        "300 Projekt 299",
      ]);
      // The focus stayed with the moved row.
      expect(await focused(page)).toMatchObject({ name: "Przesuń w górę", row: "Projekt 300" });

      await arrowToRow(page, "Detal 3");
      await page.keyboard.press("Enter");
      const title = page.getByRole("textbox", { name: "Tytuł detalu" });
      await title.waitFor();
      expect(await title.inputValue()).toBe("Detal 3");
      await tabTo(page, "Powrót");
      await page.keyboard.press("Enter");

      await button(page, "Projekt 300").waitFor();
      rows = await rowsInSight(page);
      expectDrawnAndNumbered(rows);
      // Back near where the list was left: the moved project in sight, collapsed as on every return.
      expect(rows.map((row) => `${row.number} ${row.title}`)).toContain("299 Projekt 300");
      expect(await button(page, "Zwiń projekt").count()).toBe(0);
      expect(kelvo.pageErrors).toEqual([]);
    },
  );

  test("the focused row stays while the list scrolls away from it, and the arrows go on from it", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedManyProjects(kelvo, 300);
    await button(page, "Projekt 1").waitFor();
    await arrowToRow(page, "Projekt 2");
    await arrowToControl(page, "Przesuń w dół");
    expect(await focused(page)).toMatchObject({ name: "Przesuń w dół", row: "Projekt 2" });
    await scrollToEnd(page);
    expect(numbersOf(await rowsInSight(page)).at(-1)).toBe("300");
    expect(await focused(page)).toMatchObject({ name: "Przesuń w dół", row: "Projekt 2" });
    // Right expanded the project on the way in: its panel's add row comes first.
    await page.keyboard.press("ArrowDown");
    expect(await focused(page)).toMatchObject({ isRow: true, name: "Dodaj detal" });
    await page.keyboard.press("ArrowDown");
    expect(await focused(page)).toMatchObject({ isRow: true, row: "Projekt 3" });
    expect(kelvo.pageErrors).toEqual([]);
  });
});

test(
  "100,000 notes with a 10,000-character title, right-to-left and combining text and a 1 MB body",
  { timeout: 180_000 },
  async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedManyProjects(kelvo, 10_000);
    await execute(
      kelvo,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000)
     INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at)
     SELECT printf('00000000-0000-4000-9000-%012d', i), printf('00000000-0000-4000-8000-%012d', (i - 1) / 9 + 1),
            'Detal ' || ((i - 1) % 9 + 1), '', (i - 1) % 9 + 1, 'active', created_at, updated_at
     FROM n, (SELECT created_at, updated_at FROM notes LIMIT 1)`,
    );
    const long = "W".repeat(10_000);
    const mixed = "שלום עולם مرحبا Z\u0324\u0308\u0301a\u0310l\u0308\u0301g\u0313o ".repeat(40);
    await execute(kelvo, "UPDATE notes SET title = ? WHERE id = '00000000-0000-4000-8000-000000000002'", [
      long,
    ]);
    await execute(kelvo, "UPDATE notes SET title = ? WHERE id = '00000000-0000-4000-8000-000000000003'", [
      mixed,
    ]);
    await execute(
      kelvo,
      "UPDATE notes SET body = printf('%.*c', 1000000, 'x') WHERE id = '00000000-0000-4000-9000-000000000010'",
    );
    await page.reload();
    await button(page, "Projekt 1").waitFor();

    const overflowing = () =>
      page
        .locator(".project-row, .detail-row")
        .evaluateAll((rows) => rows.filter((row) => row.scrollWidth > row.clientWidth).length);
    expectDrawnAndNumbered(await rowsInSight(page));
    expect(await overflowing()).toBe(0);

    const second = page.locator('.project-block[aria-posinset="2"]');
    await second.getByRole("button", { name: "Rozwiń projekt" }).click();
    const detail = button(page, "Detal 1");
    await detail.scrollIntoViewIfNeeded();
    expectDrawnAndNumbered(await rowsInSight(page));
    expect(await overflowing()).toBe(0);
    await detail.dblclick();
    await expect
      .poll(async () => (await body(page).inputValue()).length, { timeout: 30_000 })
      .toBe(1_000_000);
    await button(page, "Powrót").click();

    await button(page, "Detal 1").waitFor({ state: "detached" });
    await scrollToEnd(page);
    const rows = await rowsInSight(page);
    expectDrawnAndNumbered(rows);
    expect(numbersOf(rows).at(-1)).toBe("10000");
    expect(await overflowing()).toBe(0);
    expect(kelvo.pageErrors).toEqual([]);
  },
);

test("the archive builds the entries near the window and reaches its last", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedManyProjects(kelvo, 200);
  await execute(
    kelvo,
    "UPDATE notes SET status = 'archived', archived_at = created_at, updated_at = created_at",
  );
  await button(page, "Menu").click();
  await button(page, "Archiwum").click();
  const entries = page.getByRole("list", { name: "Archiwum" }).getByRole("listitem");
  await entries.first().waitFor();
  expect(await entries.count()).toBeLessThan(30);
  // Entries are measured as they are drawn, which can lengthen the list: scrolled again until the end stays.
  const last = page.locator('.archive-item[aria-posinset="200"]');
  await expect
    .poll(async () => {
      await scrollToEnd(page);
      const box = await last.boundingBox({ timeout: 1_000 }).catch(() => null);
      return box !== null && box.height > 50 && box.y + box.height <= (page.viewportSize()?.height ?? 0);
    })
    .toBe(true);
  expect(await last.getAttribute("aria-setsize")).toBe("200");
  // Equal archive times list in no defined order: the last entry is whichever came 200th.
  expect(await last.getByRole("heading").innerText()).toMatch(/^Projekt \d+$/);
  expect(kelvo.pageErrors).toEqual([]);
});
