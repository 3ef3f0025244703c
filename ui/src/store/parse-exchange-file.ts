import type { SyncData } from "./merge-sync-data";

export const UNSUPPORTED_FILE = "Wybrany plik nie jest obsługiwanym plikiem wymiany Kelvo.";
export const DAMAGED_FILE = "Plik wymiany Kelvo jest uszkodzony albo niekompletny.";

/**
 * Checks an exchange file's text and hands back its two arrays. Text that is not JSON fails with the
 * parser's own SyntaxError (a byte-order mark is not skipped); a document of another kind or version,
 * or one without both arrays, fails with its fixed message. The arrays' elements are left to the merge,
 * which checks each one.
 */
export function parseExchangeFile(text: string): SyncData {
  const document: unknown = JSON.parse(text);
  if (typeof document !== "object" || document === null || Array.isArray(document)) {
    throw new Error(UNSUPPORTED_FILE);
  }
  const { app, schemaVersion, notes, tombstones } = document as Record<string, unknown>;
  if (app !== "Kelvo" || schemaVersion !== 1) throw new Error(UNSUPPORTED_FILE);
  if (!Array.isArray(notes) || !Array.isArray(tombstones)) throw new Error(DAMAGED_FILE);
  return { notes, tombstones };
}
