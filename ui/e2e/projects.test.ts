// The projects view in Chromium against the real host: the main paths a user takes.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo } from "../testing/kelvo";
import { execute, noteByTitle, seedProjects } from "./project-seed";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const projectList = (page: Page) => page.getByRole("region", { name: "Projekty", exact: true });

/** The text of every position badge and detail number, top to bottom. */
const numbers = (page: Page) => page.locator(".position-badge, .detail-number").allInnerTexts();

describe("projects and details", () => {
  test("are created through the forms and numbered p.d", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    for (const title of ["Dom", "Praca"]) {
      await button(page, "Dodaj nowy").click();
      await page.getByPlaceholder("Tytuł projektu").fill(title);
      await page.keyboard.press("Enter");
      await button(page, title).waitFor();
    }
    await button(page, "Praca").click();
    for (const title of ["Raport", "Faktury"]) {
      await button(page, "Dodaj detal").click();
      await page.getByPlaceholder("Tytuł detalu").fill(title);
      await button(page, "Zapisz").click();
      await button(page, title).waitFor();
    }
    expect(await numbers(page)).toEqual(["1", "2", "2.1", "2.2"]);
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("moving the third project up renumbers it and its details", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "A" }, { title: "B" }, { title: "C", details: ["c1", "c2"] }]);
    await button(page, "C").click();
    await button(page, "c2").waitFor();
    const rowOfC = page.locator(".project-row", { has: button(page, "C") });
    await rowOfC.getByRole("button", { name: "Przesuń w górę" }).click();
    await expect.poll(() => numbers(page)).toEqual(["1", "2", "2.1", "2.2", "3"]);
    expect(await projectList(page).locator(".row-title-button").allInnerTexts()).toEqual(["A", "C", "B"]);
    // The first row's up and the last row's down are never usable.
    const rows = page.locator(".project-row");
    expect(await rows.first().getByRole("button", { name: "Przesuń w górę" }).isDisabled()).toBe(true);
    expect(await rows.last().getByRole("button", { name: "Przesuń w dół" }).isDisabled()).toBe(true);
  });
});

describe("the status button", () => {
  test("one click completes after the click delay", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom" }]);
    const status = button(page, "Zmień status");
    await status.click();
    await expect.poll(() => status.getAttribute("class")).toBe("status-button is-completed");
    expect((await noteByTitle(kelvo, "Dom")).status).toBe("completed");
    await status.click();
    await expect.poll(async () => (await noteByTitle(kelvo, "Dom")).status).toBe("active");
  });

  test("a double click archives with a notice, and Cofnij brings the project back collapsed", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom", details: ["Dach"] }, { title: "Praca" }]);
    await button(page, "Dom").click();
    await button(page, "Dach").waitFor();
    const rowOfDom = page.locator(".project-row", { has: button(page, "Dom") });
    await rowOfDom.getByRole("button", { name: "Zmień status" }).dblclick();

    const notice = page.getByRole("status");
    await expect.poll(() => notice.innerText()).toContain("Przeniesiono do archiwum");
    await button(page, "Dom").waitFor({ state: "detached" });
    await page.waitForTimeout(400); // longer than the click delay: the double click toggled nothing
    const archived = await noteByTitle(kelvo, "Dom");
    expect(archived.status).toBe("archived");
    expect((await noteByTitle(kelvo, "Dach")).status).toBe("archived");

    await notice.getByRole("button", { name: "Cofnij" }).click();
    await button(page, "Dom").waitFor();
    expect(await notice.count()).toBe(0);
    expect(await button(page, "Zwiń projekt").count()).toBe(0);
    // Archiving gave both a completion time, so they come back completed.
    expect((await noteByTitle(kelvo, "Dom")).status).toBe("completed");
    expect((await noteByTitle(kelvo, "Dach")).status).toBe("completed");
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("the notice goes by itself after five seconds", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom" }]);
    await button(page, "Zmień status").dblclick();
    const notice = page.getByRole("status");
    await notice.waitFor();
    const shownAt = Date.now();
    await notice.waitFor({ state: "detached", timeout: 8_000 });
    expect(Date.now() - shownAt).toBeGreaterThan(4_000);
  });
});

describe("failures", () => {
  test("a failed action shows the banner, keeps the form and logs the host's error", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Praca" }]);
    await button(page, "Praca").waitFor();
    await execute(
      kelvo,
      "CREATE TEMP TRIGGER refuse_insert BEFORE INSERT ON notes BEGIN SELECT RAISE(ABORT, 'insert refused'); END",
    );
    await button(page, "Dodaj nowy").click();
    await page.getByPlaceholder("Tytuł projektu").fill("Dom");
    await page.keyboard.press("Enter");
    expect(await page.getByRole("alert").innerText({ timeout: 5_000 })).toBe("Nie udało się zapisać zmian.");
    expect(await page.getByPlaceholder("Tytuł projektu").inputValue()).toBe("Dom");
    expect(kelvo.pageErrors.join("\n")).toContain("insert refused");
  });
});

describe("opening a detail", () => {
  test("a double press on a detail row opens the editor; a double click on its order button does not", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await seedProjects(kelvo, [{ title: "Dom", details: ["Dach", "Okna"] }]);
    await button(page, "Dom").click();
    const rowOfOkna = page.locator(".detail-row", { has: button(page, "Okna") });
    const seededAt = (await noteByTitle(kelvo, "Okna")).updated_at as string;
    await rowOfOkna.getByRole("button", { name: "Przesuń w górę" }).dblclick();
    // The presses reached the order button (a move writes every sibling), and the editor stayed shut.
    await expect
      .poll(async () => String((await noteByTitle(kelvo, "Dach")).updated_at) > seededAt)
      .toBe(true);
    await page.waitForTimeout(400);
    expect(await projectList(page).count()).toBe(1);
    await button(page, "Dach").dblclick();
    await projectList(page).waitFor({ state: "detached" });
    await button(page, "Powrót").click();
    await button(page, "Dom").waitFor();
    expect(await button(page, "Zwiń projekt").count()).toBe(0);
  });
});
