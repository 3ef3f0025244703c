// The look in Chromium: computed styles of the key roles, and screenshots at both window sizes
// (kept under artifacts/browser/ for a person to look at, not compared by pixels).
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS, type Kelvo } from "../testing/kelvo";
import { projectRowAt } from "./project-list";
import { seedManyProjects, seedProjects } from "./project-seed";

const ACCENT = "rgb(20, 87, 255)";
const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });

/** Computed values of the first element matching `selector`. */
function styleOf(page: Page, selector: string, properties: string[]): Promise<Record<string, string>> {
  return page
    .locator(selector)
    .first()
    .evaluate((element, names) => {
      const style = getComputedStyle(element);
      return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name)]));
    }, properties);
}

const height = (page: Page, selector: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((element) => element.getBoundingClientRect().height);

/** A project list with the second project expanded, a completed detail and the first one selected. */
async function showExpandedProject(kelvo: Kelvo): Promise<void> {
  const { page } = kelvo;
  await seedProjects(kelvo, [
    { title: "Remont mieszkania" },
    {
      title: "Przeprowadzka do nowego biura w centrum miasta z całym wyposażeniem i archiwum dokumentów",
      details: ["Zamówić pudła", "Wypowiedzieć umowę najmu", "Zgłosić zmianę adresu"],
    },
    { title: "Urlop" },
  ]);
  await page.locator(".row-title-button").nth(1).click();
  await button(page, "Zamówić pudła").click();
  await page.locator(".detail-row").nth(1).getByRole("button", { name: "Zmień status" }).click();
  await page.locator(".detail-row .status-button.is-completed").waitFor();
}

describe("the look", () => {
  test("key roles have their sizes and colours", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await showExpandedProject(kelvo);

    expect(await styleOf(page, ".app-header", ["height", "background-color", "color"])).toEqual({
      height: "58px",
      "background-color": "rgb(2, 2, 2)",
      color: "rgb(255, 255, 255)",
    });
    expect(await height(page, ".project-row")).toBeGreaterThanOrEqual(58);
    expect(await height(page, ".detail-row")).toBeGreaterThanOrEqual(38);
    expect(await height(page, ".bottom-action")).toBeGreaterThanOrEqual(58);

    const active = await styleOf(page, ".project-row.is-active", ["border-left-color", "background-image"]);
    expect(active["border-left-color"]).toBe(ACCENT);
    expect(active["background-image"]).toBe(
      "linear-gradient(to right, rgb(238, 244, 255), rgb(255, 255, 255) 56%)",
    );
    expect((await styleOf(page, ".project-row.is-active .row-title-button", ["color"])).color).toBe(ACCENT);
    expect(
      await styleOf(page, ".status-button.is-completed", ["background-color", "border-top-color"]),
    ).toEqual({
      "background-color": ACCENT,
      "border-top-color": ACCENT,
    });
    expect((await styleOf(page, ".detail-row.is-selected", ["background-color"]))["background-color"]).toBe(
      "rgb(247, 250, 255)",
    );
    // The first project's up button can never be used.
    expect(await styleOf(page, ".order-buttons button:disabled", ["opacity", "cursor"])).toEqual({
      opacity: "0.35",
      cursor: "default",
    });
    expect((await styleOf(page, ".add-project-button", ["color"])).color).toBe(ACCENT);

    const label = await styleOf(page, ".brand-title-text", [
      "font-size",
      "font-weight",
      "font-style",
      "text-transform",
    ]);
    expect(label).toEqual({
      "font-size": "16px",
      "font-weight": "900",
      "font-style": "italic",
      "text-transform": "uppercase",
    });
  });

  // Every badge of a list is as wide as the list's longest number needs, and no less than 34 px.
  test.each([
    [9, "34 px", (width: number) => expect(width).toBeCloseTo(34, 1)],
    [99, "34 px", (width: number) => expect(width).toBeCloseTo(34, 1)],
    [1234, "wider", (width: number) => expect(width).toBeGreaterThan(35)],
  ])(
    "in a list of %i projects the badges are %s, all alike, the titles aligned",
    { timeout: 120_000 },
    async (count, _, checkWidth) => {
      const kelvo = await startKelvo();
      const { page } = kelvo;
      await seedManyProjects(kelvo, count);
      await button(page, "Projekt 1").waitFor();
      const drawn = () =>
        page.locator(".project-row").evaluateAll((rows) =>
          rows.map((row) => ({
            badge: row.querySelector(".position-badge")?.getBoundingClientRect().width,
            title: row.querySelector(".row-title-button")?.getBoundingClientRect().left,
          })),
        );
      const atTop = await drawn();
      await projectRowAt(page, count);
      const rows = [...atTop, ...(await drawn())];
      const first = rows[0];
      if (first?.badge === undefined) throw new Error("no badge drawn");
      checkWidth(first.badge);
      expect(rows).toEqual(rows.map(() => first));
    },
  );

  test("Inter is shipped inside the style sheet and buttons use it", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await page.evaluate(() => document.fonts.ready);
    const loaded = await page.evaluate(
      () => [...document.fonts].filter((face) => face.family === "Inter" && face.status === "loaded").length,
    );
    expect(loaded).toBeGreaterThan(0);
    expect((await styleOf(page, ".add-project-button", ["font-family"]))["font-family"]).toMatch(/^Inter,/);
    // Polish letters in the italic label come from the shipped Latin Extended face.
    const faces = await page.evaluate(async () =>
      (await document.fonts.load('italic 900 16px "Inter"', "ĄŚŻ")).map((face) => face.family),
    );
    expect(faces).toContain("Inter");
  });

  test("the page scrolls instead of shrinking below the smallest window", async () => {
    const kelvo = await startKelvo({ viewport: { width: 400, height: 300 } });
    const { page } = kelvo;
    expect(await page.evaluate(() => document.body.getBoundingClientRect().width)).toBe(520);
    expect(await height(page, ".app-header")).toBe(58);
  });

  for (const [size, viewport] of Object.entries(VIEWPORTS)) {
    test(`screenshots at the ${size} window size`, { timeout: 90_000 }, async () => {
      const kelvo = await startKelvo({ viewport });
      const { page } = kelvo;
      await page.evaluate(() => document.fonts.ready);
      await kelvo.screenshot(`projects-empty-${size}`);
      await showExpandedProject(kelvo);
      await kelvo.screenshot(`projects-expanded-${size}`);

      await button(page, "Dodaj detal").click();
      await page.keyboard.type("Nowy detal");
      await button(page, "Dodaj nowy").click();
      await kelvo.screenshot(`projects-forms-${size}`);
      await page.keyboard.press("Escape");

      await page.locator(".project-row").first().getByRole("button", { name: "Zmień status" }).dblclick();
      await page.getByRole("status").waitFor();
      await kelvo.screenshot(`projects-notice-${size}`);

      await button(page, "Edytuj nazwę sekcji").click();
      await page.keyboard.type("moje zlecenia");
      await button(page, "Menu").click();
      await kelvo.screenshot(`header-menu-${size}`);
      await button(page, "O aplikacji").click();
      await kelvo.screenshot(`about-${size}`);
      await button(page, "Zamknij").click();

      expect(kelvo.pageErrors).toEqual([]);
    });
  }
});
