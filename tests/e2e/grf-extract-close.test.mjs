// The GRF content browser's extraction outlives its window: closing the browser while 250,000
// files are extracted keeps the status line on the extraction until it ends, and two presses of
// Extract start one extraction.
//   TOVIK_BINARY_DIR=build node tests/e2e/grf-extract-close.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import { removeWhenDone } from "./webdriver.mjs";
import { writeBigArchive } from "../../bench/grf-archive.mjs";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-close-"));
const app = await openApp();
test.after(async () => {
  await app.closeOverlays();
  await app.close();
  removeWhenDone(work);
});
const big = writeBigArchive(path.join(work, "big.grf"), 250000);

const status = () => app.text("#status");
const waitStatus = (text, timeoutMs) =>
  app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", {
    args: [text],
    timeoutMs,
  });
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

test("closing the browser while its extraction runs keeps the extraction's status line", async () => {
  await app.queuePicks([big]);
  await app.click("#btnGrfRenamer");
  await waitRows();
  await app.type("#grfContentsSearch", ".", { commit: false });
  await app.click("#grfContentsSelectAllSearched");
  const count = Number((await app.text("#grfContentsCounter")).split(" ")[0]);
  assert.ok(count > 200000, `selected: ${count}`);
  const out = path.join(work, "out");
  fs.mkdirSync(out);
  await app.queuePicks([out]);
  // Two presses: one extraction.
  await app.run("const b = document.querySelector('#grfContentsExtract'); b.click(); b.click();");
  await waitStatus(`Extracting ${count} file(s)…`, 10000);
  await app.click("#grfContentsClose");
  await app.waitFor("return !document.querySelector('#grfContentsOverlay')");
  assert.equal(await status(), `Extracting ${count} file(s)…`);
  await app.waitFor(
    "return [...document.querySelectorAll('.modal p')].some((p) => p.textContent === arguments[0])",
    { args: [`Extracted ${count} file(s) to folder.`], timeoutMs: 60000 },
  );
  assert.equal(await app.pendingPicks(), 0);
});
