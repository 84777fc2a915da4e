// A press that arrives while the GRF browsers' work runs does nothing twice: a double click on
// "GRF Content Renamer" opens one browser with one file dialog, and two Saves in one task or a
// real double click on Save rename once and never ask about an outside change.
//   TOVIK_BINARY_DIR=build node tests/e2e/grf-double-press.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test, { afterEach } from "node:test";

import { binaryDir, openApp, sleep } from "./app-session.mjs";
import { removeWhenDone } from "./webdriver.mjs";
import { writeBigArchive } from "../../bench/grf-archive.mjs";
import { middleOf } from "./items-support.mjs";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-twice-"));
const app = await openApp();
test.after(async () => {
  await app.close();
  removeWhenDone(work);
});
const big = writeBigArchive(path.join(work, "big.grf"), 250000);

const waitStatus = (text, timeoutMs = 60000) =>
  app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", {
    args: [text],
    timeoutMs,
  });

// A real double click (two presses of the pointer) on the element's middle.
async function doubleClick(selector) {
  const [x, y] = await middleOf(app, selector);
  await app.pointer([
    { type: "pointerMove", x, y, origin: "viewport" },
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
  ]);
}

// The rows, and the whole listing behind them (the search opens once it is in).
const waitRows = async () => {
  await app.waitFor(
    "return !!document.querySelector('#grfContentsOverlay #grfContentsRows .grf-contents-row')",
    {
      timeoutMs: 60000,
    },
  );
  await app.waitFor("return document.querySelector('#grfContentsSearch')?.disabled === false", {
    timeoutMs: 60000,
  });
};

// Renames the first listed file, as F2 and typing would.
async function renameFirst(to) {
  await app.run(
    "document.querySelector('#grfContentsRows .grf-contents-row').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))",
  );
  await app.waitFor("return document.activeElement?.classList.contains('grf-contents-rename-input')");
  await app.run("const i = document.activeElement; i.value = arguments[0]; i.blur();", to);
}

// The archive's listing through the headless runner: the window's bridge takes seconds for it.
const listed = (grfPath) => {
  const run = spawnSync(
    path.join(binaryDir, "tovik-invoke"),
    ["grf_list_all_files", JSON.stringify({ grfPath })],
    {
      encoding: "utf8",
      maxBuffer: 1 << 30,
    },
  );
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout).map((f) => f.path);
};

afterEach(async () => {
  await app.clearPicks();
  if (await app.exists("#grfContentsClose")) {
    await app.click("#grfContentsClose");
    if (await app.exists("#grfDiscardOk")) await app.click("#grfDiscardOk");
  }
  await app.closeOverlays();
});

test("a double click on GRF Content Renamer opens one browser through one file dialog", async () => {
  // A second answer waits in the queue: a second dialog would take it.
  await app.queuePicks([big]);
  await app.queuePicks([big]);
  await doubleClick("#btnGrfRenamer");
  await waitRows();
  await sleep(500);
  assert.equal(await app.count("#grfContentsOverlay"), 1);
  assert.equal(await app.pendingPicks(), 1, "the second dialog was never shown");
});

test("two Saves in one task rename once and raise no outside-change question", async () => {
  const grfPath = path.join(work, "twice.grf");
  fs.copyFileSync(big, grfPath);
  await app.queuePicks([grfPath]);
  await app.click("#btnGrfRenamer");
  await waitRows();
  const first = await app.text("#grfContentsRows .grf-contents-name");
  // Renaming a name renames every file of that name: the count the save must report once.
  const stem = (p) =>
    p
      .split("\\")
      .pop()
      .replace(/\.[^.]*$/, "")
      .toLowerCase();
  const sameName = listed(grfPath).filter((p) => stem(p) === stem(first)).length;
  await renameFirst("renamed_once.bmp");
  await app.run("const b = document.querySelector('#grfContentsSave'); b.click(); b.click();");
  assert.equal(await app.run("return document.querySelector('#grfContentsSave').disabled"), true);
  await waitStatus(`Saved ${sameName} rename(s) to GRF.`);
  await sleep(300);
  assert.equal(await app.exists("#grfModifiedDialog"), false);
  assert.equal(await app.run("return document.querySelector('#grfContentsSave').disabled"), false);
  const after = listed(grfPath);
  assert.equal(after.filter((p) => stem(p) === "renamed_once").length, sameName);
  assert.equal(after.filter((p) => stem(p) === stem(first)).length, 0);

  // The same with the pointer on the 250,000-entry archive.
  await renameFirst("renamed_twice.bmp");
  await app.run("__tovikTest.setStatus('Ready')");
  await doubleClick("#grfContentsSave");
  await app.waitFor("return /^Saved \\d+ rename/.test(document.querySelector('#status').textContent)", {
    timeoutMs: 60000,
  });
  await sleep(300);
  assert.equal(await app.exists("#grfModifiedDialog"), false);
  assert.ok(listed(grfPath).some((p) => stem(p) === "renamed_twice"));
});
