// Tells a single click from a double click on one control. The platform delivers a double click as
// click, click, dblclick: each click (re)starts the timer and the dblclick cancels it, so a double
// click runs only the double action. Runs on the interface thread; holds at most one pending timer.

export const CLICK_DELAY_MS = 225;

export class ClickDiscriminator {
  private pending: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly single: () => void,
    private readonly double: () => void,
    private readonly delayMs = CLICK_DELAY_MS,
  ) {}

  onClick(): void {
    this.cancel();
    this.pending = setTimeout(() => {
      this.pending = undefined;
      this.single();
    }, this.delayMs);
  }

  onDoubleClick(): void {
    this.cancel();
    this.double();
  }

  private cancel(): void {
    if (this.pending !== undefined) clearTimeout(this.pending);
    this.pending = undefined;
  }
}
