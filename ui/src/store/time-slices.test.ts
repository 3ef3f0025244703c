import { afterEach, describe, expect, test, vi } from "vitest";

import { SLICE_MS, TimeSlices } from "./time-slices";

afterEach(() => vi.restoreAllMocks());

/**
 * Runs `loops` (how many steps each) through one TimeSlices, each step moving a fake clock on by
 * `stepMs`, and answers the longest time the page's thread went without a turn of its event loop,
 * and how many turns it had.
 */
async function run(loops: number[], stepMs: number): Promise<{ longestMs: number; turns: number }> {
  let clock = 0;
  vi.spyOn(performance, "now").mockImplementation(() => clock);
  let turns = 0;
  let lastTurnAt = 0;
  let longestMs = 0;
  let watching = true;
  const watch = () => {
    if (!watching) return;
    turns += 1;
    longestMs = Math.max(longestMs, clock - lastTurnAt);
    lastTurnAt = clock;
    setImmediate(watch);
  };
  setImmediate(watch);
  const slices = new TimeSlices();
  for (const steps of loops) {
    await slices.forEach(Array.from({ length: steps }), () => (clock += stepMs));
  }
  watching = false;
  longestMs = Math.max(longestMs, clock - lastTurnAt);
  return { longestMs, turns };
}

describe("TimeSlices", () => {
  test("a long loop hands the page a turn before a tenth of a second has passed", async () => {
    // 20,000 steps of 50 µs: a second of work, about ten times slower a step than the merge's.
    const { longestMs, turns } = await run([20_000], 0.05);
    expect(longestMs).toBeLessThan(50);
    expect(turns).toBeGreaterThan(1000 / 50);
  });

  test("loops one after another share a slice instead of taking one each", async () => {
    const { longestMs } = await run([400, 400, 400, 400], 0.05);
    expect(longestMs).toBeLessThan(SLICE_MS + 20);
  });

  test("quick work is never held up by turns it does not need", async () => {
    const { turns } = await run([10_000], 0);
    expect(turns).toBe(0);
  });
});
