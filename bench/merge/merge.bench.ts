// The merge at its benchmark size as the import runs it (the file chosen in the open dialog, merged
// by the host's merge_exchange_file through the store) in a real kelvo-testhost (the same router,
// bridge and SQLite as the desktop program, reached over a pipe instead of the web view's channel):
// 10,000 notes (1,000 projects x 9 details) and 1,000 tombstones, (a) into an empty database and
// (b) into one that holds the same notes. The floor, SQLite's own time for the writes of (a), is
// printed by kelvo_merge_floor just before (bench/merge/run).
import {
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { expect, test } from "vitest";

import { callHost } from "../../ui/src/lib/call-host";
import { mergeExchangeFile } from "../../ui/src/store/merge-exchange-file";
import { NoteRepository } from "../../ui/src/store/note-repository";
import type { Note, Tombstone } from "../../ui/src/store/records";
import { clearDatabase } from "../../ui/testing/store-fixtures";
import { installTestHost } from "../../ui/testing/install-test-host";
import {
  buildExchangeFile,
  serializeExchangeFile,
} from "../../ui/testing/exchange-file-text";
import { benchNote, idOf, STAMP } from "./bench-notes";

const PROJECTS = 1_000;
const DETAILS = 9;
const TOMBSTONES = 1_000;
const RUNS = 5;
const NO_REFUSALS = { badFields: 0, outsideTree: 0, fromFuture: 0 };

const host = installTestHost();

const note = (id: string, parentId: string | null, sortOrder: number) =>
  benchNote(id, parentId, sortOrder, 120);

function exchangeText(): string {
  const notes: Note[] = [];
  for (let p = 0; p < PROJECTS; p++)
    notes.push(note(idOf("1", p), null, p + 1));
  for (let p = 0; p < PROJECTS; p++) {
    for (let d = 0; d < DETAILS; d++)
      notes.push(note(idOf("2", p * DETAILS + d), idOf("1", p), d + 1));
  }
  const tombstones: Tombstone[] = Array.from(
    { length: TOMBSTONES },
    (_, t) => ({
      noteId: idOf("3", t),
      deletedAt: STAMP,
    }),
  );
  return serializeExchangeFile(buildExchangeFile(notes, tombstones, STAMP));
}

/** Processor time (user and system) of the testhost this file started, in milliseconds. */
function hostCpuMs(): number {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat: string;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue; // gone meanwhile
    }
    // "pid (comm) state ppid ...": utime and stime are the 12th and 13th fields after the name.
    const [, comm = "", rest = ""] = /^\d+ \((.*)\) (.*)$/s.exec(stat) ?? [];
    const fields = rest.split(" ");
    if (comm !== "kelvo-testhost" || Number(fields[1]) !== process.pid)
      continue;
    return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100; // USER_HZ is 100 on Linux
  }
  throw new Error("the testhost's process was not found");
}

interface Run {
  wallMs: number;
  /** The page's side and the host together. */
  cpuMs: number;
}

async function timed<T>(work: () => Promise<T>): Promise<[Run, T]> {
  const hostBefore = hostCpuMs();
  const pageBefore = process.cpuUsage();
  const started = performance.now();
  const result = await work();
  const wallMs = performance.now() - started;
  const page = process.cpuUsage(pageBefore);
  const cpuMs = (page.user + page.system) / 1000 + hostCpuMs() - hostBefore;
  return [{ wallMs, cpuMs }, result];
}

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? NaN;

function describeRuns(label: string, runs: Run[]): void {
  const wall = runs.map((run) => run.wallMs);
  const cpu = runs.map((run) => run.cpuMs);
  console.log(
    `${label}: median ${median(wall).toFixed(0)} ms (best ${Math.min(...wall).toFixed(0)} ms), ` +
      `processor of page and host ${median(cpu).toFixed(0)} ms, over ${runs.length} runs`,
  );
}

test("merge of 10,000 notes and 1,000 tombstones", async () => {
  const repo = new NoteRepository();
  const text = exchangeText();
  const folder = mkdtempSync(path.join(tmpdir(), "kelvo-merge-bench-"));
  const file = path.join(folder, "bench.kelvo");
  writeFileSync(file, text);
  // The open dialog's answer grants the file for one merge.
  const merge = async () => {
    await host().queueDialogs([file]);
    await callHost("plugin:dialog|open", {
      options: { multiple: false, directory: false },
    });
    return mergeExchangeFile(file, undefined, repo);
  };
  const notes = PROJECTS * (DETAILS + 1);
  console.log(
    `exchange file: ${notes} notes, ${TOMBSTONES} tombstones, ${(text.length / 1e6).toFixed(1)} MB of text`,
  );

  const intoEmpty: Run[] = [];
  const intoSame: Run[] = [];
  for (let run = 0; run < RUNS; run++) {
    await clearDatabase();
    const [empty, added] = await timed(merge);
    expect(added).toEqual({
      added: notes,
      updated: 0,
      deleted: 0,
      skipped: 0,
      refused: 0,
      refusals: NO_REFUSALS,
    });
    const [same, skipped] = await timed(merge);
    expect(skipped).toEqual({
      added: 0,
      updated: 0,
      deleted: 0,
      skipped: notes,
      refused: 0,
      refusals: NO_REFUSALS,
    });
    intoEmpty.push(empty);
    intoSame.push(same);
  }
  rmSync(folder, { recursive: true, force: true });
  describeRuns("(a) merge into an empty database", intoEmpty);
  describeRuns("(b) merge into a database holding the same notes", intoSame);
});
