import { ExchangeFileReader } from "./exchange-file-reader";
import type { SyncData } from "./merge-sync-data";

export { DAMAGED_FILE, UNSUPPORTED_FILE } from "./exchange-file-reader";

/**
 * Checks a whole exchange file's text and hands back its two arrays, as the reader of files in parts
 * does (exchange-file-reader.ts): text that is not JSON fails with a SyntaxError (a byte-order mark
 * is not skipped); a document of another kind or version, or one without both arrays, fails with its
 * fixed message. The arrays' elements are left to the merge, which checks each one.
 */
export function parseExchangeFile(text: string): SyncData {
  const notes: unknown[] = [];
  const tombstones: unknown[] = [];
  const reader = new ExchangeFileReader({
    note: (element) => notes.push(element),
    tombstone: (element) => tombstones.push(element),
  });
  reader.write(text);
  reader.end();
  return { notes, tombstones };
}
