// The questions before Generate in the real window: item ids that a database loaded in the
// item catalogue or another page's list already holds, and monster and NPC sprite constants the
// client already defines. Cancel sends nothing.
//   TOVIK_BINARY_DIR=build node tests/e2e/core-id-questions.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { openApp } from "./app-session.mjs";
import {
  bmpFixtures,
  commitCell,
  corpus,
  generatedDir,
  hasCorpus,
  waitForSuccess,
} from "./items-support.mjs";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

const question = () => app.waitFor("return document.querySelector('.modal-confirm p')?.textContent");
const answer = (yes) => app.click(`.modal-confirm [data-modal-button='${yes ? 1 : 0}']`);
const status = () => app.text("#status");

// Generate asks `text`; Cancel writes nothing into the kind's folder.
async function cancelledQuestion(button, text, kind) {
  await app.click(button);
  assert.equal(await question(), text);
  await answer(false);
  assert.equal(fs.existsSync(generatedDir(app, kind)), false, "Cancel sends nothing");
}

async function importBmps(page, button, names, success) {
  await app.click(`[data-page='${page}']`);
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), names));
  await app.click(button);
  await waitForSuccess(app, success);
}

test("item ids of a database in the catalogue or of another page's list are asked about", {
  skip: !hasCorpus && "no corpus",
}, async () => {
  // The catalogue is filled through the package page's item picker.
  await app.click("[data-page='item-package']");
  await app.click("#btnPkgAddEntry");
  await app.click("tr[data-pkg-entry='0'] .pkg-badge");
  await app.click("#btnPkgAddGroup");
  await app.click("#btnPkgAddItem");
  await app.queuePicks([path.join(corpus, "rathena", "re", "item_db_equip.yml")]);
  await app.click("#btnPkgLoadDbModal");
  await app.waitFor(
    "return /^Loaded \\d+ items from 1 file$/.test(document.getElementById('status').textContent)",
    {
      timeoutMs: 30000,
    },
  );
  await app.closeOverlays();

  await importBmps(
    "costume-weapon",
    "#btnWeaponImport",
    ["Moon_Axe", "Sun_Axe"],
    "Import complete. Added 2 weapons.",
  );
  await cancelledQuestion(
    "#btnWeaponGenerate",
    "Item ids 13000-13001 are already item_db_equip.yml's Jujube_Dagger, Dragon_Killer. Generate anyway?",
    "weapon",
  );
  assert.equal(await status(), "Ready");

  // The etc list holds 30000-30001; a headgear list started there is asked about too.
  await importBmps(
    "costume-etc",
    "#btnEtcImport",
    ["Red_Gem", "Blue_Gem"],
    "Import complete. Added 2 items.",
  );
  await importBmps("headgears", "#btnImport", ["Gem_Hat"], "Import complete. Added 1 item.");
  await commitCell(app, "#itemIdStart", "30001");
  await app.click("#btnGenerate");
  assert.equal(await question(), "Item id 30001 is already the Add Etc list's Blue_Gem. Generate anyway?");
  await answer(true);
  await waitForSuccess(app, "Generating Success.");
  assert.ok(fs.existsSync(path.join(generatedDir(app, "headgear"), "item_db_equip.yml")));

  // Ids nothing holds go straight through.
  await app.click("[data-page='costume-weapon']");
  await commitCell(app, "#weaponItemIdStart", "990000");
  await app.click("#btnWeaponGenerate");
  await waitForSuccess(app, "Weapon generation success.");
});

test("an AegisName a database in the catalogue holds is asked about; Cancel writes nothing", {
  skip: !hasCorpus && "no corpus",
}, async () => {
  // The catalogue still holds item_db_equip.yml from the test above.
  await importBmps("headgears", "#btnImport", ["Gemmed_Sallet"], "Import complete. Added 1 item.");
  await app.closeOverlays();
  await commitCell(app, "#itemIdStart", "990500");
  const file = path.join(generatedDir(app, "headgear"), "item_db_equip.yml");
  const before = fs.readFileSync(file, "utf8");
  await app.click("#btnGenerate");
  assert.equal(
    await question(),
    "AegisName Gemmed_Sallet is already item_db_equip.yml's item. rAthena skips an item whose AegisName it " +
      "already has. Generate anyway?",
  );
  await answer(false);
  assert.equal(fs.readFileSync(file, "utf8"), before, "Cancel sends nothing");
});

test("a sprite constant the client already has gets a name of its own in the question; an NPC without a sprite is refused", async () => {
  await app.click("[data-page='add-npc']");
  await app.click("#btnNpcAdd");
  await app.closeOverlays();
  await app.click("#btnNpcGenerate");
  assert.equal(await status(), "NPC 1: the sprite name is empty.");
  assert.equal(await app.exists(".modal-confirm"), false, "refused before any question");

  await commitCell(app, "#npcIdStart", "10501");
  await commitCell(app, "input[data-npc-col='sprite_name'][data-npc-row='0']", "8w_soldier");
  const rename = "[data-sprite-rename='0']";
  await app.click("#btnNpcGenerate");
  await app.waitFor("return !!document.querySelector('.modal-sprite-rename')");
  assert.equal(
    await app.text(".modal-sprite-rename li p"),
    "Row 1: JT_8W_SOLDIER is already the client's sprite 105; this list would write it as 10501.",
  );
  assert.equal(await app.value(rename), "8w_soldier_2", "a free name is offered");
  assert.equal(await app.exists("[data-modal-button='2']"), false, "no answer keeps the stock constant");
  await app.click("#modalSpriteRenameCancel");
  assert.equal(fs.existsSync(generatedDir(app, "npc")), false, "Cancel sends nothing");

  // A typed name whose constant is the client's is refused in place; the offered one is taken
  // with one press.
  await app.click("#btnNpcGenerate");
  await app.waitFor("return !!document.querySelector('.modal-sprite-rename')");
  await app.type(rename, "8W_SOLDIER", { commit: false });
  assert.equal(await app.run("return document.getElementById('modalSpriteRenameOk').disabled"), true);
  assert.equal(
    await app.text(".modal-sprite-rename .cell-fault-note"),
    "JT_8W_SOLDIER is taken too; choose another name.",
  );
  await app.type(rename, "8w_soldier_2", { commit: false });
  await app.click("#modalSpriteRenameOk");
  await app.waitFor(
    "return document.querySelector('#status')?.textContent === 'NPC files generated successfully!'",
  );
  await app.closeOverlays();
  assert.equal(await app.value("input[data-npc-col='sprite_name'][data-npc-row='0']"), "8w_soldier_2");
  const identities = fs.readFileSync(path.join(generatedDir(app, "npc"), "npcidentity.lub"), "utf8");
  assert.match(identities, /\tJT_8W_SOLDIER_2 = 10501,/);
  assert.doesNotMatch(identities, /JT_8W_SOLDIER = /);
});
