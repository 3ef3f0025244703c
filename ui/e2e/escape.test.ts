// Escape as the way back, by keys in Chromium: it leaves the editor as "Powrót" does and closes the
// search from anywhere in it, while the open menu and dialogs keep their own Escape.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import { focused } from "./keys";
import { noteByTitle, seedProjects } from "./project-seed";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const body = (page: Page) => page.getByRole("textbox", { name: "Treść detalu" });
const searchField = (page: Page) => page.getByRole("searchbox", { name: "Szukaj w projektach i detalach" });

async function startInEditor(): Promise<Kelvo> {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna", "Drzwi"] }]);
  await button(page, "Dom").click();
  await button(page, "Okna").dblclick();
  await body(page).waitFor();
  return kelvo;
}

describe("Escape", () => {
  test("in the editor goes back to the list with what was just typed saved", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    await body(page).pressSequentially("Uszczelki");
    await page.keyboard.press("Escape");
    await body(page).waitFor({ state: "detached" });
    await button(page, "Dom").waitFor();
    await expect.poll(async () => (await noteByTitle(kelvo, "Okna")).body).toBe("Uszczelki");
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("with the menu open over the editor closes only the menu; the next one leaves the editor", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    await button(page, "Menu").focus();
    await page.keyboard.press("Enter");
    await button(page, "Archiwum").waitFor();
    await page.keyboard.press("Escape");
    expect(await button(page, "Archiwum").count()).toBe(0);
    expect(await focused(page)).toMatchObject({ name: "Menu" });
    expect(await body(page).count()).toBe(1);
    await page.keyboard.press("Escape");
    await body(page).waitFor({ state: "detached" });
    await button(page, "Dom").waitFor();
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("with the About box open over the editor does nothing", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    await button(page, "Menu").click();
    await button(page, "O aplikacji").click();
    const about = page.getByRole("dialog", { name: "Kelvo" });
    await about.waitFor();
    await page.keyboard.press("Escape");
    expect(await about.count()).toBe(1);
    expect(await body(page).count()).toBe(1);
    await button(page, "Zamknij").click();
    await about.waitFor({ state: "detached" });
    expect(await body(page).count()).toBe(1);
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("closes the search with the focus outside its field", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom", details: ["Okna"] }]);
    await button(page, "Dom").waitFor();
    await page.keyboard.press("Control+f");
    await searchField(page).pressSequentially("okna");
    await expect.poll(() => page.getByRole("status").innerText()).toBe("Znaleziono: 1");
    // A press on the count leaves the focus on nothing in particular.
    await page.getByRole("status").click();
    expect(await searchField(page).evaluate((field) => field === document.activeElement)).toBe(false);
    await page.keyboard.press("Escape");
    await searchField(page).waitFor({ state: "detached" });
    await button(page, "Dom").waitFor();
    expect(kelvo.pageErrors).toEqual([]);
  });
});
