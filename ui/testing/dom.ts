// Setup for component tests in jsdom: jest-dom matchers, a clean document after each test, and the
// `jest` global through which Testing Library advances Vitest's fake timers (its waits hang without it).
import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach, vi } from "vitest";

declare global {
  // Testing Library looks for this global.
  var jest: { advanceTimersByTime: (ms: number) => void };
}

// Views wait for the real host, a sanitizer build that a busy machine slows several times.
configure({ asyncUtilTimeout: 10_000 });

globalThis.jest = { advanceTimersByTime: (ms) => vi.advanceTimersByTime(ms) };

afterEach(() => {
  cleanup();
  localStorage.clear();
});
