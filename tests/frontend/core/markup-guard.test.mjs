// Markup reaches the page only through a lit-html render: no module assigns innerHTML or
// outerHTML, calls insertAdjacentHTML or document.write, or hands text to unsafeHTML.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { filesBelow } from "../support/files.mjs";

const src = path.resolve(import.meta.dirname, "../../../frontend/src");
const RAW_MARKUP =
  /\.(innerHTML|outerHTML)\s*\+?=(?!=)|insertAdjacentHTML\s*\(|document\.write(ln)?\s*\(|unsafeHTML\s*\(/;

test("no module writes markup text into the page", () => {
  const offenders = [];
  for (const file of filesBelow(src, /\.js$/)) {
    const name = path.relative(src, file).split(path.sep).join("/");
    fs.readFileSync(file, "utf8")
      .split("\n")
      .forEach((line, i) => {
        if (!line.trim().startsWith("//") && RAW_MARKUP.test(line))
          offenders.push(`${name}:${i + 1}: ${line.trim()}`);
      });
  }
  assert.deepEqual(offenders, []);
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
