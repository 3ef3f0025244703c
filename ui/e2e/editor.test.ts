// The detail editor in Chromium against the real host: what is typed is stored, however the editor
// is left.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import { noteByTitle, seedProjects } from "./project-seed";
import { screenshotBothSizes } from "./screenshots";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const body = (page: Page) => page.getByRole("textbox", { name: "Treść detalu" });

/** Expands the project and opens its detail with a double press, as a user does. */
async function openDetail(page: Page, project: string, detail: string) {
  await button(page, project).click();
  await button(page, detail).dblclick();
  await body(page).waitFor();
}

async function startWithDetail(): Promise<Kelvo> {
  const kelvo = await startKelvo();
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna", "Drzwi"] }]);
  await openDetail(kelvo.page, "Dom", "Okna");
  return kelvo;
}

test("text typed, saved after the pause, is there after 'Powrót' and reopening", async () => {
  const kelvo = await startWithDetail();
  const { page } = kelvo;
  await body(page).pressSequentially("Zmierzyć wszystkie okna.");
  await expect.poll(async () => (await noteByTitle(kelvo, "Okna")).body).toBe("Zmierzyć wszystkie okna.");
  await expect.poll(() => page.locator(".save-status").innerText()).toBe("Zapisano");
  await screenshotBothSizes(kelvo, "editor");

  await button(page, "Powrót").click();
  await openDetail(page, "Dom", "Okna");
  expect(await body(page).inputValue()).toBe("Zmierzyć wszystkie okna.");
  expect(kelvo.pageErrors).toEqual([]);
});

test("text typed just before leaving through the menu's 'Archiwum' is saved", async () => {
  const kelvo = await startWithDetail();
  const { page } = kelvo;
  await page.getByRole("textbox", { name: "Tytuł detalu" }).fill("Okna na parterze");
  await body(page).pressSequentially("Uszczelki");
  await button(page, "Menu").click();
  await button(page, "Archiwum").click();
  await page.getByRole("heading", { name: "Archiwum" }).waitFor();
  await expect.poll(() => noteByTitle(kelvo, "Okna na parterze")).toMatchObject({ body: "Uszczelki" });
  expect(kelvo.pageErrors).toEqual([]);
});
