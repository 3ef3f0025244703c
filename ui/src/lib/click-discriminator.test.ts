import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { ClickDiscriminator } from "./click-discriminator";

/** A step: "click" and "dblclick" are events, a number is a pause in milliseconds. */
type Step = "click" | "dblclick" | number;

function play(steps: Step[]) {
  const single = vi.fn();
  const double = vi.fn();
  const clicks = new ClickDiscriminator(single, double);
  for (const step of steps) {
    if (step === "click") clicks.onClick();
    else if (step === "dblclick") clicks.onDoubleClick();
    else vi.advanceTimersByTime(step);
  }
  return { single: single.mock.calls.length, double: double.mock.calls.length };
}

describe("ClickDiscriminator", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test.each<[string, Step[], { single: number; double: number }]>([
    ["a lone click waits the whole 225 ms", ["click", 224], { single: 0, double: 0 }],
    ["a lone click runs the single action at 225 ms", ["click", 225], { single: 1, double: 0 }],
    [
      "a double click runs only the double action",
      ["click", 80, "click", 0, "dblclick", 1000],
      { single: 0, double: 1 },
    ],
    [
      "a second click restarts the wait, so two quick clicks run once",
      ["click", 200, "click", 224],
      { single: 0, double: 0 },
    ],
    [
      "two quick clicks without a dblclick run the single action once",
      ["click", 200, "click", 1000],
      { single: 1, double: 0 },
    ],
    ["two slow clicks run the single action twice", ["click", 300, "click", 300], { single: 2, double: 0 }],
    [
      "a click after a double click is a single click again",
      ["click", "click", "dblclick", 10, "click", 225],
      { single: 1, double: 1 },
    ],
  ])("%s", (_name, steps, expected) => {
    expect(play(steps)).toEqual(expected);
  });
});
