// Everything the mouse does, done with keys only: Tab to a control, or to the list and by arrows to a
// row and its controls, then Enter, Shift+Enter, Delete or Escape. After each action the focus is
// somewhere the next key makes sense.
import { describe, expect, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import { arrowToControl, arrowToRow, focused, tabTo } from "./keys";
import { noteByTitle, seedProjects } from "./project-seed";

async function startWith(projects: Parameters<typeof seedProjects>[1]): Promise<Kelvo> {
  const kelvo = await startKelvo();
  await seedProjects(kelvo, projects);
  await kelvo.page.getByRole("button", { name: projects[0]?.title, exact: true }).waitFor();
  return kelvo;
}

describe("by keys only", () => {
  test("Enter on a project's row expands it, on a detail's row opens it in the editor", async () => {
    const kelvo = await startWith([{ title: "Dom", details: ["Okna", "Drzwi"] }]);
    const { page } = kelvo;
    await arrowToRow(page, "Dom");
    await page.keyboard.press("Enter");
    await arrowToRow(page, "Drzwi");
    await page.keyboard.press("Enter");
    await page.getByRole("textbox", { name: "Tytuł detalu" }).waitFor();
    expect(await page.getByRole("textbox", { name: "Tytuł detalu" }).inputValue()).toBe("Drzwi");
    expect(kelvo.pageErrors).toEqual([]);
  });

  test.each(["Shift+Enter", "Delete"])(
    "%s on a status button archives the note, offers undo and leaves the focus on the list",
    async (key) => {
      const kelvo = await startWith([{ title: "Dom", details: ["Okna", "Drzwi"] }]);
      const { page } = kelvo;
      await arrowToRow(page, "Dom");
      await page.keyboard.press("Enter");
      await arrowToRow(page, "Okna");
      await arrowToControl(page, "Zmień status");
      await page.keyboard.press(key);
      await page.getByRole("status").filter({ hasText: "Przeniesiono do archiwum" }).waitFor();
      await expect.poll(async () => (await noteByTitle(kelvo, "Okna")).status).toBe("archived");
      // A single press would have toggled 225 ms later; archived notes stay archived.
      await page.waitForTimeout(400);
      expect((await noteByTitle(kelvo, "Okna")).status).toBe("archived");
      // The row now in the archived one's place holds the focus.
      await expect.poll(() => focused(page)).toMatchObject({ isRow: true, row: "Drzwi" });
      // Undo is in reach of Tab as well.
      await tabTo(page, "Cofnij");
      await page.keyboard.press("Enter");
      await expect.poll(async () => (await noteByTitle(kelvo, "Okna")).status).toBe("completed");
    },
  );

  test("a move keeps the focus on the moved row, on the button that can move it further", async () => {
    const kelvo = await startWith([{ title: "Alfa" }, { title: "Beta" }, { title: "Gamma" }]);
    const { page } = kelvo;
    const titles = () => page.locator(".row-title-button").allInnerTexts();
    await arrowToRow(page, "Alfa");
    await arrowToControl(page, "Przesuń w dół");
    await page.keyboard.press("Enter");
    await expect.poll(titles).toEqual(["Beta", "Alfa", "Gamma"]);
    await expect.poll(() => focused(page)).toMatchObject({ name: "Przesuń w dół", row: "Alfa" });
    await page.keyboard.press("Enter");
    await expect.poll(titles).toEqual(["Beta", "Gamma", "Alfa"]);
    // At the end, only up can move it.
    await expect.poll(() => focused(page)).toMatchObject({ name: "Przesuń w górę", row: "Alfa" });
    await page.keyboard.press("Enter");
    await expect.poll(titles).toEqual(["Beta", "Alfa", "Gamma"]);
    await expect.poll(() => focused(page)).toMatchObject({ name: "Przesuń w górę", row: "Alfa" });
  });

  test("Escape closes the header menu and gives the focus back to its button", async () => {
    const kelvo = await startWith([{ title: "Dom" }]);
    const { page } = kelvo;
    await tabTo(page, "Menu");
    await page.keyboard.press("Enter");
    await tabTo(page, "Archiwum");
    await page.keyboard.press("Escape");
    expect(await page.getByRole("button", { name: "Archiwum" }).count()).toBe(0);
    expect(await focused(page)).toMatchObject({ name: "Menu" });
    expect(await page.getByRole("button", { name: "Menu" }).getAttribute("aria-expanded")).toBe("false");
  });

  test("every control shows where the focus is", async () => {
    const kelvo = await startWith([{ title: "Dom", details: ["Okna"] }, { title: "Ogród" }]);
    const { page } = kelvo;
    await arrowToRow(page, "Dom");
    await page.keyboard.press("Enter");
    const unseen: string[] = [];
    const seen = new Set<string>();
    // Every Tab stop of the page, then every row of the list and every control of a row.
    const keys = [
      ...Array<string>(12).fill("Tab"),
      "Home",
      ...Array<string>(4).fill("ArrowRight"),
      ...Array<string>(3).fill("ArrowDown"),
    ];
    for (const key of keys) {
      await page.keyboard.press(key);
      const shown = await page.evaluate(() => {
        const element = document.activeElement;
        // Past the last control the focus leaves the page for a moment.
        if (!(element instanceof HTMLElement) || element === document.body) return null;
        const style = getComputedStyle(element);
        const ring = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0;
        return {
          name: `${element.tagName} ${element.getAttribute("aria-label") ?? element.textContent ?? ""}`,
          visible: ring || style.boxShadow !== "none",
        };
      });
      if (shown === null) continue;
      seen.add(shown.name);
      if (!shown.visible) unseen.push(shown.name);
    }
    expect([...seen]).toEqual(
      expect.arrayContaining([
        "BUTTON Menu",
        "BUTTON Dodaj nowy",
        "BUTTON Zmień status",
        "BUTTON Przesuń w dół",
        "BUTTON Zwiń projekt",
        expect.stringMatching(/^DIV 1.*Dom/),
        expect.stringMatching(/^DIV .*Okna/),
        expect.stringMatching(/^DIV .*Dodaj detal/),
      ]),
    );
    expect(unseen).toEqual([]);
  });
});
