// Exchange files for store tests of the host's merge: a document (or any text) written to a file of a
// scratch folder, chosen in the testhost's scripted open dialog as the user would choose it, and
// merged through the store, as the import does.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

import { afterAll, beforeAll } from "vitest";

import { callHost } from "../src/lib/call-host";
import { mergeExchangeFile, type MergeProgress, type MergeSummary } from "../src/store/merge-exchange-file";
import type { NoteRepository } from "../src/store/note-repository";
import type { TestHost } from "./testhost";

/** What the merge receives of a file: its two arrays, whose elements it checks one by one. */
export interface SyncData {
  notes: readonly unknown[];
  tombstones: readonly unknown[];
}

/** A whole exchange file holding `data`; members set to undefined are left out, as JSON has it. */
export function exchangeDocument({ notes, tombstones }: SyncData): string {
  return JSON.stringify(
    {
      app: "Kelvo",
      schemaVersion: 1,
      appVersion: "0.1.0",
      exportedAt: "2021-01-04T10:00:00.000Z",
      notes,
      tombstones,
    },
    null,
    2,
  );
}

export interface ExchangeFiles {
  /** Writes `contents` as the file `name` of the scratch folder and answers its path. */
  write(name: string, contents: string | Uint8Array): Promise<string>;
  /** Has the testhost's open dialog choose `file`, which grants it for one read. */
  choose(file: string): Promise<void>;
  /** Writes, chooses and merges `contents` as the import does. */
  mergeText(
    contents: string | Uint8Array,
    repository: NoteRepository,
    onProgress?: MergeProgress,
  ): Promise<MergeSummary>;
  /** The same with the document holding `data`. */
  mergeData(data: SyncData, repository: NoteRepository, onProgress?: MergeProgress): Promise<MergeSummary>;
}

/** A scratch folder for this test file's exchange files, removed after its last test. */
export function installExchangeFiles(host: () => TestHost): ExchangeFiles {
  let folder = "";
  let written = 0;
  beforeAll(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "kelvo-exchange-"));
  });
  afterAll(async () => {
    await rm(folder, { recursive: true, force: true });
  });

  const files: ExchangeFiles = {
    async write(name, contents) {
      const file = path.join(folder, name);
      await writeFile(file, contents);
      return file;
    },
    async choose(file) {
      await host().queueDialogs([file]);
      await callHost("plugin:dialog|open", { options: { multiple: false, directory: false } });
    },
    async mergeText(contents, repository, onProgress) {
      // A new name each time, so that no merge reads a file meant for another.
      const file = await files.write(`merged-${++written}.kelvo`, contents);
      await files.choose(file);
      return mergeExchangeFile(file, onProgress, repository);
    },
    mergeData(data, repository, onProgress) {
      return files.mergeText(exchangeDocument(data), repository, onProgress);
    },
  };
  return files;
}

/** The host's texts for a file that is not a Kelvo exchange file, and for one without both arrays. */
export const UNSUPPORTED_FILE = "Wybrany plik nie jest obsługiwanym plikiem wymiany Kelvo.";
export const DAMAGED_FILE = "Plik wymiany Kelvo jest uszkodzony albo niekompletny.";

/**
 * What a whole-text JSON.parse takes but the host's JSON parser refuses, failing the whole file with
 * a message that names it: half a surrogate pair, which UTF-8 has no text for ("surrogate"), and a
 * number beyond the range of doubles, which JSON.parse makes Infinity ("number overflow"). Null for
 * a value (as JSON.parse gave it) that holds neither.
 */
export function refusedByHostParser(value: unknown): "surrogate" | "number overflow" | null {
  // A loop, not recursion: the values of these tests are nested thousands deep.
  const pending: unknown[] = [value];
  let found: "surrogate" | "number overflow" | null = null;
  while (pending.length > 0) {
    const next = pending.pop();
    if (typeof next === "number" && !Number.isFinite(next)) found ??= "number overflow";
    else if (typeof next === "string" && /\p{Cs}/u.test(next)) found ??= "surrogate";
    else if (Array.isArray(next)) pending.push(...(next as unknown[]));
    else if (typeof next === "object" && next !== null) {
      for (const [key, member] of Object.entries(next)) pending.push(key, member);
    }
  }
  return found;
}
