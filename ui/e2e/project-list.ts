// The projects list draws only the rows near the window: a test reaches a row by scrolling to it,
// as a user does, and reads the list's rows as drawn.
import type { Locator, Page } from "playwright-core";

/**
 * Scrolls the view until the project at `position` (from 1) is drawn and in sight, and answers its
 * row. Each step starts from the drawn project nearest the window's top (the row that holds the focus
 * is drawn wherever it is) and scrolls by the distance its height suggests.
 */
export async function projectRowAt(page: Page, position: number): Promise<Locator> {
  const block = page.locator(`.project-block[aria-posinset="${position}"]`);
  for (let step = 0; step < 30 && (await block.count()) === 0; step += 1) {
    await page.evaluate((wanted) => {
      const blocks = [...document.querySelectorAll(".project-block")];
      const tops = blocks.map((found) => Math.abs(found.getBoundingClientRect().top));
      const nearest = blocks[tops.indexOf(Math.min(...tops))];
      if (nearest === undefined) return;
      const { top, height } = nearest.getBoundingClientRect();
      const view = document.querySelector("[data-view-scroller]") ?? window;
      view.scrollBy(0, top + (wanted - Number(nearest.getAttribute("aria-posinset"))) * height);
    }, position);
    // Drawn on the next rendering update.
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
  }
  await block.scrollIntoViewIfNeeded();
  return block.locator(".project-row");
}
