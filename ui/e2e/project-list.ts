// The projects list draws only the rows near the window: a test reaches a row by scrolling to it,
// as a user does, and reads the list's rows as drawn.
import type { Locator, Page } from "playwright-core";

/** The positions (aria-posinset) of the drawn project blocks, top to bottom. */
function drawnPositions(page: Page): Promise<number[]> {
  return page
    .locator(".project-block")
    .evaluateAll((blocks) => blocks.map((block) => Number(block.getAttribute("aria-posinset"))));
}

/**
 * Scrolls the window until the project at `position` (from 1) is drawn and in sight, and answers its
 * row. Each step scrolls by the distance the drawn rows' height suggests.
 */
export async function projectRowAt(page: Page, position: number): Promise<Locator> {
  const block = page.locator(`.project-block[aria-posinset="${position}"]`);
  for (let step = 0; step < 30 && (await block.count()) === 0; step += 1) {
    const drawn = await drawnPositions(page);
    const first = drawn[0] ?? 1;
    const last = drawn.at(-1) ?? 1;
    const towards = position < first ? first : last;
    await page.evaluate(
      ([from, to]) => {
        const row = document.querySelector(`.project-block[aria-posinset="${from}"]`);
        window.scrollBy(0, (to - from) * (row?.getBoundingClientRect().height ?? 59));
      },
      [towards, position] as const,
    );
    // Drawn on the next rendering update.
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
  }
  await block.scrollIntoViewIfNeeded();
  return block.locator(".project-row");
}
