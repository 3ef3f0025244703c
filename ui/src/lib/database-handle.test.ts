import { afterEach, describe, expect, test } from "vitest";

import { callHost } from "./call-host";
import { closeEveryDatabase, DatabaseHandle } from "./database-handle";

interface Sent {
  name: string;
  args: Record<string, unknown>;
}

/** Installs a channel that records every request and answers from `answer`. */
function recordingChannel(answer: (name: string) => unknown): Sent[] {
  const sent: Sent[] = [];
  globalThis.__KELVO_HOST__ = {
    invoke(name, args) {
      sent.push({ name, args });
      const result = answer(name);
      // The host rejects with its bare error text, not an Error.
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
      return result instanceof Error ? Promise.reject(result.message) : Promise.resolve(result);
    },
  };
  return sent;
}

afterEach(() => {
  Reflect.deleteProperty(globalThis, "__KELVO_HOST__");
});

describe("callHost", () => {
  test("sends an empty arguments object by default and rejects with the host's error text", async () => {
    const sent = recordingChannel(() => new Error("Command nope not found"));
    await expect(callHost("nope")).rejects.toBe("Command nope not found");
    expect(sent).toEqual([{ name: "nope", args: {} }]);
  });
});

/** A handle as the host's load answers it; the load is left out of the requests answered. */
async function loadedHandle(answer: (name: string) => unknown): Promise<[DatabaseHandle, Sent[]]> {
  const sent = recordingChannel((name) => (name === "plugin:sql|load" ? "sqlite:kelvo.db" : answer(name)));
  const handle = await DatabaseHandle.load("sqlite:kelvo.db");
  sent.length = 0;
  return [handle, sent];
}

describe("DatabaseHandle", () => {
  test("load keeps the identity the host answers", async () => {
    const sent = recordingChannel(() => "sqlite:kelvo.db");
    const loaded = await DatabaseHandle.load("sqlite:./kelvo.db");
    expect(loaded.identity).toBe("sqlite:kelvo.db");
    expect(sent).toEqual([{ name: "plugin:sql|load", args: { db: "sqlite:./kelvo.db" } }]);
  });

  test("execute sends its own identity and turns the pair into named counts", async () => {
    const [handle, sent] = await loadedHandle(() => [2, 41]);
    expect(await handle.execute("DELETE FROM notes")).toEqual({ rowsAffected: 2, lastInsertId: 41 });
    await handle.execute("UPDATE notes SET title = ? WHERE id = ?", ["a", "b"]);
    expect(sent.map((request) => request.args)).toEqual([
      { db: "sqlite:kelvo.db", query: "DELETE FROM notes", values: [] },
      { db: "sqlite:kelvo.db", query: "UPDATE notes SET title = ? WHERE id = ?", values: ["a", "b"] },
    ]);
  });

  test("select answers the rows unchanged", async () => {
    const rows = [{ id: "x", sort_order: 3 }];
    const [handle] = await loadedHandle(() => rows);
    expect(await handle.select("SELECT 1")).toBe(rows);
  });

  test("close names its own identity; closing every database names none", async () => {
    const [handle, sent] = await loadedHandle(() => true);
    await handle.close();
    await closeEveryDatabase();
    expect(sent).toEqual([
      { name: "plugin:sql|close", args: { db: "sqlite:kelvo.db" } },
      { name: "plugin:sql|close", args: {} },
    ]);
  });
});
