// The frame in Chromium: the remembered section label and the About box.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo } from "../testing/kelvo";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const labelField = (page: Page) => page.getByRole("textbox", { name: "Nazwa sekcji", exact: true });
const shownLabel = (page: Page) => page.locator(".brand-title-text").innerText();

describe("the section label", () => {
  test("is edited, confirmed, shown in capitals and still there after a reload", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    expect(await shownLabel(page)).toBe("PROJEKTY");
    await button(page, "Edytuj nazwę sekcji").click();
    await page.keyboard.type("  moje zlecenia ");
    expect(await labelField(page).inputValue()).toBe("  moje zlecenia ");
    await page.keyboard.press("Enter");
    expect(await shownLabel(page)).toBe("MOJE ZLECENIA");

    await page.reload();
    expect(await shownLabel(page)).toBe("MOJE ZLECENIA");
    expect(await page.evaluate(() => localStorage.getItem("kelvo-header-label"))).toBe("moje zlecenia");
    expect(kelvo.pageErrors).toEqual([]);
  });

  test("Escape brings back the label and a press elsewhere keeps the field", async () => {
    const { page } = await startKelvo();
    await button(page, "Edytuj nazwę sekcji").click();
    await page.keyboard.type("Inna");
    await page.getByRole("region", { name: "Projekty" }).click({ force: true, position: { x: 5, y: 5 } });
    await page.mouse.click(300, 300);
    expect(await labelField(page).inputValue()).toBe("Inna");
    await labelField(page).press("Escape");
    expect(await shownLabel(page)).toBe("PROJEKTY");
    expect(await page.evaluate(() => localStorage.getItem("kelvo-header-label"))).toBeNull();
  });
});

describe("the About box", () => {
  test("closes only through Zamknij", async () => {
    const { page } = await startKelvo();
    await button(page, "Menu").click();
    await button(page, "O aplikacji").click();
    const dialog = page.getByRole("dialog", { name: "Kelvo" });
    await dialog.waitFor();
    await page.keyboard.press("Escape");
    await page.mouse.click(5, 300); // on the dimmed backdrop
    expect(await dialog.isVisible()).toBe(true);
    await dialog.getByRole("button", { name: "Zamknij" }).click();
    await dialog.waitFor({ state: "detached" });
  });
});
