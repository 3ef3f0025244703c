// Driving the page by keys alone, and naming where the focus is.
import type { Page } from "playwright-core";

/** What the focused element is, as a test names it. */
interface Focused {
  /** Its accessible name: aria-label, or else its text. */
  name: string;
  /** The title of the note whose row holds it, if any. */
  row: string | null;
  className: string;
}

export function focused(page: Page): Promise<Focused> {
  return page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    const row = element?.closest("[data-note-id]");
    const rowTitle = row?.querySelector(".row-title-button, .detail-title-button")?.textContent ?? null;
    return {
      name: element?.getAttribute("aria-label") ?? element?.textContent?.trim() ?? "",
      row: rowTitle,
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
