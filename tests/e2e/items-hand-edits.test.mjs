// A value of the list's own row changed by hand in the real window: with the client's tables in
// the headgear folder, Generate after Add to them asks about the edit (Cancel first, as every
// question), Keep the edits leaves it and is not asked again, Write over puts the list's row back;
// the client's rows stay and every row stands once.
//   TOVIK_BINARY_DIR=build node tests/e2e/items-hand-edits.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  assertLuaParses,
  bmpFixtures,
  corpus,
  generatedDir,
  luaPrints,
  questionText,
  readItemEntries,
  skipUnlessCorpus,
  waitForSuccess,
} from "./items-support.mjs";

skipUnlessCorpus("client tables", ["lua5.1", "luac5.1"]);

const app = await openApp();
test.after(() => app.close());
const folder = generatedDir(app, "headgear");
fs.mkdirSync(folder, { recursive: true });
fs.copyFileSync(path.join(corpus, "client", "accessoryid.lub"), path.join(folder, "accessoryid.txt"));
fs.copyFileSync(path.join(corpus, "client", "accname.lub"), path.join(folder, "accname.txt"));
const database = path.join(folder, "item_db_equip.yml");

// The client's tables as Lua 5.1 reads them: their rows, and the list's view id and name.
const clientRows = () =>
  luaPrints(
    app,
    folder,
    ["accessoryid.txt", "accname.txt"],
    "print(count(ACCESSORY_IDs), count(AccNameTable), ACCESSORY_IDs.ACCESSORY_Tvk_Hat)\n",
  ).trim();

const levels = () => readItemEntries(database).map((entry) => `${entry.AegisName} ${entry.ArmorLevel}`);

function editArmour(from, to) {
  const text = fs.readFileSync(database, "utf8");
  assert.ok(text.includes(`ArmorLevel: ${from}\n`));
  fs.writeFileSync(database, text.replace(`ArmorLevel: ${from}\n`, `ArmorLevel: ${to}\n`));
}

const editQuestion = (standing) =>
  [
    "1 row of this list was changed by hand since it wrote it.",
    `Row 1 · Tvk_Hat in item_db_equip.yml: "ArmorLevel: ${standing}" stands where this list writes "ArmorLevel: 1"`,
    "Write over puts this list's rows in their place; Keep the edits leaves those rows as they stand " +
      "(they are not asked about again while this list writes them the same) and writes the list's other rows.",
  ].join("\n");

async function generated() {
  await waitForSuccess(app, "Generating Success.");
  await app.closeOverlays();
  assert.equal(clientRows(), "2693\t2693\t30000");
  assertLuaParses(path.join(folder, "itemInfo.lua"));
}

test("after Add to them, a value edited by hand is asked about, kept, then written over", async () => {
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), ["Tvk_Hat"]));
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 1 item.");
  await app.closeOverlays();
  await app.type("#itemIdStart", "40100");
  await app.type("#viewIdStart", "30000");
  await app.click("#btnGenerate");
  assert.match(await questionText(app), /^2 files hold rows that are not in this list\./);
  await app.click("#modalReplaceAdd");
  await generated();

  editArmour(1, 7);
  const edited = fs.readFileSync(database, "utf8");
  await app.click("#btnGenerate");
  assert.equal(await questionText(app), editQuestion(7));
  // The question takes the focus on Cancel, as every question does.
  assert.equal(await app.run("return document.activeElement?.id"), "modalEditsCancel");
  await app.click("#modalEditsCancel");
  await app.waitFor("return !document.querySelector('.modal-confirm')");
  assert.equal(fs.readFileSync(database, "utf8"), edited);

  await app.click("#btnGenerate");
  await questionText(app);
  await app.click("#modalEditsKeep");
  await generated();
  assert.deepEqual(levels(), ["Tvk_Hat 7"]);

  // Kept: the next Generate does not ask about it again.
  await app.click("#btnGenerate");
  await generated();
  assert.deepEqual(levels(), ["Tvk_Hat 7"]);

  editArmour(7, 5);
  await app.click("#btnGenerate");
  assert.equal(await questionText(app), editQuestion(5));
  await app.click("#modalEditsWrite");
  await generated();
  assert.deepEqual(levels(), ["Tvk_Hat 1"]);
});
