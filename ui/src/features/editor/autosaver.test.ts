import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { Autosaver, RETRY_DELAY_MS, type SaveState } from "./autosaver";
import { statusText } from "./use-detail-autosave";

/** A save operation whose calls stay open until the test settles them. */
function controlledSave() {
  const calls: { value: string; settle: (failure?: Error) => void }[] = [];
  const save = vi.fn(
    (value: string) =>
      new Promise<void>((resolve, reject) => {
        calls.push({ value, settle: (failure) => (failure ? reject(failure) : resolve()) });
      }),
  );
  const saved = () => calls.map((call) => call.value);
  return { save, calls, saved };
}

function autosaverWith(save: (value: string) => Promise<void>, onStateChange?: (state: SaveState) => void) {
  return new Autosaver<string>("start", save, (a, b) => a === b, { onStateChange });
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("timer", () => {
  test("saves the latest value once, 500 ms after the last change", () => {
    const { save, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("a");
    vi.advanceTimersByTime(400);
    autosaver.update("ab");
    vi.advanceTimersByTime(499);
    expect(saved()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(saved()).toEqual(["ab"]);
    vi.advanceTimersByTime(5_000);
    expect(saved()).toEqual(["ab"]);
  });

  test("a change back to the last saved value stops the timer", () => {
    const { save } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("startx");
    autosaver.update("start");
    vi.advanceTimersByTime(1_000);
    expect(save).not.toHaveBeenCalled();
    expect(autosaver.hasUnsavedChanges()).toBe(false);
  });

  test("dispose cancels the pending timer and saves nothing", () => {
    const { save } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    autosaver.dispose();
    vi.advanceTimersByTime(1_000);
    expect(save).not.toHaveBeenCalled();
  });

  test("a failed timer save leaves the value pending for the next flush, without an unhandled rejection", async () => {
    const { save, calls, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    vi.advanceTimersByTime(500);
    calls[0]?.settle(new Error("disk full"));
    await vi.advanceTimersByTimeAsync(0);
    expect(autosaver.hasUnsavedChanges()).toBe(true);

    const flushed = autosaver.flush();
    calls[1]?.settle();
    await flushed;
    expect(saved()).toEqual(["typed", "typed"]);
    expect(autosaver.hasUnsavedChanges()).toBe(false);
  });
});

describe("flush", () => {
  test("saves at once and cancels the timer", async () => {
    const { save, calls, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    const flushed = autosaver.flush();
    expect(saved()).toEqual(["typed"]);
    calls[0]?.settle();
    await flushed;
    vi.advanceTimersByTime(1_000);
    expect(saved()).toEqual(["typed"]);
  });

  test("saves nothing when nothing differs from the last saved value", async () => {
    const { save } = controlledSave();
    const autosaver = autosaverWith(save);
    await autosaver.flush();
    autosaver.update("start");
    await autosaver.flush();
    expect(save).not.toHaveBeenCalled();
  });

  test("passes a failed save on and keeps the value pending", async () => {
    const { save, calls } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    const flushed = autosaver.flush();
    calls[0]?.settle(new Error("locked"));
    await expect(flushed).rejects.toThrow("locked");
    expect(autosaver.hasUnsavedChanges()).toBe(true);
  });

  test("a value typed while a save is under way is saved by the next timer", async () => {
    const { save, calls, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("first");
    const flushed = autosaver.flush();
    autosaver.update("first and more");
    calls[0]?.settle();
    await flushed;
    expect(autosaver.hasUnsavedChanges()).toBe(true);

    vi.advanceTimersByTime(500);
    expect(saved()).toEqual(["first", "first and more"]);
    calls[1]?.settle();
    await vi.runAllTimersAsync();
    expect(autosaver.hasUnsavedChanges()).toBe(false);
  });

  test("a flush during a timer save starts a second save of the latest value", async () => {
    const { save, calls, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("first");
    vi.advanceTimersByTime(500);
    autosaver.update("second");
    const flushed = autosaver.flush();
    expect(saved()).toEqual(["first", "second"]);
    calls[0]?.settle();
    calls[1]?.settle();
    await flushed;
    expect(autosaver.hasUnsavedChanges()).toBe(false);
  });
});

describe("after a failure", () => {
  test("the value is tried again a few seconds later without a change, until it is saved", async () => {
    const { save, calls, saved } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    const flushed = autosaver.flush();
    calls[0]?.settle(new Error("locked"));
    await expect(flushed).rejects.toThrow("locked");
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS - 1);
    expect(saved()).toEqual(["typed"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(saved()).toEqual(["typed", "typed"]);
    calls[1]?.settle(new Error("still locked"));
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS);
    calls[2]?.settle();
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS * 3);
    expect(saved()).toEqual(["typed", "typed", "typed"]);
    expect(autosaver.state()).toEqual({ unsaved: false, saving: false, failed: false });
  });

  test("dispose stops the retries", async () => {
    const { save, calls } = controlledSave();
    const autosaver = autosaverWith(save);
    autosaver.update("typed");
    const flushed = autosaver.flush();
    calls[0]?.settle(new Error("locked"));
    await expect(flushed).rejects.toThrow("locked");
    autosaver.dispose();
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS * 3);
    expect(save).toHaveBeenCalledOnce();
  });
});

describe("the status it leads to", () => {
  test("says Zapisano only once everything typed is stored, and Nie zapisano after a failure", async () => {
    const { save, calls } = controlledSave();
    const shown: string[] = [];
    const autosaver = autosaverWith(save, (state) => shown.push(statusText(state)));
    autosaver.update("first");
    const first = autosaver.flush();
    autosaver.update("first and more");
    calls[0]?.settle();
    await first;
    // The first save is stored, but not what was typed after it.
    expect(shown.at(-1)).toBe("Zapisywanie...");
    await vi.advanceTimersByTimeAsync(500);
    calls[1]?.settle(new Error("locked"));
    await vi.advanceTimersByTimeAsync(0);
    expect(shown.at(-1)).toBe("Nie zapisano");
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS);
    expect(shown.at(-1)).toBe("Zapisywanie...");
    calls[2]?.settle();
    await vi.advanceTimersByTimeAsync(0);
    expect(shown.at(-1)).toBe("Zapisano");
    expect(shown.indexOf("Zapisano")).toBe(shown.length - 1);
  });

  test("typing alone shows that a save is due", () => {
    const { save } = controlledSave();
    const shown: string[] = [];
    const autosaver = autosaverWith(save, (state) => shown.push(statusText(state)));
    autosaver.update("typed");
    expect(shown).toEqual(["Zapisywanie..."]);
    autosaver.update("start");
    expect(shown).toEqual(["Zapisywanie...", "Zapisano"]);
  });
});
