import { readFileSync } from "node:fs";
import path from "node:path";

import { describe, expect, test } from "vitest";

import type { ArchivedNote, Note, Tombstone } from "./records";
import { buildExchangeFile, ExchangeFileText, serializeExchangeFile } from "./exchange-file";

const fixture = (name: string) => readFileSync(path.join(import.meta.dirname, "fixtures", name));

const EXPORTED_AT = "2026-03-14T08:05:09.042Z";
const PROJECT_ID = "0b6f6c1e-8a4d-4c1b-9d43-5f2e7a1c3b90";

// The fixture's records, their members deliberately out of order and with a member the file must not
// carry, as the archive listing would hand them over.
const project: Note & Pick<ArchivedNote, "parentTitle"> = {
  parentTitle: null,
  status: "completed",
  archivedAt: null,
  completedAt: "2026-03-02T11:30:15.250Z",
  updatedAt: "2026-03-02T11:30:15.250Z",
  createdAt: "2026-03-01T10:00:00.000Z",
  sortOrder: 1,
  body: "",
  title: "Zażółć gęślą jaźń",
  parentId: null,
  id: PROJECT_ID,
};
const detail: Note = {
  body: "Pierwsza linia\nDruga\tz tabulatorem\r\nsygnał\u0007 i \u001f koniec",
  title: 'Łódź "nad" rzeką / C:\\dane',
  id: "7d0e4a52-3f1b-4e8c-a6d2-9b1c0f5e2a47",
  parentId: PROJECT_ID,
  sortOrder: 2,
  status: "active",
  createdAt: "2026-03-01T10:05:00.000Z",
  updatedAt: "2026-03-01T10:06:00.000Z",
  completedAt: null,
  archivedAt: null,
};
const tombstone: Tombstone = {
  deletedAt: "2026-03-03T09:00:00.000Z",
  noteId: "e3a1f0c2-5b6d-4f7e-8a9b-0c1d2e3f4a5b",
};

/** The UTF-8 bytes the host writes for the text. */
const bytesOf = (text: string) => Buffer.from(text, "utf8");

describe("the exchange file as written", () => {
  test("matches the fixture byte for byte: member order, indentation, shortest escapes, no final line break", () => {
    const text = serializeExchangeFile(buildExchangeFile([project, detail], [tombstone], EXPORTED_AT));
    expect(bytesOf(text)).toEqual(fixture("exchange-file.kelvo"));
  });

  test("writes empty arrays as [] directly after their keys", () => {
    const text = serializeExchangeFile(buildExchangeFile([], [], EXPORTED_AT));
    expect(bytesOf(text)).toEqual(fixture("empty-exchange-file.kelvo"));
  });

  test.each([
    ["no notes", 0, 1],
    ["one run of notes", 2, 5],
    ["a note to a run, a run with none between", 2, 1],
  ])("in parts with %s, is the same text byte for byte", (_, count, runLength) => {
    const notes = [
      project,
      detail,
      { ...detail, id: "d3a1f0c2-5b6d-4f7e-8a9b-0c1d2e3f4a5c", body: 'a\nb\t\u0001 "ż"' },
    ].slice(0, count);
    const text = new ExchangeFileText(EXPORTED_AT);
    const parts = [text.head()];
    for (let at = 0; at < notes.length; at += runLength)
      parts.push(text.notes(notes.slice(at, at + runLength)));
    parts.push(text.notes([]), text.tail(count === 0 ? [] : [tombstone, tombstone]));
    const whole = serializeExchangeFile(
      buildExchangeFile(notes, count === 0 ? [] : [tombstone, tombstone], EXPORTED_AT),
    );
    expect(parts.join("")).toBe(whole);
  });
});
