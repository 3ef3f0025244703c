// Runs the projects-view benchmark with the page's own Vitest and the browser harness (bench/page/run).
// It is timed by hand inside the page and prints its figures. Plain object, so nothing needs resolving
// from this folder.
const here = new URL(".", import.meta.url).pathname;

export default {
  test: {
    root: here,
    include: ["projects-view.bench.ts"],
    environment: "node",
    globalSetup: [`${here}../../ui/testing/global-setup.ts`],
    testTimeout: 600_000,
    hookTimeout: 600_000,
  },
};
