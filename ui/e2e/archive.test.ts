// The archive in Chromium against the real host: an archived project with its details, restored or
// deleted for good.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";

import { startKelvo, VIEWPORTS, type Kelvo } from "../testing/kelvo";
import { seedProjects } from "./project-seed";
import { screenshotBothSizes } from "./screenshots";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const entry = (page: Page, title: string) =>
  page.getByRole("listitem").filter({ has: page.getByRole("heading", { name: title, exact: true }) });

/** Seeds "Dom" with two details, archives it with a double press on its status, opens the archive. */
async function archiveDomAndOpenArchive(): Promise<Kelvo> {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna", "Drzwi"] }, { title: "Praca" }]);
  const rowOfDom = page.locator(".project-row", { has: button(page, "Dom") });
  await rowOfDom.getByRole("button", { name: "Zmień status" }).dblclick();
  await button(page, "Dom").waitFor({ state: "detached" });
  await button(page, "Menu").click();
  await button(page, "Archiwum").click();
  await entry(page, "Drzwi").waitFor();
  return kelvo;
}

async function storedTitles(kelvo: Kelvo): Promise<string[]> {
  const rows = await kelvo.host.call<{ title: string }[]>("plugin:sql|select", {
    db: "sqlite:kelvo.db",
    query: "SELECT title FROM notes ORDER BY title",
    values: [],
  });
  return rows.map((row) => row.title);
}

test("lists the project and its two details; a detail waits for its project", async () => {
  const kelvo = await archiveDomAndOpenArchive();
  const { page } = kelvo;
  expect((await page.locator(".archive-kind").allInnerTexts()).sort()).toEqual([
    "Detal w projekcie: Dom",
    "Detal w projekcie: Dom",
    "Projekt",
  ]);
  await screenshotBothSizes(kelvo, "archive");

  await entry(page, "Okna").getByRole("button", { name: "Przywróć" }).click();
  await expect.poll(() => page.getByRole("alert").innerText()).toBe("Najpierw przywróć projekt nadrzędny.");
  expect(await page.getByRole("listitem").count()).toBe(3);

  await entry(page, "Dom").getByRole("button", { name: "Przywróć" }).click();
  await page.getByText("Archiwum jest puste.").waitFor();
  await button(page, "Powrót").click();
  await button(page, "Dom").click();
  await button(page, "Drzwi").waitFor();
  await button(page, "Okna").waitFor();
  // The restore's answer is no fault: nothing went to the console.
  expect(kelvo.pageErrors).toEqual([]);
});

test("deletes the project and its details for good after the confirmation", async () => {
  const kelvo = await archiveDomAndOpenArchive();
  const { page } = kelvo;
  await entry(page, "Dom").getByRole("button", { name: "Usuń trwale" }).click();
  const dialog = page.getByRole("dialog", { name: "Usunąć trwale?" });
  await dialog.getByText("Tej operacji nie można cofnąć.").waitFor();
  await screenshotBothSizes(kelvo, "archive-confirm");
  await page.keyboard.press("Escape");
  await page.mouse.click(5, VIEWPORTS.initial.height - 5);
  expect(await dialog.isVisible()).toBe(true);

  await dialog.getByRole("button", { name: "Usuń trwale" }).click();
  await page.getByText("Archiwum jest puste.").waitFor();
  expect(await dialog.count()).toBe(0);
  expect(await storedTitles(kelvo)).toEqual(["Praca"]);
  expect(kelvo.pageErrors).toEqual([]);
});
