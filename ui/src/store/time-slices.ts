// Long loops of the page in slices, so that its one thread draws in between: a hundred thousand
// notes take longer than a frame.

/**
 * How long one slice may hold the page's thread: well inside the tenth of a second past which a
 * window feels frozen, with room for a pause of the garbage collector.
 */
export const SLICE_MS = 30;

/** Steps taken between looks at the clock. */
const STEPS_PER_LOOK = 256;

/** A moment for the page's other work (drawing among it) before going on. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Runs loops over many items, handing the page a turn whenever the current slice has run for
 * SLICE_MS. A slice goes on from one loop into the next, so that loops run one after another do not
 * hold the page for a slice each.
 */
export class TimeSlices {
  private sliceStarted = performance.now();
  private steps = 0;

  /** Runs `step` on each of `items` in order. */
  async forEach<T>(items: Iterable<T>, step: (item: T) => void): Promise<void> {
    for (const item of items) {
      step(item);
      if (++this.steps % STEPS_PER_LOOK === 0 && performance.now() - this.sliceStarted >= SLICE_MS) {
        await nextTask();
        this.sliceStarted = performance.now();
      }
    }
  }
}
