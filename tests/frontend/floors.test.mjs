// The front end's folders stand on floors: a module imports from its own folder or from a floor
// below its own, never from one beside or above it, so what many modules read (the page table, the
// shared widgets) does not pull in what builds on it (the page modules, the frame).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { filesBelow } from "./support/files.mjs";

const src = path.resolve(import.meta.dirname, "../../frontend/src");

// Bottom to top; a folder is named with its slash, a module of src/ itself by its file name.
const FLOORS = [
  ["page-table/", "sprites/", "vendor-yaml.js", "splash-handover.js"],
  ["bridge.js"],
  ["core/"],
  ["preview/", "grf/", "catalogue/", "update-notice.js"],
  ["sprite-list/"],
  ["item-editor/"],
  ["pages/"],
  ["app/"],
  ["main.js"],
];

// The one import that climbs: the transport reads the command list with the shared TSV reader.
const CLIMBING = ["bridge.js -> core/tsv.js"];

const IMPORT = /(?:^|\n)\s*(?:import|export)\s+(?:[^"';]*?\sfrom\s+)?["'](\.[^"']+)["']/g;

const relative = (file) => path.relative(src, file).split(path.sep).join("/");
const unitOf = (name) => (name.includes("/") ? `${name.split("/")[0]}/` : name);
const floorOf = (name) => FLOORS.findIndex((floor) => floor.includes(unitOf(name)));

// [from, to] for each import of a module of src/ by another (data files and styles aside).
function imports(text, from) {
  return [...text.matchAll(IMPORT)]
    .map((match) => match[1])
    .filter((spec) => spec.endsWith(".js"))
    .map((spec) => relative(path.resolve(path.dirname(path.join(src, from)), spec)))
    .filter((to) => !to.startsWith(".."))
    .map((to) => [from, to]);
}

test("every import stays in its folder or goes down a floor", () => {
  const unplaced = new Set();
  const climbing = [];
  for (const file of filesBelow(src, /\.js$/)) {
    const from = relative(file);
    if (floorOf(from) < 0) unplaced.add(unitOf(from));
    for (const [, to] of imports(fs.readFileSync(file, "utf8"), from)) {
      if (unitOf(to) === unitOf(from) || floorOf(to) < 0) continue;
      if (floorOf(to) >= floorOf(from)) climbing.push(`${from} -> ${to}`);
    }
  }
  assert.deepEqual([...unplaced], [], "folders on no floor");
  assert.deepEqual(climbing, CLIMBING);
});

test("the reader sees each form of import", () => {
  const cases = [
    ['import { a } from "./b.js";', [["core/x.js", "core/b.js"]]],
    [
      'import "../style.css";\nimport x from "../page-table/table.js";',
      [["core/x.js", "page-table/table.js"]],
    ],
    ['export { y } from "../bridge.js";', [["core/x.js", "bridge.js"]]],
    ['import {\n  a,\n  b,\n} from "../grf/index.js";', [["core/x.js", "grf/index.js"]]],
    ['import { html } from "lit-html";', []],
    ['import text from "../../../src/commands/output/data/output_files.tsv";', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(imports(text, "core/x.js"), want, text);
});
