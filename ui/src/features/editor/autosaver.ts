// Saves a value on its own: 500 ms after the last change, or at once when flushed. It remembers the
// value last saved, so nothing is saved when nothing differs from it, and a value changed while a save
// is under way stays pending for the next timer or flush. Runs on the interface thread; holds at most
// one pending timer.

export const AUTOSAVE_DELAY_MS = 500;

export class Autosaver<T> {
  private lastSaved: T;
  private latest: T;
  private timer: ReturnType<typeof setTimeout> | undefined;

  /**
   * `save` reports its own failures to the user: a flush started by the timer has no caller to pass
   * one to, so there it is dropped after `save` has dealt with it.
   */
  constructor(
    initial: T,
    private readonly save: (value: T) => Promise<void>,
    private readonly same: (a: T, b: T) => boolean,
    private readonly delayMs = AUTOSAVE_DELAY_MS,
  ) {
    this.lastSaved = initial;
    this.latest = initial;
  }

  update(value: T): void {
    this.latest = value;
    this.cancelTimer();
    if (!this.hasUnsavedChanges()) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.flush().catch(() => undefined);
    }, this.delayMs);
  }

  /** Saves the latest value if it differs from the last saved one; a failed save fails the flush. */
  async flush(): Promise<void> {
    this.cancelTimer();
    if (!this.hasUnsavedChanges()) return;
    const value = this.latest;
    await this.save(value);
    this.lastSaved = value;
  }

  /** Stops the pending timer; nothing is saved. */
  dispose(): void {
    this.cancelTimer();
  }

  hasUnsavedChanges(): boolean {
    return !this.same(this.latest, this.lastSaved);
  }

  private cancelTimer(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}
