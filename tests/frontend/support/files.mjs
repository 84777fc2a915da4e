// The files below a folder whose names match a pattern, for the tests that read every module.
import fs from "node:fs";
import path from "node:path";

export function filesBelow(dir, pattern) {
  return fs
    .readdirSync(dir, { withFileTypes: true })
    .flatMap((entry) =>
      entry.isDirectory()
        ? filesBelow(path.join(dir, entry.name), pattern)
        : pattern.test(entry.name)
          ? [path.join(dir, entry.name)]
          : [],
    );
}
