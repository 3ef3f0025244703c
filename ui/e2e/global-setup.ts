// One Chromium for the whole run; each test connects to it with a context of its own.
import { access } from "node:fs/promises";

import { chromium } from "playwright-core";
import type { TestProject } from "vitest/node";

import { CHROMIUM_ARGS, CHROMIUM_PATH, TESTHOST_PATH } from "./paths";

declare module "vitest" {
  export interface ProvidedContext {
    chromiumEndpoint: string;
  }
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  await access(TESTHOST_PATH).catch(() => {
    throw new Error(`${TESTHOST_PATH} is missing; build it with scripts/build test`);
  });
  const browser = await chromium.launchServer({
    executablePath: CHROMIUM_PATH,
    args: CHROMIUM_ARGS,
    headless: true,
  });
  project.provide("chromiumEndpoint", browser.wsEndpoint());
  return () => browser.close();
}
