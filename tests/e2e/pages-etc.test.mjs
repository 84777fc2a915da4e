// The etc item page in the real window: import, prices, the flag and trade dialogs, the editor
// with its Has Script switch, generate, and the written files read back.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-etc.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  assertLuaParses,
  bmpFixtures,
  columnValues,
  commitCell,
  dragRow,
  flip,
  generatedDir,
  readItemEntries,
  setEditorText,
  waitForSuccess,
  press,
  questionText,
} from "./items-support.mjs";

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const dir = () => generatedDir(app, "etc");

async function generate() {
  await app.click("#btnEtcGenerate");
  await waitForSuccess(app, "Etc generation success.");
  return readItemEntries(path.join(dir(), "item_db.yml"));
}

test("prices, flags and trade restrictions reach the item database once each", async () => {
  await app.closeOverlays();
  await app.click("[data-page='costume-etc']");
  await app.queuePicks(bmpFixtures(fixtures, ["Red_Gem", "Blue_Gem"]));
  await app.click("#btnEtcImport");
  await waitForSuccess(app, "Import complete. Added 2 items.");
  assert.equal(await app.value("input[data-etc-col='weight'][data-etc-row='0']"), "10");

  await commitCell(app, "input[data-etc-col='buy'][data-etc-row='0']", "15");
  assert.equal(await app.value("input[data-etc-col='sell'][data-etc-row='0']"), "7");

  await app.click("[data-etc-flags='0']");
  await app.click("#modalEtcFlagsList input[data-flag='NoConsume']");
  // The server knows no flag of that name: the dialog refuses it as it is added, and says why.
  await app.type("#modalEtcFlagsCustom", "MyFlag", { commit: false });
  await app.click("#modalEtcFlagsAdd");
  assert.equal(
    await app.text("#modalEtcFlagsFault"),
    '"MyFlag" is not an item flag rAthena knows (BuyingStore, DeadBranch, Container, UniqueId, ' +
      "BindOnEquip, DropAnnounce, NoConsume).",
  );
  assert.equal(await app.count("#modalEtcFlagsCustomList input[data-flag='MyFlag']"), 0);
  // A standard name typed is the standard box ticked, not a second box.
  await app.type("#modalEtcFlagsCustom", "BuyingStore", { commit: false });
  await app.click("#modalEtcFlagsAdd");
  assert.equal(await app.exists("#modalEtcFlagsFault"), false);
  assert.equal(await app.count("input[data-flag='BuyingStore']"), 1);
  await app.click("#modalEtcFlagsList input[data-flag='BuyingStore']");
  await app.click("#modalEtcFlagsOk");
  assert.equal(await app.text("[data-etc-flags='0']"), "1 selected");

  await app.click("[data-etc-trade='0']");
  await app.click("#modalEtcTradeList input[data-trade='NoDrop']");
  await app.click("#modalEtcTradeList input[data-trade='NoMail']");
  await app.click("#modalEtcTradeOk");
  assert.equal(await app.text("[data-etc-trade='0']"), "2 selected");

  // Reopened, the row's flag shows ticked.
  await app.click("[data-etc-flags='0']");
  assert.equal(
    await app.run(
      "return document.querySelector(\"#modalEtcFlagsList input[data-flag='NoConsume']\").checked",
    ),
    true,
  );
  await app.click("#modalEtcFlagsCancel");

  await app.click("[data-etc-desc='0']");
  await app.waitFor("return !!document.getElementById('modalEtcDesc')");
  assert.equal(await app.run("return document.getElementById('modalEtcHasScript').checked"), false);
  assert.equal(await app.run("return document.getElementById('modalEtcScriptWrap').hidden"), true);
  await flip(app, "modalEtcHasScript");
  await setEditorText(app, "modalEtcScript", "bonus bStr,1;");
  await setEditorText(app, "modalEtcDesc", "A red gem.");
  const card = await app.text("#modalEtcDescPreview");
  assert.match(card, /Buy: 15/);
  assert.match(card, /Flags: NoConsume/);
  await app.click("#modalEtcDescOk");

  // Cancel of the etc editor discards.
  await app.click("[data-etc-desc='1']");
  await app.waitFor("return !!document.getElementById('modalEtcDesc')");
  await setEditorText(app, "modalEtcDesc", "Discarded words");
  await app.click("#modalEtcDescCancel");

  const entries = await generate();
  assert.deepEqual(
    entries.map((e) => [e.Id, e.AegisName]),
    [
      [30000, "Red_Gem"],
      [30001, "Blue_Gem"],
    ],
  );
  const red = entries[0];
  assert.equal(red.Buy, 15);
  assert.equal(red.Sell, 7);
  assert.deepEqual(red.Flags, { NoConsume: true });
  assert.deepEqual(red.Trade, { NoDrop: true, NoMail: true });
  assert.match(red.Script, /bonus bStr,1;/);
  const info = path.join(dir(), "iteminfo.lua");
  assertLuaParses(info);
  const lua = fs.readFileSync(info, "utf8");
  assert.match(lua, /A red gem\./);
  assert.equal(lua.includes("Discarded words"), false);
  assert.match(fs.readFileSync(path.join(dir(), "itemmoveinfov5.txt"), "utf8"), /^30000\t/m);
});

test("an open editor follows its row through a drag; a removed row's save is dropped", async () => {
  await app.closeOverlays();
  // Rows: Red_Gem, Blue_Gem. Open Blue_Gem's editor, move Blue_Gem to the top, then save.
  await app.click("[data-etc-desc='1']");
  await app.waitFor("return !!document.getElementById('modalEtcDesc')");
  await app.run("document.querySelector('[data-floating-modal]').style.display = 'none'");
  await dragRow(app, "tr[data-etc-idx='1'] [data-drag-handle]", "tr[data-etc-idx='0']");
  assert.deepEqual(await columnValues(app, "input[data-etc-col='sprite']"), ["Blue_Gem", "Red_Gem"]);
  await setEditorText(app, "modalEtcDesc", "The blue one");
  await app.run("document.getElementById('modalEtcDescOk').click()");

  await flip(app, "toggleEtcRemoveConfirm");
  await app.click("[data-etc-desc='1']");
  await app.waitFor("return !!document.getElementById('modalEtcDesc')");
  // The box is placed as it shows: one that moved on a later frame took the OK click elsewhere.
  assert.notEqual(
    await app.run("return document.querySelector('[data-floating-modal] .modal').style.top"),
    "",
  );
  await press(app, "[data-etc-remove='1']");
  await setEditorText(app, "modalEtcDesc", "Gone gem");
  await app.click("#modalEtcDescOk");
  assert.equal(
    await app.text("#app-toast"),
    "That item was removed from the list; its description was not saved.",
  );

  // Blue_Gem takes the first id now: Generate names the move before it writes.
  await app.click("#btnEtcGenerate");
  assert.match(await questionText(app), /^Row 1 · Blue_Gem: item 30001 becomes 30000 in item_db\.yml/m);
  await app.click("#modalMoveOk");
  await waitForSuccess(app, "Etc generation success.");
  const entries = readItemEntries(path.join(dir(), "item_db.yml"));
  assert.deepEqual(
    entries.map((e) => e.AegisName),
    ["Blue_Gem"],
  );
  const lua = fs.readFileSync(path.join(dir(), "iteminfo.lua"), "utf8");
  assert.match(lua, /The blue one/);
  assert.equal(lua.includes("Gone gem"), false);
  assert.equal(lua.includes("A red gem."), false, "the removed row's description went with it");
});
