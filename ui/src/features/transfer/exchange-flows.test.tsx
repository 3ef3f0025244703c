import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { usePendingWork, WorkStatus } from "../../controls/work-status";
import { PROGRESS_POLL_MS, type MergeSummary } from "../../store/merge-exchange-file";
import { NoteRepository } from "../../store/note-repository";
import { importExchangeFile } from "./exchange-flows";

interface Held {
  resolve: (value: unknown) => void;
  reject: (failure: string) => void;
}

/**
 * A host whose open dialog answers `chosen` and whose merge and progress requests wait for the test:
 * the flow's requests to the host, as they reach it, and how many progress requests are under way.
 */
function scriptedHost(chosen: string | null) {
  const merges: Held[] = [];
  const polls: Held[] = [];
  const asked: string[] = [];
  globalThis.__KELVO_HOST__ = {
    invoke(name, args) {
      asked.push(name);
      if (name === "plugin:dialog|open") return Promise.resolve(chosen);
      if (name === "plugin:sql|load") return Promise.resolve((args as { db: string }).db);
      return new Promise((resolve, reject) => {
        (name === "merge_progress" ? polls : merges).push({ resolve, reject });
      });
    },
  };
  return { merges, polls, asked };
}

function Shown() {
  return <WorkStatus work={usePendingWork()} />;
}

const SUMMARY: MergeSummary = {
  added: 3,
  updated: 1,
  deleted: 0,
  skipped: 2,
  refused: 0,
  refusals: { badFields: 0, outsideTree: 0, fromFuture: 0 },
};

/** Lets the clock run `ms` on and the promises due settle. */
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  Reflect.deleteProperty(globalThis, "__KELVO_HOST__");
});

describe("the merge of an exchange file", () => {
  test("shows the host's progress while it merges, one question at a time, and then the summary", async () => {
    const host = scriptedHost("/home/ala/wymiana.kelvo");
    const { container } = render(<Shown />);
    const flow = importExchangeFile(new NoteRepository());
    await pass(0);
    expect(host.merges).toHaveLength(1);
    expect(host.asked).toEqual(["plugin:dialog|open", "plugin:sql|load", "merge_exchange_file"]);

    await pass(PROGRESS_POLL_MS);
    expect(host.polls).toHaveLength(1);
    // An unanswered question is not asked again, however long it takes.
    await pass(5 * PROGRESS_POLL_MS);
    expect(host.polls).toHaveLength(1);
    host.polls[0]?.resolve({ done: 40, total: null });
    await pass(0);
    expect(container.textContent).toBe("Scalanie danych: 40");

    await pass(PROGRESS_POLL_MS);
    host.polls[1]?.resolve({ done: 120, total: 120 });
    await pass(0);
    expect(container.textContent).toBe("Scalanie danych: 120 z 120");

    // A question under way when the merge answers: its answer tells of a merge that is over.
    await pass(PROGRESS_POLL_MS);
    expect(host.polls).toHaveLength(3);
    host.merges[0]?.resolve(SUMMARY);
    await pass(0);
    host.polls[2]?.resolve({ done: 7, total: null });
    await expect(flow).resolves.toBe(
      "Scalanie zakończone. Dodano: 3, zaktualizowano: 1, usunięto: 0, pominięto: 2.",
    );
    expect(container.textContent).toBe("");
    await pass(10 * PROGRESS_POLL_MS);
    expect(host.polls).toHaveLength(3);
  });

  test("passes the host's failure on and asks nothing more once it has failed", async () => {
    const host = scriptedHost("/home/ala/wymiana.kelvo");
    const flow = importExchangeFile(new NoteRepository());
    const outcome = flow.catch((failure: unknown) => failure);
    await pass(PROGRESS_POLL_MS);
    host.polls[0]?.resolve(null);
    await pass(PROGRESS_POLL_MS / 2);
    host.merges[0]?.reject("Plik wymiany Kelvo jest uszkodzony albo niekompletny.");
    expect(await outcome).toBe("Plik wymiany Kelvo jest uszkodzony albo niekompletny.");
    await pass(10 * PROGRESS_POLL_MS);
    expect(host.polls).toHaveLength(1);
  });

  test("a failed question about progress leaves the merge to answer", async () => {
    const host = scriptedHost("/home/ala/wymiana.kelvo");
    const flow = importExchangeFile(new NoteRepository());
    await pass(PROGRESS_POLL_MS);
    host.polls[0]?.reject("Command merge_progress not found");
    await pass(0);
    host.merges[0]?.resolve(SUMMARY);
    await expect(flow).resolves.toMatch(/^Scalanie zakończone\./);
  });

  test("asks the host nothing when the user cancels the dialog", async () => {
    const host = scriptedHost(null);
    await expect(importExchangeFile(new NoteRepository())).resolves.toBeNull();
    await pass(10 * PROGRESS_POLL_MS);
    expect(host.asked).toEqual(["plugin:dialog|open"]);
  });
});
