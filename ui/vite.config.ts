/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

import { subsetFonts } from "./subset-fonts.ts";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The host embeds exactly four files: the entry document, one script module, one style sheet and the
// logo. Everything below keeps the build to those four.
export default defineConfig({
  root: here("./assets"),
  publicDir: false,
  // The entry document sits in assets/; its "/src/..." script is the page's source folder.
  resolve: { alias: [{ find: /^\/src\//, replacement: here("./src/") }] },
  plugins: [react(), subsetFonts(here("./node_modules/.cache/kelvo-fonts"))],
  server: { port: 1420, strictPort: true, fs: { allow: [here(".")] } },
  build: {
    outDir: here("./dist"),
    emptyOutDir: true,
    target: "es2022",
    // The logo stays a file of its own; anything else (fonts) is inlined so no fifth file appears.
    assetsInlineLimit: (file) => !file.endsWith(".png"),
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        codeSplitting: false,
        entryFileNames: "assets/index-[hash].js",
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css"))
            ? "assets/index-[hash].css"
            : "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    root: here("."),
    projects: [
      {
        extends: true,
        test: {
          name: "page",
          environment: "jsdom",
          include: ["src/**/*.test.{ts,tsx}"],
          exclude: ["src/store/**"],
          // Dates are shown in the computer's zone; the tests read them as seen in Warsaw.
          env: { TZ: "Europe/Warsaw" },
        },
      },
      {
        // The store against the real host (see testing/install-test-host.ts); no page, no DOM.
        extends: true,
        test: {
          name: "store",
          environment: "node",
          include: ["src/store/**/*.test.ts"],
          exclude: ["src/**/*.fuzz.test.ts"],
          hookTimeout: 60_000,
        },
      },
      // The fuzzing of the store against the real host, only when scripts/fuzz gives it a budget.
      ...(process.env.KELVO_FUZZ_SECONDS
        ? [
            {
              extends: true as const,
              test: {
                name: "fuzz",
                environment: "node",
                include: ["src/**/*.fuzz.test.ts"],
                hookTimeout: 60_000,
              },
            },
          ]
        : []),
      {
        // The lint configuration itself, through ESLint's own interface.
        extends: true,
        test: {
          name: "lint",
          environment: "node",
          include: ["eslint.config.test.ts"],
          testTimeout: 120_000,
        },
      },
    ],
  },
});
