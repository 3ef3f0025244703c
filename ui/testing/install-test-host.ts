// Store tests in Node reach the real host: each test file starts its own kelvo-testhost (with a fresh
// data folder) and installs it as the page's channel, exactly as the desktop shell's start script would.
import { afterAll, beforeAll } from "vitest";

import { TestHost } from "./testhost";

/** Starts a testhost for this test file; the returned getter gives it to tests that need it directly. */
export function installTestHost(): () => TestHost {
  let host: TestHost | undefined;

  beforeAll(async () => {
    const started = await TestHost.start();
    host = started;
    globalThis.__KELVO_HOST__ = {
      invoke: async (name, args) => {
        const answer = await started.request(name, args);
        // The channel rejects with the host's bare error text, as the shell does.
        // eslint-disable-next-line @typescript-eslint/only-throw-error
        if ("error" in answer) throw answer.error;
        return answer.ok;
      },
    };
  });

  afterAll(async () => {
    Reflect.deleteProperty(globalThis, "__KELVO_HOST__");
    await host?.close();
  });

  return () => {
    if (host === undefined) throw new Error("the testhost is not running");
    return host;
  };
}
