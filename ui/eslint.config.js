import { readdirSync } from "node:fs";

import js from "@eslint/js";
import prettier from "eslint-config-prettier";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The page's layers, each importing only from those before it: lib, store, controls, one folder per
// feature, app. Features never import each other; the shared test kit (testing/) sees lib and store only.
const FEATURES = readdirSync(new URL("./src/features", import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

const LAYER_ZONES = [
  { target: "./src/lib", from: "./src", except: ["./lib"], message: "lib/ imports nothing from the page." },
  {
    target: "./src/store",
    from: "./src",
    except: ["./lib", "./store"],
    message: "store/ builds on lib/ only.",
  },
  {
    target: "./src/controls",
    from: "./src",
    except: ["./lib", "./store", "./controls"],
    message: "controls/ build on lib/ and store/ only.",
  },
  ...FEATURES.map((feature) => ({
    target: `./src/features/${feature}`,
    from: "./src/features",
    except: [`./${feature}`],
    message: "A feature imports no other feature.",
  })),
  { target: "./src/features", from: "./src/app", message: "Features do not import app/." },
  {
    target: "./testing",
    from: ["./src/controls", "./src/features", "./src/app"],
    message: "The test kit builds on lib/ and store/ only.",
  },
];

export default tseslint.config(
  { ignores: ["dist", "node_modules", "test-results", "playwright-report"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      globals: globals.browser,
      parserOptions: { project: ["./tsconfig.test.json"], tsconfigRootDir: import.meta.dirname },
    },
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".d.ts", ".js"] })],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-explicit-any": "error",
      "@typescript-eslint/restrict-template-expressions": ["error", { allowNumber: true }],
      "import-x/no-restricted-paths": ["error", { basePath: import.meta.dirname, zones: LAYER_ZONES }],
    },
  },
  {
    files: ["**/*.test.{ts,tsx}", "testing/**", "e2e/**", "vite.config.ts"],
    languageOptions: { globals: globals.node },
  },
  { files: ["**/*.js"], extends: [js.configs.recommended], languageOptions: { globals: globals.node } },
  prettier,
);
