// axe-core audits each state of the page, in the light look and in the dark one the system can ask
// for: no violation of any impact, every text readable at AA contrast in both. The dark look of each
// state is saved under artifacts/browser/ for a person to look at.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS, type Kelvo } from "../testing/kelvo";
import { axeViolations } from "./axe";
import { tabStops } from "./focus-ring";
import { execute, seedProjects } from "./project-seed";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const searchField = (page: Page) => page.getByRole("searchbox", { name: "Szukaj w projektach i detalach" });

async function listLoaded(page: Page): Promise<void> {
  await page.locator('.project-list[aria-busy="false"]').waitFor();
}

async function seedHouse(kelvo: Kelvo): Promise<void> {
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna", "Drzwi"] }, { title: "Ogród" }]);
  await button(kelvo.page, "Dom").waitFor();
}

async function openMenuEntry(page: Page, entry: string): Promise<void> {
  await button(page, "Menu").click();
  await button(page, entry).click();
}

async function search(page: Page, query: string, status: string): Promise<void> {
  await page.keyboard.press("Control+f");
  await searchField(page).pressSequentially(query);
  await page.locator(".search-status").filter({ hasText: status }).waitFor();
}

/** Each state by name, reached from a fresh start. */
const STATES: { state: string; reach: (kelvo: Kelvo) => Promise<void> }[] = [
  { state: "projects-empty", reach: async ({ page }) => listLoaded(page) },
  {
    state: "add-form",
    reach: async ({ page }) => {
      await listLoaded(page);
      await button(page, "Dodaj nowy").click();
      await page.getByPlaceholder("Tytuł projektu").waitFor();
    },
  },
  {
    state: "editor",
    reach: async (kelvo) => {
      await seedHouse(kelvo);
      await button(kelvo.page, "Dom").click();
      await button(kelvo.page, "Okna").dblclick();
      await kelvo.page.getByRole("textbox", { name: "Tytuł detalu" }).waitFor();
    },
  },
  {
    state: "archive-empty",
    reach: async ({ page }) => {
      await listLoaded(page);
      await openMenuEntry(page, "Archiwum");
      await page.getByText("Archiwum jest puste.").waitFor();
    },
  },
  {
    state: "menu-open",
    reach: async (kelvo) => {
      await seedHouse(kelvo);
      await button(kelvo.page, "Menu").click();
      await button(kelvo.page, "Archiwum").waitFor();
    },
  },
  {
    state: "about",
    reach: async (kelvo) => {
      await seedHouse(kelvo);
      await openMenuEntry(kelvo.page, "O aplikacji");
      await kelvo.page.getByRole("dialog", { name: "Kelvo" }).waitFor();
    },
  },
  {
    state: "search-nothing-found",
    reach: async (kelvo) => {
      await seedHouse(kelvo);
      await search(kelvo.page, "xyz", "Nic nie znaleziono.");
    },
  },
  {
    state: "search-found",
    reach: async (kelvo) => {
      await seedHouse(kelvo);
      await search(kelvo.page, "okna", "Znaleziono: 1");
    },
  },
  {
    state: "undo-notice",
    reach: async (kelvo) => {
      const { page } = kelvo;
      await seedHouse(kelvo);
      const row = page.locator(".project-row").filter({ hasText: "Ogród" });
      await row.getByRole("button", { name: "Zmień status" }).focus();
      await page.keyboard.press("Delete");
      await page.locator(".toast").waitFor();
    },
  },
  {
    state: "error-banner",
    reach: async (kelvo) => {
      const { page } = kelvo;
      await listLoaded(page);
      await execute(
        kelvo,
        "CREATE TEMP TRIGGER refuse_insert BEFORE INSERT ON notes BEGIN SELECT RAISE(ABORT, 'refused'); END",
      );
      await button(page, "Dodaj nowy").click();
      await page.getByPlaceholder("Tytuł projektu").fill("Dom");
      await page.keyboard.press("Enter");
      await page.getByRole("alert").waitFor();
    },
  },
  {
    state: "delete-confirmation",
    reach: async (kelvo) => {
      const { page } = kelvo;
      await seedHouse(kelvo);
      const row = page.locator(".project-row").filter({ hasText: "Ogród" });
      await row.getByRole("button", { name: "Zmień status" }).focus();
      await page.keyboard.press("Delete");
      await page.locator(".toast").waitFor();
      await openMenuEntry(page, "Archiwum");
      await button(page, "Usuń trwale").click();
      await page.getByRole("dialog", { name: "Usunąć trwale?" }).waitFor();
    },
  },
];

describe("axe-core finds nothing", () => {
  test.each(STATES)("in the state $state, light at both sizes and dark", async ({ state, reach }) => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await reach(kelvo);
    expect(await axeViolations(page)).toEqual([]);
    await page.setViewportSize(VIEWPORTS.minimum);
    expect(await axeViolations(page)).toEqual([]);
    await page.setViewportSize(VIEWPORTS.initial);
    await page.emulateMedia({ colorScheme: "dark" });
    expect(await axeViolations(page)).toEqual([]);
    await kelvo.screenshot(`dark-${state}`);
  });
});

describe("every Tab stop shows a ring", () => {
  test.each(STATES)("in the state $state", async ({ reach }) => {
    const kelvo = await startKelvo();
    await reach(kelvo);
    const { seen, unseen } = await tabStops(kelvo.page, 24);
    expect(seen.length).toBeGreaterThan(0);
    expect(unseen).toEqual([]);
  });

  // What Tab reaches while a box or the menu is open: its own stops, round and round, nothing behind.
  const ENCLOSED = [
    {
      state: "menu-open",
      stops: [
        "button Archiwum",
        "button Eksportuj plik wymiany",
        "button Importuj i scal dane",
        "button Eksportuj kopię bazy",
        "button Importuj bazę awaryjnie",
        "button O aplikacji",
        "button Menu",
      ],
    },
    { state: "delete-confirmation", stops: ["button Usuń trwale", "button Anuluj"] },
    { state: "about", stops: ["div Kelvo to proste lokalne narzędzie do pro", "button Zamknij"] },
  ];
  test.each(ENCLOSED)("and stays inside in the state $state", async ({ state, stops }) => {
    const reach = STATES.find((entry) => entry.state === state)?.reach;
    if (reach === undefined) throw new Error(`no state ${state}`);
    const kelvo = await startKelvo();
    await reach(kelvo);
    const { seen } = await tabStops(kelvo.page, stops.length * 3);
    expect(seen).toEqual(stops);
  });

  test("in the section label's field", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await listLoaded(page);
    await button(page, "Edytuj nazwę sekcji").click();
    await page.keyboard.press("Shift+Tab");
    const { seen, unseen } = await tabStops(page, 1);
    expect(seen).toEqual(["input Nazwa sekcji"]);
    expect(unseen).toEqual([]);
  });
});

test("the dark look keeps every text of an expanded project readable: selected, completed and active", async () => {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await page.emulateMedia({ colorScheme: "dark" });
  await seedHouse(kelvo);
  await button(page, "Dom").click();
  await button(page, "Okna").click();
  await page.locator(".detail-row").nth(1).getByRole("button", { name: "Zmień status" }).click();
  await page.locator(".detail-row .status-button.is-completed").waitFor();
  await button(page, "Dodaj detal").hover();
  expect(await axeViolations(page, ["color-contrast"])).toEqual([]);
  await kelvo.screenshot("dark-projects-expanded");
});
