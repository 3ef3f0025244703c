// "Cofnij" by key: while the notice after an archive shows, Ctrl+Z undoes the archive from anywhere
// but a text field, where it stays the field's own undo of typing.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import { noteByTitle, seedProjects } from "./project-seed";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const notice = (page: Page) => page.getByRole("status").filter({ hasText: "Przeniesiono do archiwum" });

/** Archives "Ogród" by key; answers once its notice shows. */
async function archiveByKey(): Promise<Kelvo> {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom" }, { title: "Ogród" }]);
  const row = page.locator(".project-row").filter({ hasText: "Ogród" });
  await row.getByRole("button", { name: "Zmień status" }).focus();
  await page.keyboard.press("Delete");
  await notice(page).waitFor();
  await expect.poll(async () => (await noteByTitle(kelvo, "Ogród")).status).toBe("archived");
  return kelvo;
}

describe("Ctrl+Z while the undo notice shows", () => {
  test("undoes the archive wherever the focus is outside a text field", async () => {
    const kelvo = await archiveByKey();
    const { page } = kelvo;
    await button(page, "Menu").focus();
    await page.keyboard.press("Control+z");
    // A restored note comes back completed.
    await expect.poll(async () => (await noteByTitle(kelvo, "Ogród")).status).toBe("completed");
    await page.locator(".toast").waitFor({ state: "detached" });
    await button(page, "Ogród").waitFor();
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("in a text field undoes the typing only", async () => {
    const kelvo = await archiveByKey();
    const { page } = kelvo;
    await button(page, "Dodaj nowy").click();
    const field = page.getByPlaceholder("Tytuł projektu");
    await field.pressSequentially("Las");
    await page.keyboard.press("Control+z");
    await expect.poll(() => field.inputValue()).toBe("");
    expect(await notice(page).count()).toBe(1);
    expect((await noteByTitle(kelvo, "Ogród")).status).toBe("archived");
    expect(kelvo.pageErrors).toEqual([]);
  });
});
