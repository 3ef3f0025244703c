// The page's test run sets TZ=Europe/Warsaw (vite.config.ts), so local times here are Central European.
import { expect, test } from "vitest";

import { formatTimestamp } from "./timestamps";

test.each([
  ["a winter time", "2024-12-14T17:41:00.000Z", "14 gru 2024, 18:41"],
  ["a summer time, one digit day and hour", "2024-07-05T06:03:59.999Z", "5 lip 2024, 08:03"],
  ["midnight local time, the day after in UTC terms", "2024-03-09T23:00:00.000Z", "10 mar 2024, 00:00"],
  ["an offset given with the time", "2024-12-14T18:41:00+01:00", "14 gru 2024, 18:41"],
  ["May, whose short name is the whole name", "2025-05-01T10:00:00.000Z", "1 maj 2025, 12:00"],
])("%s", (_, stored, shown) => {
  expect(formatTimestamp(stored)).toBe(shown);
});

test.each([
  ["none", null, "brak"],
  ["an empty text", "", "brak"],
  ["a word", "wczoraj", "wczoraj"],
  [
    "a text the engine's loose parser would read as a date",
    "December 17, 1995 03:24:00",
    "December 17, 1995 03:24:00",
  ],
  ["a day past the month's end", "2024-02-30T10:00:00.000Z", "2024-02-30T10:00:00.000Z"],
  ["a month that does not exist", "2024-13-01T10:00:00.000Z", "2024-13-01T10:00:00.000Z"],
  ["a time without its zone", "2024-12-14T17:41:00.000", "2024-12-14T17:41:00.000"],
])("%s shows as %j", (_, stored, shown) => {
  expect(formatTimestamp(stored)).toBe(shown);
});
