import { VIEWPORTS, type Kelvo } from "../testing/kelvo";

/** Saves `<name>-initial.png` and `<name>-minimum.png`, then gives the page its first size back. */
export async function screenshotBothSizes(kelvo: Kelvo, name: string): Promise<void> {
  for (const [size, viewport] of Object.entries(VIEWPORTS)) {
    await kelvo.page.setViewportSize(viewport);
    await kelvo.screenshot(`${name}-${size}`);
  }
  await kelvo.page.setViewportSize(VIEWPORTS.initial);
}
