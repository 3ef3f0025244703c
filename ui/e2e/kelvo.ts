// startKelvo: the real page in Chromium against a fresh kelvo-testhost, for end-to-end tests.
// Call it inside a test; everything it starts is closed when that test ends.
import { mkdir } from "node:fs/promises";
import path from "node:path";

import { chromium, type Browser, type Page } from "playwright-core";
import { inject, onTestFinished } from "vitest";

import { ARTIFACTS_DIR } from "./paths";
import { servePage, type PageServer } from "./server";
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
    closing ??= closers.reverse().reduce((done, next) => done.then(next), Promise.resolve());
    return closing;
  };
  onTestFinished(close);

  const host = await TestHost.start({ dataHome: options.dataHome });
  closers.push(() => host.close());
  const server: PageServer = await servePage(host);
  closers.push(() => server.close());
  const browser: Browser = await chromium.connect(inject("chromiumEndpoint"));
  closers.push(() => browser.close());

  if (options.dialogs !== undefined) await host.queueDialogs(options.dialogs);
  const context = await browser.newContext({
    viewport: options.viewport ?? VIEWPORTS.initial,
    locale: "pl-PL",
  });
  const page = await context.newPage();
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
