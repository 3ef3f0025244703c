// Search in Chromium against the real host: Ctrl+F, typing, opening a found detail, "Powrót" back
// to the results, and Escape back to the list exactly as it was left.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";

import { startKelvo, VIEWPORTS } from "../testing/kelvo";
import { boxOf, isInside } from "./geometry";
import { projectRowAt } from "./project-list";
import { execute, noteByTitle, seedManyProjects, seedProjects, type SeedProject } from "./project-seed";
import { screenshotBothSizes } from "./screenshots";
import { viewBox, viewScrollTop } from "./view-scroller";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const searchField = (page: Page) => page.getByRole("searchbox", { name: "Szukaj w projektach i detalach" });
const results = (page: Page) => page.getByRole("region", { name: "Wyniki wyszukiwania" });
const body = (page: Page) => page.getByRole("textbox", { name: "Treść detalu" });

test("Ctrl+F, type, open a detail, 'Powrót' to the results, Escape to the list as it was", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  const projects: SeedProject[] = Array.from({ length: 24 }, (_, i) => ({ title: `Projekt ${i + 1}` }));
  projects[17] = { title: "Ogród", details: ["Grządki", "Żółw stepowy", "Kompost"] };
  await seedProjects(kelvo, projects);
  const turtle = (await noteByTitle(kelvo, "Żółw stepowy")).id as string;
  await execute(kelvo, "UPDATE notes SET body = ? WHERE id = ?", ["Karmić żółwia mleczem i sałatą.", turtle]);

  // The list as the user left it: a project expanded, a detail selected, scrolled down.
  await button(page, "Projekt 1").waitFor();
  await (await projectRowAt(page, 18)).getByRole("button", { name: "Ogród", exact: true }).click();
  await button(page, "Kompost").click();
  // The wheel's scroll lands a moment after mouse.wheel returns: the list is left where it lands.
  const { before, bottom } = await page.evaluate(() => {
    const view = document.querySelector("[data-view-scroller]") as HTMLElement;
    return { before: view.scrollTop, bottom: view.scrollHeight - view.clientHeight };
  });
  const view = await viewBox(page);
  await page.mouse.move((view.left + view.right) / 2, (view.top + view.bottom) / 2);
  await page.mouse.wheel(0, 400);
  const scrolled = Math.min(before + 400, bottom);
  expect(scrolled).toBeGreaterThan(before);
  await expect.poll(() => viewScrollTop(page)).toBe(scrolled);

  await page.keyboard.press("Control+f");
  await expect.poll(() => searchField(page).evaluate((field) => field === document.activeElement)).toBe(true);
  await searchField(page).pressSequentially("ZOLW salata");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 1");
  const found = results(page).getByRole("button");
  expect(await found.innerText()).toContain("Detal w projekcie: Ogród");
  // "ZOLW" alone finds the same one note: the marks tell when the whole query has been answered.
  await expect.poll(() => found.locator("mark").allInnerTexts()).toEqual(["Żółw", "żółw", "sałatą"]);
  await screenshotBothSizes(kelvo, "search-results");

  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await body(page).waitFor();
  expect(await body(page).inputValue()).toBe("Karmić żółwia mleczem i sałatą.");
  await button(page, "Powrót").click();

  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 1");
  expect(await searchField(page).inputValue()).toBe("ZOLW salata");
  await found.focus();
  await page.keyboard.press("Escape");

  await searchField(page).waitFor({ state: "detached" });
  await expect.poll(() => page.locator(".detail-row.is-selected").innerText()).toContain("Kompost");
  expect(await page.locator(".project-row.is-active").innerText()).toContain("Ogród");
  await expect.poll(() => viewScrollTop(page)).toBe(scrolled);
  expect(kelvo.pageErrors).toEqual([]);
});

// Rows left drawn under the editor measured 0 high, so ever more of them fitted on screen, each drawn
// and measured in turn, until React stopped at its limit of nested updates and emptied the page.
test("a detail opened from thousands of results shows in the editor, and 'Powrót' brings them back", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedManyProjects(kelvo, 1, 3000);
  await button(page, "Projekt 1").waitFor();
  await page.keyboard.press("Control+f");
  await searchField(page).pressSequentially("detal");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 3000");
  await results(page).locator(".search-result:not(.is-loading)").first().waitFor();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  // The editor shows, or the page has failed: its error says which.
  await expect.poll(async () => kelvo.pageErrors.length > 0 || (await body(page).isVisible())).toBe(true);
  expect(kelvo.pageErrors).toEqual([]);
  expect(await page.getByRole("textbox", { name: "Tytuł detalu" }).inputValue()).toBe("Detal 2");

  await button(page, "Powrót").click();
  await results(page).locator(".search-result-title").getByText("Detal 2", { exact: true }).waitFor();
  expect(await page.getByRole("status").innerText()).toBe("Znaleziono: 3000");
  expect(kelvo.pageErrors).toEqual([]);
});

test("the header's 'Szukaj' opens the search; nothing found says so; a project found is shown expanded", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna"] }, { title: "Praca" }]);
  await button(page, "Szukaj").click();
  await searchField(page).pressSequentially("!!!");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Nic nie znaleziono.");
  await searchField(page).fill("dom");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 1");
  await results(page).getByRole("button").dblclick();
  await searchField(page).waitFor({ state: "detached" });
  await expect.poll(() => page.locator(".project-row.is-active").innerText()).toContain("Dom");
  await button(page, "Okna").waitFor();
  expect(kelvo.pageErrors).toEqual([]);
});

test("a project found far down a long list comes to the top of the list with its first details in sight", async () => {
  const kelvo = await startKelvo({ viewport: VIEWPORTS.minimum });
  const { page } = kelvo;
  const projects: SeedProject[] = Array.from({ length: 40 }, (_, index) => ({
    title: `Projekt ${index + 1}`,
  }));
  projects[29] = { title: "Ogród", details: ["Grządki", "Kompost"] };
  await seedProjects(kelvo, projects);
  await button(page, "Projekt 1").waitFor();
  await page.keyboard.press("Control+f");
  await searchField(page).pressSequentially("ogród");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 1");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await searchField(page).waitFor({ state: "detached" });
  await button(page, "Grządki").waitFor();
  const view = await viewBox(page);
  await expect
    .poll(async () => (await boxOf(page.locator(".project-row.is-active"))).top - view.top)
    .toBeLessThan((view.bottom - view.top) / 3);
  expect(isInside(await boxOf(button(page, "Grządki")), view)).toBe(true);
  // The keyboard is on the project found, so the arrows go on from there.
  expect(await page.evaluate(() => document.activeElement?.textContent ?? "")).toContain("Ogród");
  expect(kelvo.pageErrors).toEqual([]);
});

test("an archived note found opens the archive at that note", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom" }, { title: "Stary dom" }]);
  const old = (await noteByTitle(kelvo, "Stary dom")).id as string;
  const t = new Date().toISOString();
  await execute(
    kelvo,
    "UPDATE notes SET status = 'archived', archived_at = ?, completed_at = ? WHERE id = ?",
    [t, t, old],
  );
  await page.keyboard.press("Control+f");
  await searchField(page).pressSequentially("dom");
  await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 2");
  const rows = results(page).getByRole("button");
  expect(await rows.allInnerTexts()).toEqual([
    expect.stringContaining("Dom"),
    expect.stringContaining("w archiwum"),
  ]);
  await rows.nth(1).click();
  await page.keyboard.press("Enter");
  await page.getByRole("heading", { name: "Archiwum" }).waitFor();
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.closest(".archive-item")?.textContent ?? ""))
    .toContain("Stary dom");
  expect(kelvo.pageErrors).toEqual([]);
});
