// The views scroll inside the element below the header, not the window: tests scroll it as the
// wheel does and read what it shows.
import type { Page } from "playwright-core";

import type { Box } from "./geometry";

/** Scrolls the view to its end. */
export const scrollViewToEnd = (page: Page) =>
  page.evaluate(() => {
    const scroller = document.querySelector("[data-view-scroller]");
    scroller?.scrollTo(0, scroller.scrollHeight);
  });

/** Scrolls the view by `by` pixels. */
export const scrollViewBy = (page: Page, by: number) =>
  page.evaluate((distance) => document.querySelector("[data-view-scroller]")?.scrollBy(0, distance), by);

/** How far the view is scrolled. */
export const viewScrollTop = (page: Page) =>
  page.evaluate(() => document.querySelector("[data-view-scroller]")?.scrollTop ?? 0);

/** The part of the window the view shows. */
export const viewBox = (page: Page): Promise<Box> =>
  page.evaluate(() => {
    const { left, top, right, bottom } = (
      document.querySelector("[data-view-scroller]") ?? document.body
    ).getBoundingClientRect();
    return { left, top, right, bottom };
  });
