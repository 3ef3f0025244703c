// A build step that cuts the four Inter files down to the characters Kelvo shows before the page's
// style sheet inlines them: Basic Latin, Latin-1 and Latin Extended-A (all of Polish) with the
// punctuation and symbols of the page. Any other character falls back to the system's font, as the
// `unicode-range` of each face in src/theme/type.css says, which must name the same ranges.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, renameSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import type { Plugin } from "vite";

/** Each file of the package, and the characters kept of it. */
export const FONT_SUBSETS: Record<string, string> = {
  "inter-latin-wght-normal.woff2": "U+0000-00FF,U+2000-206F,U+20AC,U+2122,U+2212,U+FEFF,U+FFFD",
  "inter-latin-wght-italic.woff2": "U+0000-00FF,U+2000-206F,U+20AC,U+2122,U+2212,U+FEFF,U+FFFD",
  "inter-latin-ext-wght-normal.woff2": "U+0100-017F",
  "inter-latin-ext-wght-italic.woff2": "U+0100-017F",
};

const PACKAGE_FILES = "@fontsource-variable/inter/files/";

/**
 * Writes each subset once into `cacheDir` (again only when the package's file or the ranges change) and
 * points the style sheet's imports of the four files at them. Only `vite build` runs it: the tests
 * draw no fonts.
 */
export function subsetFonts(cacheDir: string): Plugin {
  return {
    name: "kelvo-subset-fonts",
    apply: "build",
    config: () => {
      const require = createRequire(import.meta.url);
      mkdirSync(cacheDir, { recursive: true });
      const alias = Object.entries(FONT_SUBSETS).map(([file, unicodes]) => {
        const source = require.resolve(PACKAGE_FILES + file);
        // The default layout features, and tabular figures for the position badges and numbers.
        const options = [`--unicodes=${unicodes}`, "--layout-features+=tnum", "--flavor=woff2"];
        const digest = createHash("sha256")
          .update(readFileSync(source))
          .update(options.join(" "))
          .digest("hex");
        const target = join(cacheDir, `${digest.slice(0, 16)}-${file}`);
        if (!existsSync(target)) {
          // Written aside and renamed, so a failed run leaves no file that a later build would take.
          execFileSync("pyftsubset", [source, ...options, `--output-file=${target}.part`]);
          renameSync(`${target}.part`, target);
        }
        return { find: PACKAGE_FILES + file, replacement: target };
      });
      return { resolve: { alias } };
    },
  };
}
