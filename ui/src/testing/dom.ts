// Setup for component tests in jsdom: jest-dom matchers, a clean document after each test, and the
// `jest` global through which Testing Library advances Vitest's fake timers (its waits hang without it).
import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach, vi } from "vitest";

declare global {
  // Testing Library looks for this global.
  var jest: { advanceTimersByTime: (ms: number) => void };
}

globalThis.jest = { advanceTimersByTime: (ms) => vi.advanceTimersByTime(ms) };

afterEach(() => {
  cleanup();
  localStorage.clear();
});
