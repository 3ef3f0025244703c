// Where the harness finds the testhost and the browser, and where it leaves screenshots.
import { fileURLToPath } from "node:url";
import path from "node:path";

// From the text of the URL: under jsdom the global URL is not the one fileURLToPath accepts.
const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

/** The test front end of the test build; KELVO_TESTHOST names another build of it. */
export const TESTHOST_PATH =
  process.env.KELVO_TESTHOST ?? path.join(REPO_ROOT, "build/test/src/testhost/kelvo-testhost");

/** Screenshots of the browser tests; the folder is ignored by git. */
export const ARTIFACTS_DIR = path.join(REPO_ROOT, "artifacts/browser");

/** Debian's Chromium; its background traffic is switched off, since the machine has no network. */
export const CHROMIUM_PATH = "/usr/bin/chromium";
export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
