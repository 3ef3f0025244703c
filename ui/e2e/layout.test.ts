// Nothing the user needs is hidden or cut off, at the window's first size and at its smallest: each
// case lays a screen out as a user would meet it and checks the boxes of what must be seen.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS, type Kelvo } from "../testing/kelvo";
import { boxOf, isInside, showsAllItsContent, textLines, viewportBox } from "./geometry";
import { execute, seedManyProjects, seedProjects } from "./project-seed";
import { projectRowAt } from "./project-list";
import { screenshotBothSizes } from "./screenshots";
import { scrollViewToEnd } from "./view-scroller";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const NOW = "2025-01-02T11:00:00.000Z";

/** One unbroken word of 319 letters, as a pasted link is. */
const LONG_LINK = `https://example.com/${"a".repeat(300)}`;

const LONG_TITLE =
  "Przegląd wszystkich umów najmu, ubezpieczeń i gwarancji sprzętu biurowego przed końcem roku obrotowego";

interface LayoutCase {
  name: string;
  /** Brings the screen to the state to check, at the first window size. */
  arrange: (kelvo: Kelvo) => Promise<void>;
  /** Checks the screen at the current window size. */
  check: (kelvo: Kelvo) => Promise<void>;
}

const cases: LayoutCase[] = [
  {
    name: "the error banner is in sight and announced, however far the list is scrolled",
    arrange: async (kelvo) => {
      await seedManyProjects(kelvo, 40);
      const { page } = kelvo;
      await button(page, "Projekt 1").waitFor();
      // The page's connection; an update refused makes the next change fail.
      await execute(
        kelvo,
        "CREATE TEMP TRIGGER refuse_update BEFORE UPDATE ON notes BEGIN SELECT RAISE(ABORT, 'refused'); END",
      );
      await scrollViewToEnd(page);
      await page.locator(".project-row").last().getByRole("button", { name: "Zmień status" }).click();
      await page.getByRole("alert").waitFor();
    },
    check: async ({ page }) => {
      await scrollViewToEnd(page);
      const banner = page.getByRole("alert");
      expect(await banner.innerText()).toBe("Nie udało się zapisać zmian.");
      expect(isInside(await boxOf(banner), await viewportBox(page))).toBe(true);
    },
  },
  {
    name: "position badges from 1,000 on and wide detail numbers keep inside their columns",
    arrange: async (kelvo) => {
      await seedManyProjects(kelvo, 1234, 12);
      const { page } = kelvo;
      const last = await projectRowAt(page, 1234);
      await last.getByRole("button", { name: "Rozwiń projekt" }).click();
      await button(page, "Detal 1").waitFor();
    },
    check: async ({ page }) => {
      for (const position of [1, 1000, 1234]) {
        const row = await projectRowAt(page, position);
        const badge = row.locator(".position-badge");
        expect(await badge.innerText()).toBe(String(position));
        expect(await showsAllItsContent(badge)).toBe(true);
        const badgeBox = await boxOf(badge);
        // Before the order buttons, and where every other row has its badge.
        expect(badgeBox.right).toBeLessThan((await boxOf(row.locator(".order-buttons"))).left);
        const first = await boxOf(page.locator(".position-badge").first());
        expect(badgeBox.left).toBeCloseTo(first.left, 0);
      }
      await scrollViewToEnd(page);
      const number = page.locator(".detail-row").last().locator(".detail-number");
      // The rows at the end are drawn on the rendering update after the scroll.
      await expect.poll(() => number.innerText()).toMatch(/^1234\.\s?12$/);
      expect(await showsAllItsContent(number)).toBe(true);
      const orderButtons = page.locator(".detail-row").last().locator(".order-buttons");
      expect((await boxOf(number)).right).toBeLessThanOrEqual((await boxOf(orderButtons)).left);
    },
  },
  {
    name: "a long section label stays inside the header, whole in its tooltip",
    arrange: async ({ page }) => {
      await button(page, "Edytuj nazwę sekcji").click();
      await page.keyboard.type(LONG_TITLE);
      await page.keyboard.press("Enter");
    },
    check: async ({ page }) => {
      const label = page.locator(".brand-title-text");
      const header = await boxOf(page.locator(".app-header"));
      expect(isInside(await boxOf(label), header)).toBe(true);
      expect(await textLines(label)).toBe(1);
      expect(await label.getAttribute("title")).toBe(LONG_TITLE);
      for (const name of ["Edytuj nazwę sekcji", "Menu"]) {
        expect(isInside(await boxOf(button(page, name)), header)).toBe(true);
      }
    },
  },
  {
    name: "archive buttons keep one line beside a long title",
    arrange: async (kelvo) => {
      await execute(
        kelvo,
        `INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at,
                            completed_at, archived_at)
         VALUES ('00000000-0000-4000-8000-000000000001', NULL, ?, '', 1, 'archived', ?, ?, ?, ?)`,
        [LONG_TITLE, NOW, NOW, NOW, NOW],
      );
      const { page } = kelvo;
      await button(page, "Menu").click();
      await button(page, "Archiwum").click();
      await page.getByRole("heading", { name: LONG_TITLE }).waitFor();
    },
    check: async ({ page }) => {
      const item = page.locator(".archive-item");
      const itemBox = await boxOf(item);
      const titleBox = await boxOf(item.locator(".archive-item-title"));
      for (const name of ["Przywróć", "Usuń trwale"]) {
        const action = item.getByRole("button", { name });
        expect(await textLines(action)).toBe(1);
        expect(await showsAllItsContent(action)).toBe(true);
        const actionBox = await boxOf(action);
        expect(isInside(actionBox, itemBox)).toBe(true);
        expect(titleBox.right).toBeLessThanOrEqual(actionBox.left);
      }
    },
  },
  {
    name: "the About box fits the window with its heading and Zamknij in sight",
    arrange: async ({ page }) => {
      await button(page, "Menu").click();
      await button(page, "O aplikacji").click();
    },
    check: async ({ page }) => {
      const viewport = await viewportBox(page);
      const dialog = page.getByRole("dialog", { name: "Kelvo" });
      expect(isInside(await boxOf(dialog), viewport)).toBe(true);
      expect(isInside(await boxOf(dialog.getByRole("heading", { name: "Kelvo" })), viewport)).toBe(true);
      expect(isInside(await boxOf(button(page, "Zamknij")), viewport)).toBe(true);
    },
  },
  {
    name: "a long unbroken title in the search results wraps: the page is no wider than the window",
    arrange: async (kelvo) => {
      await seedProjects(kelvo, [{ title: LONG_LINK, details: ["Okna example"] }]);
      const { page } = kelvo;
      await button(page, LONG_LINK).waitFor();
      await page.keyboard.press("Control+f");
      await page.getByRole("searchbox").pressSequentially("example");
      await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 2");
    },
    check: async ({ page }) => {
      const widths = await page.evaluate(() => ({
        document: document.documentElement.scrollWidth,
        window: document.documentElement.clientWidth,
      }));
      expect(widths.document).toBeLessThanOrEqual(widths.window);
      const viewport = await viewportBox(page);
      for (const result of await page.locator(".search-result").all()) {
        expect(isInside(await boxOf(result), { ...viewport, bottom: Infinity })).toBe(true);
      }
    },
  },
  {
    name: "an expanded project without details has no guide line",
    arrange: async (kelvo) => {
      await seedProjects(kelvo, [{ title: "Pusty" }, { title: "Pełny", details: ["Jeden", "Dwa"] }]);
      await button(kelvo.page, "Pusty").click();
      await button(kelvo.page, "Dodaj detal").waitFor();
    },
    check: async ({ page }) => {
      const lines = page.locator(".details-panel .tree-line");
      const heights = await lines.evaluateAll((found) =>
        found.map((line) => line.getBoundingClientRect().height),
      );
      expect(heights.filter((height) => height > 0)).toEqual([]);
    },
  },
  {
    name: "an empty completion time shows no third date in the editor",
    arrange: async (kelvo) => {
      await seedProjects(kelvo, [{ title: "Dom", details: ["Okna"] }]);
      await execute(kelvo, "UPDATE notes SET completed_at = '' WHERE title = 'Okna'");
      const { page } = kelvo;
      await button(page, "Dom").click();
      await button(page, "Okna").dblclick();
      await page.getByRole("textbox", { name: "Treść detalu" }).waitFor();
    },
    check: async ({ page }) => {
      const labels = await page
        .locator(".editor-meta .date-meta > span:first-child")
        .evaluateAll((found) => found.map((label) => label.textContent));
      expect(labels).toEqual(["Dodano", "Zmieniono"]);
    },
  },
];

describe("what must be seen is in sight", () => {
  test.each(cases.map((layoutCase) => [layoutCase.name, layoutCase] as const))(
    "%s",
    { timeout: 120_000 },
    async (_name, { arrange, check }) => {
      const kelvo = await startKelvo();
      await arrange(kelvo);
      for (const viewport of Object.values(VIEWPORTS)) {
        await kelvo.page.setViewportSize(viewport);
        await check(kelvo);
      }
      expect(kelvo.pageErrors.filter((error) => !error.includes("refused"))).toEqual([]);
    },
  );

  test("screenshots of the error banner in a scrolled list", { timeout: 120_000 }, async () => {
    const kelvo = await startKelvo();
    const banner = cases[0];
    if (banner === undefined) throw new Error("no banner case");
    await banner.arrange(kelvo);
    await screenshotBothSizes(kelvo, "projects-error-banner-scrolled");
  });
});
