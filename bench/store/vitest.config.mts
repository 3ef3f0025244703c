// Runs the store benchmark with the page's own Vitest: cd ui && npx vitest bench --run --config ../bench/store/vitest.config.mts
// (or bench/store/run). Plain object, so nothing needs resolving from this folder.
export default {
  test: {
    root: new URL(".", import.meta.url).pathname,
    environment: "node",
    hookTimeout: 600_000,
    benchmark: { include: ["*.bench.ts"] },
  },
};
