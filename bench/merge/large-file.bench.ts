// The merge of an exchange file of 10,000 projects × 10 details with bodies of 1 KB (110,000 notes,
// about 150 MB) into an empty database, as the import runs it: the file granted by the open dialog
// and merged by the host's merge_exchange_file, through the store (which asks for the merge's
// progress meanwhile) and a real kelvo-testhost. Each round runs the floor first (kelvo_merge_floor:
// the same rows written by one prepared statement in one transaction), then the merge, so a slow
// spell of the machine falls on both. Per round: the time beside the floor's; the peak anonymous memory (and PSS at that moment)
// of the host and of this process, which stands for the web process (it runs the page's code, on
// Node rather than in the web engine, and also Vitest, so its figure is an upper bound), sampled
// every 10 ms by peak_memory.py; and the longest stall of this process's event loop, the page's one
// thread, while the merge ran. Rounds: KELVO_MERGE_ROUNDS (3).
import { execFileSync, spawn } from "node:child_process";
import {
  appendFileSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { expect, test } from "vitest";

import { callHost } from "../../ui/src/lib/call-host";
import { ExchangeFileText } from "../../ui/testing/exchange-file-text";
import { mergeExchangeFile } from "../../ui/src/store/merge-exchange-file";
import { NoteRepository } from "../../ui/src/store/note-repository";
import type { Note } from "../../ui/src/store/records";
import { clearDatabase } from "../../ui/testing/store-fixtures";
import { installTestHost } from "../../ui/testing/install-test-host";
import { benchNote, idOf, STAMP } from "./bench-notes";

const PROJECTS = 10_000;
const DETAILS = 10;
const BODY_BYTES = 1024;
const ROUNDS = Number(process.env.KELVO_MERGE_ROUNDS ?? "3");
const FLOOR = process.env.KELVO_MERGE_FLOOR ?? "";

const host = installTestHost();

const note = (id: string, parentId: string | null, sortOrder: number) =>
  benchNote(id, parentId, sortOrder, BODY_BYTES);

/** Writes the file run by run, so that not even the benchmark holds it whole. */
function writeExchangeFile(file: string): void {
  const text = new ExchangeFileText(STAMP);
  writeFileSync(file, text.head());
  const projects = Array.from({ length: PROJECTS }, (_, p) =>
    note(idOf("1", p), null, p + 1),
  );
  appendFileSync(file, text.notes(projects));
  for (let p = 0; p < PROJECTS; p += 100) {
    const run: Note[] = [];
    for (let q = p; q < p + 100; q++) {
      for (let d = 0; d < DETAILS; d++)
        run.push(note(idOf("2", q * DETAILS + d), idOf("1", q), d + 1));
    }
    appendFileSync(file, text.notes(run));
  }
  appendFileSync(file, text.tail([]));
}

function testhostPid(): number {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const [, comm = "", rest = ""] = /^\d+ \((.*)\) (.*)$/s.exec(stat) ?? [];
      if (
        comm === "kelvo-testhost" &&
        Number(rest.split(" ")[1]) === process.pid
      )
        return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  throw new Error("the testhost's process was not found");
}

interface Peak {
  anonymous_kib: number;
  pss_kib: number;
}

/** Processor time (user and system) of `pid` so far, in milliseconds. */
function cpuMs(pid: number): number {
  const [, rest = ""] =
    /^\d+ \(.*\) (.*)$/s.exec(readFileSync(`/proc/${pid}/stat`, "utf8")) ?? [];
  const fields = rest.split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100; // USER_HZ is 100 on Linux
}

/** The anonymous memory of `pid` now, in KiB. */
function anonymousKib(pid: number): number {
  const line = /^Anonymous:\s+(\d+) kB$/m.exec(
    readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"),
  );
  return Number(line?.[1]);
}

/** Samples the peak memory of `pids` until the answered function is called, which answers the peaks. */
function samplePeaks(pids: number[]): () => Promise<Record<string, Peak>> {
  const sampler = spawn(
    "python3",
    [path.join(import.meta.dirname, "peak_memory.py"), ...pids.map(String)],
    {
      stdio: ["pipe", "pipe", "inherit"],
    },
  );
  let out = "";
  sampler.stdout.setEncoding("utf8");
  sampler.stdout.on("data", (chunk: string) => (out += chunk));
  return () =>
    new Promise((resolve) => {
      sampler.on("exit", () =>
        resolve(JSON.parse(out) as Record<string, Peak>),
      );
      sampler.stdin.end();
    });
}

/** The longest gap between ticks of this process's event loop until the answered function is called. */
function watchStalls(): () => number {
  let last = performance.now();
  let longest = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 1);
  return () => {
    clearInterval(timer);
    return Math.max(longest, performance.now() - last);
  };
}

function floorMs(): number {
  const printed = execFileSync(
    FLOOR,
    [String(PROJECTS), String(DETAILS), "0", String(BODY_BYTES)],
    {
      encoding: "utf8",
    },
  );
  const ms = /: (\d+) ms/.exec(printed)?.[1];
  if (ms === undefined) throw new Error(`no time in: ${printed}`);
  return Number(ms);
}

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? NaN;
const spread = (values: number[], digits = 0) =>
  `median ${median(values).toFixed(digits)} (min ${Math.min(...values).toFixed(digits)}, max ${Math.max(...values).toFixed(digits)})`;
const mib = (kib: number) => kib / 1024;

test("merge of the 10,000 × 10 × 1 KB exchange file", async () => {
  expect(
    FLOOR,
    "KELVO_MERGE_FLOOR names kelvo_merge_floor (bench/merge/run)",
  ).not.toBe("");
  const folder = mkdtempSync(path.join(tmpdir(), "kelvo-merge-bench-"));
  try {
    const file = path.join(folder, "large.kelvo");
    writeExchangeFile(file);
    const fileMiB = statSync(file).size / 2 ** 20;
    const notes = PROJECTS * (DETAILS + 1);
    console.log(`exchange file: ${notes} notes, ${fileMiB.toFixed(1)} MiB`);
    const repo = new NoteRepository();
    const hostPid = testhostPid();
    const rounds: Record<string, number>[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const floor = floorMs();
      await clearDatabase();
      await host().queueDialogs([file]);
      await callHost("plugin:dialog|open", {
        options: { multiple: false, directory: false },
      });
      const hostBefore = anonymousKib(hostPid);
      const pageBefore = anonymousKib(process.pid);
      const peaks = samplePeaks([hostPid, process.pid]);
      const stalls = watchStalls();
      const hostCpu = cpuMs(hostPid);
      const pageCpu = cpuMs(process.pid);
      const started = performance.now();
      const summary = await mergeExchangeFile(file, undefined, repo);
      const ms = performance.now() - started;
      const hostCpuUsed = cpuMs(hostPid) - hostCpu;
      const pageCpuUsed = cpuMs(process.pid) - pageCpu;
      const stall = stalls();
      const peak = await peaks();
      expect(summary.added).toBe(notes);
      const hostPeak = peak[String(hostPid)] ?? {
        anonymous_kib: NaN,
        pss_kib: NaN,
      };
      const pagePeak = peak[String(process.pid)] ?? {
        anonymous_kib: NaN,
        pss_kib: NaN,
      };
      rounds.push({
        ms,
        floor,
        ratio: ms / floor,
        hostAnon: mib(hostPeak.anonymous_kib),
        hostPss: mib(hostPeak.pss_kib),
        pageAnon: mib(pagePeak.anonymous_kib),
        pagePss: mib(pagePeak.pss_kib),
        totalAnon: mib(hostPeak.anonymous_kib + pagePeak.anonymous_kib),
        hostAdded: mib(hostPeak.anonymous_kib - hostBefore),
        pageAdded: mib(pagePeak.anonymous_kib - pageBefore),
        stall,
        hostCpu: hostCpuUsed,
        pageCpu: pageCpuUsed,
      });
    }
    const of = (key: string) => rounds.map((round) => round[key] ?? NaN);
    console.log(
      `merge: ${spread(of("ms"))} ms; floor ${spread(of("floor"))} ms; ratio ${spread(of("ratio"), 2)}`,
    );
    console.log(
      `host peak: anonymous ${spread(of("hostAnon"))} MiB, PSS ${spread(of("hostPss"))} MiB`,
    );
    console.log(
      `page (Node + Vitest) peak: anonymous ${spread(of("pageAnon"))} MiB, PSS ${spread(of("pagePss"))} MiB`,
    );
    console.log(
      `host + page anonymous: ${spread(of("totalAnon"))} MiB = ${spread(
        of("totalAnon").map((total) => total / fileMiB),
        2,
      )} × the file`,
    );
    console.log(
      `added by the merge to the anonymous memory: host ${spread(of("hostAdded"))} MiB, page ${spread(of("pageAdded"))} MiB`,
    );
    console.log(
      `processor: host ${spread(of("hostCpu"))} ms, page ${spread(of("pageCpu"))} ms`,
    );
    console.log(
      `longest stall of the page's event loop: ${spread(of("stall"))} ms`,
    );
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
