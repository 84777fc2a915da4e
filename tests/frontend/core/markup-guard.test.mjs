// Markup reaches the page only through a lit-html render: no module assigns innerHTML or
// outerHTML, calls insertAdjacentHTML or document.write, or hands text to unsafeHTML. Modules
// still on the old escaping template are listed until they move; a listed module that no
// longer needs it fails too, so the list only shrinks.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

const src = path.resolve(import.meta.dirname, "../../../frontend/src");
const RAW_MARKUP =
  /\.(innerHTML|outerHTML)\s*\+?=(?!=)|insertAdjacentHTML\s*\(|document\.write(ln)?\s*\(|unsafeHTML\s*\(/;

const NOT_YET_MOVED = new Set(["core/frame.js", "core/modal.js"]);

const modules = (dir) =>
  fs
    .readdirSync(dir, { withFileTypes: true })
    .flatMap((entry) =>
      entry.isDirectory()
        ? modules(path.join(dir, entry.name))
        : entry.name.endsWith(".js")
          ? [path.join(dir, entry.name)]
          : [],
    );

test("no module writes markup text into the page", () => {
  const offenders = [];
  const moved = [];
  for (const file of modules(src)) {
    const name = path.relative(src, file).split(path.sep).join("/");
    const lines = fs.readFileSync(file, "utf8").split("\n");
    const hits = lines
      .map((line, i) => [i + 1, line])
      .filter(([, line]) => !line.trim().startsWith("//") && RAW_MARKUP.test(line));
    if (NOT_YET_MOVED.has(name)) {
      if (hits.length === 0) moved.push(name);
    } else for (const [n, line] of hits) offenders.push(`${name}:${n}: ${line.trim()}`);
  }
  assert.deepEqual(offenders, []);
  assert.deepEqual(moved, [], "moved to lit-html: take these off the list");
});

test("the guard sees each way of writing markup", () => {
  for (const [line, caught] of [
    ["el.innerHTML = text;", true],
    ["el.innerHTML += text;", true],
    ["el.outerHTML=text", true],
    ["el.insertAdjacentHTML('beforeend', text)", true],
    ["document.write(text)", true],
    ["unsafeHTML(text)", true],
    ["if (el.innerHTML === '') return;", false],
    ["const shown = el.innerHTML;", false],
  ])
    assert.equal(RAW_MARKUP.test(line), caught, line);
});
