// End-to-end tests: the built page in Chromium against kelvo-testhost (see e2e/README.md).
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["e2e/**/*.test.ts"],
    environment: "node",
    globalSetup: ["testing/global-setup.ts"],
    // Each test runs a sanitizer build of the host and a browser page; two at a time fit two cores.
    maxWorkers: 2,
    // Generous: the host is a sanitizer build, and a busy two-core machine slows every step several times.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for what the page shows after host round trips; one second is too short there too.
    expect: { poll: { timeout: 15_000 } },
    reporters: ["verbose"],
  },
});
