// Saves a value on its own: 500 ms after the last change, or at once when flushed. It remembers the
// value last saved, so nothing is saved when nothing differs from it, and a value changed while a save
// is under way stays pending for the next timer or flush. A failed save is tried again a few seconds
// later, as well as on the next change or flush. Runs on the interface thread; holds at most one
// pending timer.
export const AUTOSAVE_DELAY_MS = 500;
export const RETRY_DELAY_MS = 3_000;

/** Where the saving stands, for the status the user sees. */
export interface SaveState {
  /** The latest value differs from the one last saved. */
  unsaved: boolean;
  /** A save is under way. */
  saving: boolean;
  /** The last save to finish failed, and its value is not saved yet. */
  failed: boolean;
}

export interface AutosaverOptions {
  delayMs?: number;
  retryMs?: number;
  /** Called after every change of the state. */
  onStateChange?: (state: SaveState) => void;
}

export class Autosaver<T> {
  private lastSaved: T;
  private latest: T;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private savesUnderWay = 0;
  private failed = false;
  private disposed = false;
  // Saves end in the order they started (the store runs them one at a time); the numbers keep an
  // earlier save from overwriting what a later one has recorded should that ever change.
  private startedSaves = 0;
  private lastSettledSave = 0;
  private readonly delayMs: number;
  private readonly retryMs: number;
  private readonly onStateChange: (state: SaveState) => void;

  /**
   * `save` reports its own failures to the user: a flush started by a timer has no caller to pass
   * one to, so there it is dropped after `save` has dealt with it.
   */
  constructor(
    initial: T,
    private readonly save: (value: T) => Promise<void>,
    private readonly same: (a: T, b: T) => boolean,
    options: AutosaverOptions = {},
  ) {
    this.lastSaved = initial;
    this.latest = initial;
    this.delayMs = options.delayMs ?? AUTOSAVE_DELAY_MS;
    this.retryMs = options.retryMs ?? RETRY_DELAY_MS;
    this.onStateChange = options.onStateChange ?? (() => undefined);
  }

  update(value: T): void {
    this.latest = value;
    this.cancelTimer();
    if (this.hasUnsavedChanges()) this.startTimer(this.delayMs);
    this.report();
  }

  /** Saves the latest value if it differs from the last saved one; a failed save fails the flush. */
  async flush(): Promise<void> {
    this.cancelTimer();
    if (!this.hasUnsavedChanges()) return;
    const value = this.latest;
    const order = ++this.startedSaves;
    this.savesUnderWay += 1;
    this.report();
    try {
      await this.save(value);
      if (order > this.lastSettledSave) {
        this.lastSettledSave = order;
        this.lastSaved = value;
        this.failed = false;
      }
    } catch (failure) {
      if (order > this.lastSettledSave) {
        this.lastSettledSave = order;
        this.failed = true;
      }
      // Nobody may type again; the value is tried again on its own, unless a change is timed already.
      if (this.timer === undefined && this.savesUnderWay === 1) this.startTimer(this.retryMs);
      throw failure;
    } finally {
      this.savesUnderWay -= 1;
      this.report();
    }
  }

  /** Stops the pending timer; nothing is saved, and nothing is tried again. */
  dispose(): void {
    this.disposed = true;
    this.cancelTimer();
  }

  hasUnsavedChanges(): boolean {
    return !this.same(this.latest, this.lastSaved);
  }

  state(): SaveState {
    return {
      unsaved: this.hasUnsavedChanges(),
      saving: this.savesUnderWay > 0,
      failed: this.failed && this.hasUnsavedChanges(),
    };
  }

  private startTimer(delayMs: number): void {
    if (this.disposed) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.flush().catch(() => undefined);
    }, delayMs);
  }

  private cancelTimer(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }

  private report(): void {
    if (!this.disposed) this.onStateChange(this.state());
  }
}
