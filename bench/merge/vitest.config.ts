// Runs the merge benchmark with the page's own Vitest (bench/merge/run). It is timed by hand and prints
// its figures; it asserts only that the merge did what the figures claim. Plain object, so nothing needs
// resolving from this folder.
export default {
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["merge.bench.ts", "large-file.bench.ts"],
    fileParallelism: false,
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 600_000,
  },
};
