// The lists as one Tab stop each, driven by keys alone: Tab goes from the header to the list and on
// past it, the arrows, Home, End and Enter move and act inside it however long it is, and axe finds
// nothing wrong with the lists in any of their states.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS } from "../testing/kelvo";
import { boxOf, isInside } from "./geometry";
import { arrowToRow, focused, tabTo } from "./keys";
import { axeViolations } from "./axe";
import { execute, seedManyProjects, seedProjects } from "./project-seed";
import { viewBox } from "./view-scroller";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const focusedRow = (page: Page) => page.locator("[data-row-key]:focus");

/** The focused row is drawn inside the view, under a header still at the top of the window. */
async function expectFocusedRowInSight(page: Page): Promise<void> {
  await expect.poll(async () => isInside(await boxOf(focusedRow(page)), await viewBox(page))).toBe(true);
  expect((await boxOf(page.locator(".app-header"))).top).toBe(0);
}

describe("the projects list by keys", () => {
  test("Tab goes from the header to the list and on to Dodaj nowy in a handful of presses", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedManyProjects(kelvo, 30);
    await button(page, "Projekt 1").waitFor();
    const stops: string[] = [];
    for (let presses = 0; presses < 10 && stops.at(-1) !== "Dodaj nowy"; presses += 1) {
      await page.keyboard.press("Tab");
      const now = await focused(page);
      stops.push(now.isRow ? `row ${now.row ?? ""}` : now.name);
    }
    // The header's controls, the list's one stop (its first row), then the button below the list.
    expect(stops.slice(-2)).toEqual(["row Projekt 1", "Dodaj nowy"]);
    expect(stops).toContain("Menu");
    expect(stops.length).toBeLessThanOrEqual(6);
    await page.keyboard.press("Shift+Tab");
    expect(await focused(page)).toMatchObject({ isRow: true, row: "Projekt 1" });

    // Shift+Tab from a control inside a row leaves the list for the stop before it, as from the row.
    await page.keyboard.press("Shift+Tab");
    const beforeList = await focused(page);
    await page.keyboard.press("Tab");
    // Right expands the row, then goes into its controls.
    for (let presses = 0; presses < 3 && (await focused(page)).isRow; presses += 1) {
      await page.keyboard.press("ArrowRight");
    }
    expect(await focused(page)).toMatchObject({ isRow: false, row: "Projekt 1" });
    await page.keyboard.press("Shift+Tab");
    expect(await focused(page)).toEqual(beforeList);
    expect(beforeList.isRow).toBe(false);
    expect(kelvo.pageErrors).toEqual([]);
  });

  test(
    "with 2,000 projects the arrows, Home, End, Enter, Right and Left do what they say",
    { timeout: 120_000 },
    async () => {
      const kelvo = await startKelvo({ viewport: VIEWPORTS.minimum });
      const { page } = kelvo;
      await seedManyProjects(kelvo, 2000, 3);
      await button(page, "Projekt 1").waitFor();
      await arrowToRow(page, "Projekt 1");
      const expanded = () => focusedRow(page).getAttribute("aria-expanded");

      // End and Home: the last and first row of the whole list, each in one press.
      await page.keyboard.press("End");
      await expect.poll(() => focused(page)).toMatchObject({ isRow: true, row: "Projekt 2000" });
      await expectFocusedRowInSight(page);
      await page.keyboard.press("Home");
      await expect.poll(() => focused(page)).toMatchObject({ isRow: true, row: "Projekt 1" });
      await expectFocusedRowInSight(page);
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      expect(await focused(page)).toMatchObject({ isRow: true, row: "Projekt 3" });

      // Right expands a collapsed row, then goes into its controls; Left goes back out; Enter on the
      // row collapses and expands it.
      await page.keyboard.press("ArrowRight");
      await expect.poll(expanded).toBe("true");
      await page.keyboard.press("ArrowRight");
      expect(await focused(page)).toMatchObject({ name: "Przesuń w górę", row: "Projekt 3" });
      await page.keyboard.press("ArrowRight");
      expect(await focused(page)).toMatchObject({ name: "Przesuń w dół", row: "Projekt 3" });
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("ArrowLeft");
      expect(await focused(page)).toMatchObject({ isRow: true, row: "Projekt 3" });
      await page.keyboard.press("Enter");
      await expect.poll(expanded).toBe("false");
      await page.keyboard.press("Enter");
      await expect.poll(expanded).toBe("true");

      // On the last project: Right expands, Down goes into its details, Left back up to it and then
      // collapses it; Enter on a detail opens it.
      await page.keyboard.press("End");
      await expect.poll(() => focused(page)).toMatchObject({ isRow: true, row: "Projekt 2000" });
      await page.keyboard.press("ArrowRight");
      await expect.poll(expanded).toBe("true");
      await button(page, "Detal 1").waitFor();
      await page.keyboard.press("ArrowDown");
      expect(await focused(page)).toMatchObject({ isRow: true, row: "Detal 1" });
      await expectFocusedRowInSight(page);
      await page.keyboard.press("ArrowLeft");
      expect(await focused(page)).toMatchObject({ isRow: true, row: "Projekt 2000" });
      await page.keyboard.press("ArrowLeft");
      await expect.poll(expanded).toBe("false");
      await page.keyboard.press("ArrowRight");
      await button(page, "Detal 2").waitFor();
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      expect(await focused(page)).toMatchObject({ isRow: true, row: "Detal 2" });
      await page.keyboard.press("Enter");
      const title = page.getByRole("textbox", { name: "Tytuł detalu" });
      await title.waitFor();
      expect(await title.inputValue()).toBe("Detal 2");
      expect(kelvo.pageErrors).toEqual([]);
    },
  );

  test("Enter on the add-detail row opens its form, which gives the focus back to the row", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom" }]);
    await button(page, "Dom").waitFor();
    await arrowToRow(page, "Dom");
    await page.keyboard.press("ArrowRight");
    await button(page, "Dodaj detal").waitFor();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    const field = page.getByPlaceholder("Tytuł detalu");
    await expect.poll(() => field.evaluate((input) => input === document.activeElement)).toBe(true);
    // The arrows in the field move the caret, not the list.
    await page.keyboard.type("Okna");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Enter");
    await button(page, "Okna").waitFor();
    await expect.poll(() => focused(page)).toMatchObject({ isRow: true, name: "Dodaj detal" });
    await page.keyboard.press("Enter");
    await expect.poll(() => field.evaluate((input) => input === document.activeElement)).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => focused(page)).toMatchObject({ isRow: true, name: "Dodaj detal" });
    expect(kelvo.pageErrors).toEqual([]);
  });
});

describe("the archive and the search results by keys", () => {
  test("the archive is one Tab stop; Right reaches an entry's buttons", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedManyProjects(kelvo, 3);
    await execute(kelvo, "UPDATE notes SET status = 'archived', archived_at = created_at");
    await button(page, "Menu").click();
    await button(page, "Archiwum").click();
    await page.locator(".archive-item").first().waitFor();
    await tabTo(page, "Powrót");
    await page.keyboard.press("Tab");
    expect(await focused(page)).toMatchObject({ isRow: true });
    const first = (await focused(page)).row;
    await page.keyboard.press("End");
    const last = (await focused(page)).row;
    expect(last).not.toBe(first);
    await page.keyboard.press("ArrowRight");
    expect(await focused(page)).toMatchObject({ name: "Przywróć", row: last });
    await page.keyboard.press("ArrowRight");
    expect(await focused(page)).toMatchObject({ name: "Usuń trwale", row: last });
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Enter");
    await expect.poll(() => page.locator(".archive-item").count()).toBe(2);
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("the results are one Tab stop; Home and End reach the first and last of them", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedManyProjects(kelvo, 120);
    await button(page, "Projekt 1").waitFor();
    await page.keyboard.press("Control+f");
    await page.keyboard.type("projekt");
    await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 120");
    const place = () =>
      page.evaluate(() => document.activeElement?.closest("[data-index]")?.getAttribute("data-index"));
    // Past the field's own buttons to the results.
    for (let presses = 0; presses < 5 && (await place()) == null; presses += 1)
      await page.keyboard.press("Tab");
    expect(await place()).toBe("0");
    await page.keyboard.press("End");
    await expect.poll(place).toBe("119");
    await expect.poll(() => page.locator(".search-result:focus:not(.is-loading)").count()).toBe(1);
    await page.keyboard.press("Home");
    await expect.poll(place).toBe("0");
    await page.keyboard.press("ArrowDown");
    expect(await place()).toBe("1");
    // Tab leaves the results whole, Shift+Tab comes back to the one last used.
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    expect(await place()).toBe("1");
    expect(kelvo.pageErrors).toEqual([]);
  });
});

describe("axe finds nothing wrong with the lists", () => {
  test("projects: empty, long, and expanded with details and the add form", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await page.locator(".add-project-button").waitFor();
    expect(await axeViolations(page)).toEqual([]);

    await seedManyProjects(kelvo, 40, 3);
    await page.reload();
    await button(page, "Projekt 1").waitFor();
    expect(await axeViolations(page)).toEqual([]);

    await arrowToRow(page, "Projekt 1");
    await page.keyboard.press("End");
    await page.keyboard.press("ArrowRight");
    await button(page, "Detal 3").waitFor();
    expect(await axeViolations(page)).toEqual([]);
    await button(page, "Dodaj detal").click();
    await page.getByPlaceholder("Tytuł detalu").waitFor();
    expect(await axeViolations(page)).toEqual([]);
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("the archive's list and the search results", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [
      { title: "Dom", details: ["Okna"] },
      { title: "Ogród" },
      { title: "Stary dom" },
    ]);
    await execute(
      kelvo,
      "UPDATE notes SET status = 'archived', archived_at = created_at WHERE title = 'Stary dom'",
    );
    await button(page, "Dom").waitFor();
    await page.keyboard.press("Control+f");
    await page.keyboard.type("dom");
    await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 2");
    expect(await axeViolations(page)).toEqual([]);

    await button(page, "Menu").click();
    await button(page, "Archiwum").click();
    await page.locator(".archive-item").first().waitFor();
    expect(await axeViolations(page)).toEqual([]);
    expect(kelvo.pageErrors).toEqual([]);
  });
});
