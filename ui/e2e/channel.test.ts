// The harness itself: the real page reaches the real host through the served channel.
import { readFile } from "node:fs/promises";

import type { Response } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, VIEWPORTS } from "../testing/kelvo";
import { INVOKE_PATH } from "../testing/channel-shim";

interface Call {
  name: string;
  args: Record<string, unknown>;
}

/** Runs in the page: one host request, answered as { ok } or { error } with the error text. */
function invokeInPage({ name, args }: Call): Promise<{ ok: unknown } | { error: unknown }> {
  return window.__KELVO_HOST__.invoke(name, args).then(
    (ok) => ({ ok }),
    (error: unknown) => ({ error }),
  );
}

/** Runs in the page: posts one message as it is to the channel, and gives back the answer message. */
async function postInPage({ url, body }: { url: string; body: string }): Promise<unknown> {
  const response = await fetch(url, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body,
  });
  return (await response.json()) as unknown;
}

const SELECT_ONE = { db: "sqlite:kelvo.db", query: "SELECT 1 AS one", values: [] };

describe("the served page", () => {
  test("loads with its module and style sheet under their own types", async () => {
    const kelvo = await startKelvo();
    const responses: Response[] = [];
    kelvo.page.on("response", (response) => responses.push(response));
    await kelvo.page.reload();

    expect(await kelvo.page.title()).toBe("Kelvo");
    const typeOf = (pattern: RegExp) =>
      responses.find((response) => pattern.test(response.url()))?.headers()["content-type"];
    expect(typeOf(/\/assets\/index-[^/]+\.js$/)).toBe("text/javascript");
    expect(typeOf(/\/assets\/index-[^/]+\.css$/)).toBe("text/css");
    expect(kelvo.pageErrors).toEqual([]);
  });

  test.each(Object.entries(VIEWPORTS))("a screenshot at the %s size has that size", async (name, size) => {
    const kelvo = await startKelvo({ viewport: size });
    const png = await readFile(await kelvo.screenshot(`harness-${name}`));
    // Width and height are the first two fields of the PNG header chunk.
    expect({ width: png.readUInt32BE(16), height: png.readUInt32BE(20) }).toEqual(size);
  });

  test("a path that names no file yields the entry document", async () => {
    const kelvo = await startKelvo({ path: "/nowhere/at/all" });
    expect(await kelvo.page.title()).toBe("Kelvo");
  });
});

describe("the channel", () => {
  test("a select from the page reaches the real bridge", async () => {
    const { page } = await startKelvo();
    const answer = await page.evaluate(invokeInPage, {
      name: "plugin:sql|select",
      args: { db: "sqlite:kelvo.db", query: "SELECT COUNT(*) AS n FROM _kelvo_migrations", values: [] },
    });
    expect(answer).toEqual({ ok: [{ n: 2 }] });
  });

  test("an error of the host rejects with its text", async () => {
    const { page } = await startKelvo();
    const answer = await page.evaluate(invokeInPage, {
      name: "plugin:sql|select",
      args: { ...SELECT_ONE, db: "sqlite:other.db" },
    });
    expect(answer).toEqual({ error: "database sqlite:other.db not loaded" });
  });

  test('the page always speaks as the window "main"', async () => {
    const kelvo = await startKelvo();
    // The host refuses another label, so a label passed on from the page would show here.
    expect(await kelvo.host.request("plugin:sql|select", SELECT_ONE, "other")).toEqual({
      error: "Command plugin:sql|select not allowed by ACL",
    });
    const body = JSON.stringify({ id: "own", name: "plugin:sql|select", args: SELECT_ONE, window: "other" });
    expect(await kelvo.page.evaluate(postInPage, { url: INVOKE_PATH, body })).toEqual({
      id: "own",
      ok: [{ one: 1 }],
    });
  });

  test.each([
    ["names no request", '{"id":5,"name":5}', { id: 5, error: "malformed request: it names no request" }],
    [
      "has arguments that are no object",
      '{"id":[1],"name":"x","args":[]}',
      {
        id: [1],
        error: 'malformed request: "args" is not an object',
      },
    ],
    ["is no JSON object", "[1]", { id: null, error: "malformed request: not a JSON object" }],
  ])("a message that %s is answered with the error under its id", async (_, body, answer) => {
    const { page } = await startKelvo();
    expect(await page.evaluate(postInPage, { url: INVOKE_PATH, body })).toEqual(answer);
  });

  test("the testhost's own requests are not reachable from the page", async () => {
    const { page } = await startKelvo();
    const names = ["testhost|dialogs", "testhost|dialog-log", "testhost|asset", "testhost|start-script"];
    const answers = await Promise.all(
      names.map((name) => page.evaluate(invokeInPage, { name, args: { answers: [true], path: "/" } })),
    );
    expect(answers).toEqual(names.map((name) => ({ error: `Command ${name} not found` })));
  });
});

describe("alert and confirm", () => {
  test("alert returns at once and the host is asked for a message box, also after a reload", async () => {
    const kelvo = await startKelvo();
    await kelvo.page.reload();
    expect(await kelvo.page.evaluate(() => alert("x"))).toBeUndefined();
    await expect
      .poll(async () => (await kelvo.host.dialogLog()).map((entry) => [entry.name, entry.args.message]))
      .toEqual([["plugin:dialog|message", "x"]]);
  });

  test("confirm resolves with the queued answers in order, then false when none is left", async () => {
    const kelvo = await startKelvo({ dialogs: [true, false] });
    const answers = await kelvo.page.evaluate(async () => {
      // The host's confirm answers a promise, unlike the browser's own.
      const ask = (question: string) => confirm(question) as unknown as Promise<boolean>;
      return [await ask("y"), await ask("z"), await ask("w")];
    });
    expect(answers).toEqual([true, false, false]);
    const asked = (await kelvo.host.dialogLog()).filter((entry) => entry.name === "plugin:dialog|confirm");
    expect(asked.map((entry) => entry.args)).toEqual([{ message: "y" }, { message: "z" }, { message: "w" }]);
  });
});
