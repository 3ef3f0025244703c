import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { usePendingWork, WorkStatus, WORKING } from "../../controls/work-status";
import { callHost } from "../../lib/call-host";
import { SLOW_AFTER_MS } from "../../lib/pending-work";
import { NoteRepository } from "../../store/note-repository";
import { exportDatabaseCopy, importDatabaseCopy } from "./database-copy-flows";
import { exportExchangeFile, importExchangeFile } from "./exchange-flows";

/**
 * A host whose dialogs wait for `answerDialog` and whose every other request waits until the test
 * ends, when it fails: the flows stay under way for as long as the test looks at them.
 */
function holdingHost() {
  const dialogs: ((path: string) => void)[] = [];
  const held: ((failure: string) => void)[] = [];
  globalThis.__KELVO_HOST__ = {
    invoke(name) {
      return new Promise((resolve, reject) => {
        if (name.startsWith("plugin:dialog|")) dialogs.push(resolve);
        else held.push(reject);
      });
    },
  };
  return {
    answerDialog(path: string) {
      for (const answer of dialogs.splice(0)) answer(path);
    },
    failHeld() {
      for (const fail of held.splice(0)) fail("the test is over");
    },
  };
}

function Shown() {
  return <WorkStatus work={usePendingWork()} />;
}

/** What the status note says once the promises due have run, without moving the clock. */
async function shownNow(container: HTMLElement): Promise<string> {
  await act(() => vi.advanceTimersByTimeAsync(0));
  return container.textContent ?? "";
}

let host: ReturnType<typeof holdingHost>;
let flow: Promise<unknown> | null = null;

beforeEach(() => {
  vi.useFakeTimers();
  host = holdingHost();
});

afterEach(async () => {
  host.failHeld();
  await flow?.catch(() => undefined);
  flow = null;
  vi.useRealTimers();
  Reflect.deleteProperty(globalThis, "__KELVO_HOST__");
});

describe("the busy state of long work", () => {
  test.each([
    ["the export of the exchange file", exportExchangeFile],
    ["the merge of an exchange file", importExchangeFile],
    ["the copy of the database", exportDatabaseCopy],
    ["the emergency import", importDatabaseCopy],
  ])("%s shows it as soon as the dialog answers, not while the user chooses", async (_, run) => {
    const { container } = render(<Shown />);
    flow = run(new NoteRepository());
    await act(() => vi.advanceTimersByTimeAsync(2 * SLOW_AFTER_MS));
    expect(await shownNow(container)).toBe("");
    host.answerDialog("/home/ala/plik");
    expect(await shownNow(container)).toBe(WORKING);
  });

  test("other work shows it only once it has been under way for the delay, so quick work never flickers", async () => {
    const { container } = render(<Shown />);
    flow = callHost("plugin:sql|select", { query: "SELECT 1" });
    await act(() => vi.advanceTimersByTimeAsync(SLOW_AFTER_MS - 1));
    expect(await shownNow(container)).toBe("");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(await shownNow(container)).toBe(WORKING);
  });

  test("long work that starts while quick work waits for the delay shows it at once, and both end it together", async () => {
    const { container } = render(<Shown />);
    const quick = callHost("plugin:sql|select", { query: "SELECT 1" });
    flow = importExchangeFile(new NoteRepository());
    host.answerDialog("/home/ala/plik");
    expect(await shownNow(container)).toBe(WORKING);
    host.failHeld();
    await quick.catch(() => undefined);
    await flow.catch(() => undefined);
    expect(await shownNow(container)).toBe("");
  });
});
