// One Chromium for the whole run; each test connects to it with a context of its own.
import { access, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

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
  // The browser keeps its own files (certificate store, caches) away from the real home folder.
  const home = await mkdtemp(path.join(tmpdir(), "kelvo-e2e-chromium-"));
  const browser = await chromium.launchServer({
    executablePath: CHROMIUM_PATH,
    args: CHROMIUM_ARGS,
    headless: true,
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, "config"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      XDG_DATA_HOME: path.join(home, "data"),
    },
  });
  project.provide("chromiumEndpoint", browser.wsEndpoint());
  return async () => {
    await browser.close();
    await rm(home, { recursive: true, force: true });
  };
}
