import { describe, expect, test } from "vitest";

import { databaseCopyName, exchangeFileName } from "./file-names";
import { formatMergeSummary } from "./format-merge-summary";

describe("texts of the flows", () => {
  const startedAt = new Date("2026-03-14T08:05:09.042Z");

  test("suggested names carry the moment with ':' and '.' made '-'", () => {
    expect(exchangeFileName(startedAt)).toBe("kelvo-wymiana-2026-03-14T08-05-09-042Z.kelvo");
    expect(databaseCopyName(startedAt)).toBe("kelvo-kopia-2026-03-14T08-05-09-042Z.db");
  });

  test("the merge summary names the four counters in order", () => {
    expect(formatMergeSummary({ added: 3, updated: 0, deleted: 12, skipped: 1045 })).toBe(
      "Scalanie zakończone. Dodano: 3, zaktualizowano: 0, usunięto: 12, pominięto: 1045.",
    );
  });
});
