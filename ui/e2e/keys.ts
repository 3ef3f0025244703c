// Driving the page by keys alone, and naming where the focus is. A list is one Tab stop: Tab reaches
// its row, the arrow keys move between rows and into a row's controls.
import type { Page } from "playwright-core";

/** What the focused element is, as a test names it. */
export interface Focused {
  /** Its accessible name: aria-label, or else its text. */
  name: string;
  /** The title of the note whose row holds it (or that it is), if any. */
  row: string | null;
  /** True when it is a list's row itself rather than a control in it. */
  isRow: boolean;
  className: string;
}

export function focused(page: Page): Promise<Focused> {
  return page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    const row = element?.closest("[data-row-key]") ?? element?.closest("[data-note-id]");
    const rowTitle =
      row?.querySelector(".row-title-button, .detail-title-button, .archive-item-title h2")?.textContent ??
      null;
    return {
      name: element?.getAttribute("aria-label") ?? element?.textContent?.trim() ?? "",
      row: rowTitle,
      isRow: element?.hasAttribute("data-row-key") ?? false,
      className: element?.className ?? "",
    };
  });
}

/** Presses Tab until the focus is on a control named `name` (in the row of `row`, when given). */
export async function tabTo(page: Page, name: string, row?: string): Promise<void> {
  for (let presses = 0; presses < 60; presses += 1) {
    await page.keyboard.press("Tab");
    const now = await focused(page);
    if (now.name === name && (row === undefined || now.row === row)) return;
  }
  throw new Error(`Tab never reached ${name}${row === undefined ? "" : ` in ${row}`}`);
}

/** Tabs into the list unless a row has the focus, then goes down by arrows to the row titled `title`. */
export async function arrowToRow(page: Page, title: string): Promise<void> {
  for (let presses = 0; presses < 20 && !(await focused(page)).isRow; presses += 1) {
    await page.keyboard.press("Tab");
  }
  for (let presses = 0; presses < 60; presses += 1) {
    const now = await focused(page);
    if (now.isRow && now.row === title) return;
    await page.keyboard.press("ArrowDown");
  }
  throw new Error(`the arrows never reached the row ${title}`);
}

/** From a row, goes right by arrows to its control named `name`. */
export async function arrowToControl(page: Page, name: string): Promise<void> {
  for (let presses = 0; presses < 10; presses += 1) {
    await page.keyboard.press("ArrowRight");
    if ((await focused(page)).name === name) return;
  }
  throw new Error(`the arrows never reached ${name}`);
}
