// Which Tab stops show where the focus is: an outline of at least 2 px or a ring drawn as a shadow.
import type { Page } from "playwright-core";

interface Stops {
  /** Every stop reached, by tag and name. */
  seen: string[];
  /** The stops among them that showed no ring. */
  unseen: string[];
}

/** Presses Tab `presses` times and names each stop it reached, and those that showed no ring. */
export async function tabStops(page: Page, presses: number): Promise<Stops> {
  const seen = new Set<string>();
  const unseen = new Set<string>();
  for (let press = 0; press < presses; press += 1) {
    await page.keyboard.press("Tab");
    const stop = await page.evaluate(() => {
      const element = document.activeElement;
      // Past the last stop the focus leaves the page for a moment.
      if (!(element instanceof HTMLElement) || element === document.body) return null;
      const style = getComputedStyle(element);
      const outline = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2;
      const name = element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 40) ?? "";
      return {
        name: `${element.tagName.toLowerCase()} ${name}`,
        ring: outline || style.boxShadow !== "none",
      };
    });
    if (stop === null) continue;
    seen.add(stop.name);
    if (!stop.ring) unseen.add(stop.name);
  }
  return { seen: [...seen], unseen: [...unseen] };
}
