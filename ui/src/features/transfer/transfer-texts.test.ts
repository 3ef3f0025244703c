import { describe, expect, test } from "vitest";

import { databaseCopyName, exchangeFileName } from "./file-names";
import { formatMergeSummary } from "./format-merge-summary";

describe("texts of the flows", () => {
  const startedAt = new Date("2026-03-14T08:05:09.042Z");

  test("suggested names carry the moment with ':' and '.' made '-'", () => {
    expect(exchangeFileName(startedAt)).toBe("kelvo-wymiana-2026-03-14T08-05-09-042Z.kelvo");
    expect(databaseCopyName(startedAt)).toBe("kelvo-kopia-2026-03-14T08-05-09-042Z.db");
  });

  const noRefusals = { badFields: 0, outsideTree: 0, fromFuture: 0 };

  test.each([
    [
      "nothing refused: the four counters in order, and nothing more",
      { added: 3, updated: 0, deleted: 12, skipped: 1045, refused: 0, refusals: noRefusals },
      "Scalanie zakończone. Dodano: 3, zaktualizowano: 0, usunięto: 12, pominięto: 1045.",
    ],
    [
      "records refused: how many, then each reason in a fixed order",
      {
        added: 1,
        updated: 2,
        deleted: 0,
        skipped: 4,
        refused: 9,
        refusals: { badFields: 5, outsideTree: 3, fromFuture: 1 },
      },
      "Scalanie zakończone. Dodano: 1, zaktualizowano: 2, usunięto: 0, pominięto: 4. Odrzucono: 9 (błędne pola: 5, poza drzewem projektów: 3, czas z przyszłości: 1).",
    ],
    [
      "one reason only: the others are named with their zeros",
      {
        added: 0,
        updated: 0,
        deleted: 0,
        skipped: 0,
        refused: 2,
        refusals: { ...noRefusals, fromFuture: 2 },
      },
      "Scalanie zakończone. Dodano: 0, zaktualizowano: 0, usunięto: 0, pominięto: 0. Odrzucono: 2 (błędne pola: 0, poza drzewem projektów: 0, czas z przyszłości: 2).",
    ],
  ])("the merge summary with %s", (_, summary, text) => {
    expect(formatMergeSummary(summary)).toBe(text);
  });
});
