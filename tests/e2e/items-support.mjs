// What the item page tests share: tiny BMP fixtures, reading the generated files back (YAML by a
// YAML parser, Lua checked by luac5.1), and a few page steps.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import yaml from "js-yaml";

import { repoRoot, sleep } from "./app-session.mjs";

export const corpus = path.join(
  process.env.TOVIK_SHARED_DIR ?? path.join(repoRoot, "..", "shared"),
  "corpus",
);
export const hasCorpus = fs.existsSync(corpus);

// Exits the test file with 77 (ctest's skip), naming what is missing, unless the shared corpus
// (`what` is the part of it the tests read) and every one of `programs` are here.
export function skipUnlessCorpus(what, programs = []) {
  if (!hasCorpus) {
    console.log(`SKIP: the corpus ${what} are not here`);
    process.exit(77);
  }
  for (const program of programs) {
    if (spawnSync(program, ["-v"]).error) {
      console.log(`SKIP: ${program} is not installed`);
      process.exit(77);
    }
  }
}

// A 2 x 2 24-bit BMP: enough for the importers, which only look at names.
export function writeBmp(file) {
  const width = 2;
  const height = 2;
  const rowSize = 8; // 2 pixels x 3 bytes, padded to 4
  const pixels = Buffer.alloc(rowSize * height, 0x80);
  const header = Buffer.alloc(54);
  header.write("BM", 0, "ascii");
  header.writeUInt32LE(54 + pixels.length, 2);
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(width, 18);
  header.writeInt32LE(height, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  header.writeUInt32LE(pixels.length, 34);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Buffer.concat([header, pixels]));
  return file;
}

export function bmpFixtures(dir, names) {
  return names.map((name) => writeBmp(path.join(dir, name + ".bmp")));
}

export function generatedDir(app, kind) {
  return path.join(app.resourceDir, "generated", kind);
}

// The item entries of a generated item database: a list of "- Id:" entries ready to be pasted
// under the server's Body (js-yaml refuses repeated keys, so a flag written twice fails here).
export function readItemEntries(file) {
  const loaded = yaml.load(fs.readFileSync(file, "utf8"));
  return Array.isArray(loaded) ? loaded : (loaded?.Body ?? []);
}

// The Lua file parses as Lua 5.1 (the client's version). Item info files hold the entries to
// merge into the client's item table, so they are checked inside one.
export function assertLuaParses(file) {
  let checked = file;
  const text = fs.readFileSync(file, "utf8");
  if (text.trimStart().startsWith("[")) {
    checked = file + ".check.lua";
    fs.writeFileSync(checked, "tbl = {\n" + text + "\n}\n");
  }
  const result = spawnSync("luac5.1", ["-p", checked], { encoding: "utf8" });
  assert.equal(result.status, 0, `${file}: ${result.stderr}`);
}

// What Lua 5.1 prints for `tail` run after the client's `tables` in `folder` (CP949 bytes kept as
// they are); `count(t)` counts a table's keys.
export function luaPrints(app, folder, tables, tail) {
  const chunk = [
    ...tables.map((name) => fs.readFileSync(path.join(folder, name), "latin1")),
    "local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end",
    tail,
  ].join("\n");
  const file = path.join(app.home, "check.lua");
  fs.writeFileSync(file, chunk, "latin1");
  const run = spawnSync("lua5.1", [file], { encoding: "latin1" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

export async function waitForSuccess(app, text, timeoutMs = 15000) {
  const shown = await app
    .waitFor(
      `const box = [...document.querySelectorAll(".modal-front .modal p")].pop(); return box ? box.textContent : null;`,
      { timeoutMs },
    )
    .catch(async (error) => {
      // What the page said instead (a refusal in the status line, a question) tells why.
      const said = await app.run(
        "return [document.getElementById('status')?.textContent, document.querySelector('.modal-confirm p')?.textContent]",
      );
      throw new Error(`${error.message}; the page shows ${JSON.stringify(said)}`);
    });
  assert.equal(shown, text);
  await app.closeOverlays();
}

// The question a dialog asks, its lines joined by "\n": a question over rows gives its one line
// on what happens, a line per row or file, and what the answers do.
export const questionText = (app) =>
  app.waitFor(`const box = document.querySelector(".modal-confirm");
    if (!box) return null;
    const parts = [...box.querySelectorAll(".question-summary, .question-list li, .question-prompt")];
    return parts.length > 0 ? parts.map((part) => part.textContent).join("\\n") : box.querySelector("p")?.textContent;`);

// Generate names the rows that would take other ids before it writes; Move lets them.
export async function acceptMoves(app, pattern) {
  const asked = await questionText(app);
  assert.match(asked, pattern);
  await app.click("#modalMoveOk");
}

export const status = (app) => app.text("#status");

// Clicks the open dialog's button that reads `text`.
export function pressButton(app, text) {
  return app.run(
    `[...document.querySelectorAll(".modal-overlay .btn")].find((b) => b.textContent === arguments[0]).click()`,
    text,
  );
}

// New List's Start New, keeping nothing of the list (No); the message it shows stays open.
export async function startNewList(app) {
  await app.click("#btnNewList");
  await app.waitFor("return !!document.querySelector('.modal-overlay .modal-confirm')");
  await pressButton(app, "Start New");
  await app.waitFor(
    `return [...document.querySelectorAll(".modal-overlay .btn")].some((b) => b.textContent === "No")`,
  );
  await pressButton(app, "No");
}

// Drags a row by its handle onto another row with real pointer steps (viewport points: the
// handle's centre, then the target row's centre).
export async function dragRow(app, handleSelector, targetSelector) {
  const centre = (selector) =>
    app.run(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`,
      selector,
    );
  const [x, y] = await centre(handleSelector);
  const [, targetY] = await centre(targetSelector);
  await app.pointer([
    { type: "pointerMove", x, y, origin: "viewport" },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", x, y: y + (targetY > y ? 10 : -10), origin: "viewport", duration: 50 },
    { type: "pointerMove", x, y: targetY, origin: "viewport", duration: 100 },
    { type: "pointerUp", button: 0 },
  ]);
  await sleep(100);
}

// The values of one column's inputs, top to bottom.
export function columnValues(app, selector) {
  return app.run(`return [...document.querySelectorAll(arguments[0])].map((e) => e.value);`, selector);
}

// Sets a text box of an open editor as typing would (an input event that bubbles).
export function setEditorText(app, id, text) {
  return app.run(
    `const box = document.getElementById(arguments[0]); box.value = arguments[1];
     box.dispatchEvent(new Event("input", { bubbles: true }));`,
    id,
    text,
  );
}

// Flips a switch: its check box is hidden behind the slider, so it is clicked from the page.
export function flip(app, id) {
  return app.run("document.getElementById(arguments[0]).click()", id);
}
export { sleep };

// Commits a cell's text as leaving the field would (a change event). WebDriver's clear would
// commit an empty text first, and some cells re-render the page on every commit.
export function commitCell(app, selector, text) {
  return app.run(
    `const input = document.querySelector(arguments[0]); input.focus(); input.value = arguments[1];
     input.dispatchEvent(new Event("change", { bubbles: true }));`,
    selector,
    text,
  );
}

// Clicks a control from the page: for row buttons that an open floating editor may cover.
export function press(app, selector) {
  return app.run("document.querySelector(arguments[0]).click()", selector);
}

// The viewport point at the middle of the element, for the driver's pointer actions.
export function middleOf(app, selector) {
  return app.run(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`,
    selector,
  );
}
