// Nothing drawn over what the user reads at the smallest window: the About text keeps a gutter for a
// scroll bar drawn over the content (as GTK draws them), and the menu's tooltip never lies over its
// open panel.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS } from "../testing/kelvo";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });

describe("at 520 × 420", () => {
  test("the About text keeps clear of where its scroll bar is drawn", async () => {
    const kelvo = await startKelvo({ viewport: VIEWPORTS.minimum });
    const { page } = kelvo;
    await button(page, "Menu").click();
    await button(page, "O aplikacji").click();
    const body = page.locator(".modal-body");
    await body.waitFor();
    const room = await body.evaluate((element) => {
      // The right edge of the area inside any scroll bar that takes room of its own; an overlay
      // scroll bar is drawn just left of it.
      const box = element.getBoundingClientRect();
      const inner = box.left + element.clientLeft + element.clientWidth;
      const text = [...element.querySelectorAll("p, li")].map((block) => {
        const range = document.createRange();
        range.selectNodeContents(block);
        return Math.max(...[...range.getClientRects()].map((line) => line.right));
      });
      return { scrolls: element.scrollHeight > element.clientHeight, gutter: inner - Math.max(...text) };
    });
    expect(room.scrolls).toBe(true);
    expect(room.gutter).toBeGreaterThanOrEqual(12);
  });

  test("the menu button shows its tooltip only while the panel is closed", async () => {
    const kelvo = await startKelvo({ viewport: VIEWPORTS.minimum });
    const { page } = kelvo;
    expect(await button(page, "Menu").getAttribute("title")).toBe("Menu");
    await button(page, "Menu").click();
    await button(page, "Archiwum").waitFor();
    expect(await button(page, "Menu").getAttribute("title")).toBe("");
    await page.keyboard.press("Escape");
    expect(await button(page, "Menu").getAttribute("title")).toBe("Menu");
  });
});
