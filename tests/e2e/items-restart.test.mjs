// Generate after a restart, judged by what the output folder holds: yesterday's rows of the same
// items move to today's ids only after a question (Cancel writes nothing), rows of other items
// can be kept with "Add to them", and a key another folder holds is refused with the first free
// start.
//   TOVIK_BINARY_DIR=build node tests/e2e/items-restart.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  bmpFixtures,
  generatedDir,
  questionText as question,
  readItemEntries,
  startNewList,
  status,
  waitForSuccess,
} from "./items-support.mjs";

const entries = (app) =>
  readItemEntries(path.join(generatedDir(app, "headgear"), "item_db_equip.yml")).map(
    (entry) => `${entry.Id} ${entry.AegisName}`,
  );

async function importHats(app, names, itemIdStart, viewIdStart) {
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), names));
  await app.click("#btnImport");
  await waitForSuccess(app, `Import complete. Added ${names.length} item${names.length > 1 ? "s" : ""}.`);
  await app.closeOverlays();
  await app.type("#itemIdStart", String(itemIdStart));
  await app.type("#viewIdStart", String(viewIdStart));
}

// Yesterday: a first window writes two hats from 40100, then closes.
let yesterday;
{
  const app = await openApp();
  try {
    await importHats(app, ["Dragon_Helm", "Poring_Cap"], 40100, 9000);
    await app.click("#btnGenerate");
    await waitForSuccess(app, "Generating Success.");
    yesterday = path.join(app.home, "..", `yesterday-${process.pid}`);
    fs.cpSync(generatedDir(app, "headgear"), yesterday, { recursive: true });
  } finally {
    await app.close();
  }
}

const app = await openApp();
test.after(() => app.close());
fs.cpSync(yesterday, generatedDir(app, "headgear"), { recursive: true });
const folder = generatedDir(app, "headgear");
// Start New, keeping nothing of the list: the next list is another, and appends.
async function newList() {
  await startNewList(app);
  await app.closeOverlays();
}
const files = () => fs.readdirSync(folder).map((name) => fs.readFileSync(path.join(folder, name), "latin1"));

// A new window's list is not yesterday's, and the page starts without append.
test("a rewrite after a restart offers Add to them, which keeps yesterday's rows", async () => {
  await importHats(app, ["Poring_Hat"], 40103, 9002);
  await app.click("#btnGenerate");
  assert.equal(
    await question(app),
    [
      "4 files hold rows that are not in this list.",
      "accessoryid.txt: 2 rows",
      "accname.txt: 2 rows",
      "itemInfo.lua: 2 rows",
      "item_db_equip.yml: 2 rows",
      "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
    ].join("\n"),
  );
  await app.click("#modalReplaceAdd");
  await waitForSuccess(app, "Generating Success.");
  await app.closeOverlays();
  assert.deepEqual(entries(app), ["40100 Dragon_Helm", "40101 Poring_Cap", "40103 Poring_Hat"]);
});

test("the same hats from a shifted start ask before they move, and Cancel writes nothing", async () => {
  await newList();
  await importHats(app, ["Dragon_Helm", "Poring_Cap"], 40101, 9000);
  const before = files();
  await app.click("#btnGenerate");
  assert.equal(
    await question(app),
    [
      "2 items move to new ids: each id one higher.",
      "Row 1 · Dragon_Helm: item 40100 becomes 40101 in itemInfo.lua and item_db_equip.yml",
      "Row 2 · Poring_Cap: item 40101 becomes 40102 in itemInfo.lua and item_db_equip.yml",
      "Generate gives these rows, written before for the same items, this list's ids. Move them?",
    ].join("\n"),
  );
  await app.click("#modalMoveCancel");
  await app.waitFor("return !document.querySelector('.modal-confirm')");
  assert.equal(await status(app), "Ready");
  assert.deepEqual(files(), before);
  await app.click("#btnGenerate");
  await question(app);
  await app.click("#modalMoveOk");
  await waitForSuccess(app, "Generating Success.");
  await app.closeOverlays();
  assert.deepEqual(entries(app), ["40101 Dragon_Helm", "40102 Poring_Cap", "40103 Poring_Hat"]);
});

test("an id another folder's item database holds is refused, naming the first free start", async () => {
  fs.mkdirSync(generatedDir(app, "etc"), { recursive: true });
  fs.writeFileSync(
    path.join(generatedDir(app, "etc"), "item_db.yml"),
    "  - Id: 40104\n    AegisName: Red_Stone\n    Name: Red Stone\n",
  );
  await newList();
  await importHats(app, ["Poring_Band"], 40104, 9003);
  const before = files();
  await app.click("#btnGenerate");
  const refused = await app.waitFor(
    "const s = document.querySelector('.modal-refusals')?.textContent ?? ''; return s.includes('first free') ? s : null",
  );
  assert.match(refused, /etc\/item_db\.yml: the item id 40104 is already there \(Id 40104 Red_Stone\)/);
  assert.match(refused, /The first free item id start is 40106\./);
  assert.deepEqual(files(), before);
  // One free id stays after the other folder's row, for it to grow. One press takes the free
  // start; the next Generate writes there.
  await app.click("[data-refusal-start='item id']");
  assert.equal(await app.run("return document.querySelector('#itemIdStart').value"), "40106");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  await app.closeOverlays();
  assert.ok(entries(app).includes("40106 Poring_Band"));
});
