// startKelvo: the real page in Chromium against a fresh kelvo-testhost, for end-to-end tests.
// Call it inside a test; everything it starts is closed when that test ends.
import { mkdir } from "node:fs/promises";
import path from "node:path";

import { chromium, type Page } from "playwright-core";
import { inject, onTestFinished } from "vitest";

import { ARTIFACTS_DIR } from "./paths";
import { servePage } from "./server";
import { TestHost, type DialogAnswer } from "./testhost";

/** The window's first inner size and the smallest it can be made. */
export const VIEWPORTS = {
  initial: { width: 680, height: 560 },
  minimum: { width: 520, height: 420 },
} as const;

export interface StartOptions {
  /** Answers for the first dialogs the page will ask, queued before the page loads. */
  dialogs?: DialogAnswer[];
  /** Inner size of the page; the window's initial size unless given. */
  viewport?: { width: number; height: number };
  /** An existing XDG_DATA_HOME to run on (kept afterwards); a fresh temporary one otherwise. */
  dataHome?: string;
  /** The path opened first, "/" unless given. */
  path?: string;
}

export interface Kelvo {
  page: Page;
  host: TestHost;
  /** The page's origin. */
  url: string;
  /** Uncaught page errors and console errors, in order; a sound page leaves this empty. */
  pageErrors: string[];
  /** Saves a PNG of the page under artifacts/browser/ and answers its path. */
  screenshot(name: string): Promise<string>;
  /** Closes the page, the server and the testhost; safe to call more than once. */
  close(): Promise<void>;
}

export async function startKelvo(options: StartOptions = {}): Promise<Kelvo> {
  const closers: (() => Promise<void>)[] = [];
  let closing: Promise<void> | undefined;
  const close = () => {
    closing ??= closeAll(closers.reverse());
    return closing;
  };
  onTestFinished(close);

  // The host and the browser page start side by side; whatever started is closed even if the other failed.
  const [host, page] = await settleAll(
    TestHost.start({ dataHome: options.dataHome }).then((started) => {
      closers.push(() => started.close());
      return started;
    }),
    chromium.connect(inject("chromiumEndpoint")).then(async (browser) => {
      closers.push(() => browser.close());
      const context = await browser.newContext({
        viewport: options.viewport ?? VIEWPORTS.initial,
        locale: "pl-PL",
      });
      return context.newPage();
    }),
  );
  const server = await servePage(host);
  closers.push(() => server.close());
  if (options.dialogs !== undefined) await host.queueDialogs(options.dialogs);

  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text());
  });
  await page.goto(server.url + (options.path ?? "/"));

  return {
    page,
    host,
    url: server.url,
    pageErrors,
    screenshot: async (name) => {
      await mkdir(ARTIFACTS_DIR, { recursive: true });
      const file = path.join(ARTIFACTS_DIR, `${name.replace(/[^\w.-]+/g, "-")}.png`);
      await page.screenshot({ path: file });
      return file;
    },
    close,
  };
}

/** Waits for both; rejects with the first failure only once neither is still running. */
async function settleAll<A, B>(a: Promise<A>, b: Promise<B>): Promise<[A, B]> {
  const [first, second] = await Promise.allSettled([a, b]);
  if (first.status === "rejected") throw first.reason;
  if (second.status === "rejected") throw second.reason;
  return [first.value, second.value];
}

/** Runs every closer in order, even after one fails; rejects with the first failure. */
async function closeAll(closers: (() => Promise<void>)[]): Promise<void> {
  const failures: unknown[] = [];
  for (const closer of closers) await closer().catch((error: unknown) => failures.push(error));
  if (failures.length > 0) throw failures[0];
}
