// The weapon page in the real window: import, the Options and Jobs dialogs with the status
// column, the editor's costume switch, generate, and the written files read back.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-weapon.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  acceptMoves,
  assertLuaParses,
  bmpFixtures,
  columnValues,
  flip,
  generatedDir,
  readItemEntries,
  setEditorText,
  waitForSuccess,
  press,
} from "./items-support.mjs";

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const dir = () => generatedDir(app, "weapon");

// `moves`: the move question the run asks first (rows written before that take new ids).
async function generate(moves) {
  await app.click("#btnWeaponGenerate");
  if (moves) await acceptMoves(app, moves);
  await waitForSuccess(app, "Weapon generation success.");
  return readItemEntries(path.join(dir(), "itemdb.yml"));
}

const pick = async (select, value) => {
  await app.click(`#${select} .custom-select-trigger`);
  await app.click(`#${select} .custom-select-option[data-value='${value}']`);
};

test("options, jobs and the editor's costume switch reach the weapon files", async () => {
  await app.closeOverlays();
  await app.click("[data-page='costume-weapon']");
  await app.queuePicks(bmpFixtures(fixtures, ["Dragon_Axe", "Moon_Bow"]));
  await app.click("#btnWeaponImport");
  await waitForSuccess(app, "Import complete. Added 2 weapons.");
  assert.equal(
    await app.value("input[data-weapon-col='weapon_name_table'][data-weapon-row='0']"),
    "_Dragon_Axe",
  );
  assert.equal(await app.text("tr[data-weapon-idx='0'] .col-status"), "—");

  await app.click("[data-weapon-options='1']");
  await pick("modalWeaponOptType", "WEAPONTYPE_TWOHANDMACE");
  assert.equal(
    await app.run("return document.getElementById('modalWeaponOptSubtype').dataset.value"),
    "Mace",
  );
  await pick("modalWeaponOptSubtype", "Bow");
  assert.equal(
    await app.run("return document.getElementById('modalWeaponOptType').dataset.value"),
    "WEAPONTYPE_BOW",
  );
  await pick("modalWeaponOptLevel", "3");
  // A weight Generate refuses is marked as typed, and the mark goes with the fault.
  const mark = (selector) =>
    app.run(
      "const i = document.querySelector(arguments[0]); return [i.classList.contains('cell-warning'), i.title];",
      selector,
    );
  await app.type("#modalWeaponOptAttack", "9x", { commit: false });
  await app.type("#modalWeaponOptWeight", "abc", { commit: false });
  assert.deepEqual(await mark("#modalWeaponOptWeight"), [
    true,
    '"abc" is not a whole number of 0 or more: Generate refuses it.',
  ]);
  assert.deepEqual(await mark("#modalWeaponOptAttack"), [
    true,
    '"9x" is not a whole number of 0 or more: Generate refuses it.',
  ]);
  await app.type("#modalWeaponOptWeight", "", { commit: false });
  assert.deepEqual(await mark("#modalWeaponOptWeight"), [false, ""]);
  await app.type("#modalWeaponOptAttack", "95", { commit: false });
  assert.deepEqual(await mark("#modalWeaponOptAttack"), [false, ""]);
  await app.type("#modalWeaponOptSlot", "9", { commit: false });
  await app.click("#modalWeaponOptOk");
  assert.equal(await app.text("#status"), "Slot 9 is outside 0-4: set to 4.");
  assert.equal(await app.text("tr[data-weapon-idx='1'] .col-status"), "In-Progress");

  await app.click("[data-weapon-jobs='1']");
  await app.click("input[data-job='Archer']");
  assert.equal(await app.run("return document.querySelector(\"input[data-job='All']\").checked"), false);
  await app.click("input[data-job='Hunter']");
  await app.click("#modalWeaponJobsOk");
  assert.equal(await app.text("tr[data-weapon-idx='1'] .col-status"), "Complete");

  await app.click("[data-weapon-desc='0']");
  await app.waitFor("return !!document.getElementById('modalWeaponDesc')");
  await flip(app, "modalWeaponDescCostume");
  await setEditorText(app, "modalWeaponDesc", "Cleaves dragons.");
  assert.match(await app.text("#modalWeaponDescPreview .iteminfo-preview-name"), /^\[C\] : Dragon Axe$/);
  await app.click("#modalWeaponDescOk");

  const entries = await generate();
  assert.deepEqual(
    entries.map((e) => [e.Id, e.View]),
    [
      [13000, 103],
      [13001, 104],
    ],
  );
  assert.deepEqual(entries[0].Locations, { Shadow_Weapon: true });
  assert.equal(entries[0].Name, "[C] : Dragon Axe");
  const bow = entries[1];
  assert.deepEqual(
    [bow.SubType, bow.WeaponLevel, bow.Attack, bow.Slots, bow.Jobs, bow.Locations],
    ["Bow", 3, 95, 4, { Archer: true, Hunter: true }, { Right_Hand: true }],
  );
  const info = path.join(dir(), "custom_iteminfo.lua");
  assertLuaParses(info);
  assert.match(fs.readFileSync(info, "utf8"), /Cleaves dragons\./);
  assert.match(fs.readFileSync(path.join(dir(), "weapontable.lub"), "utf8"), /_Moon_Bow/);

  // Reset keeps the description and marks the row.
  await app.click("[data-weapon-reset='1']");
  await app.click("#modalWeaponResetOk");
  assert.equal(await app.text("tr[data-weapon-idx='1'] .col-status"), "Value Reset");
});

test("an editor saves its costume and text to its own row after the rows above it went", async () => {
  await app.closeOverlays();
  await app.queuePicks(bmpFixtures(fixtures, ["Star_Rod"]));
  await app.click("#btnWeaponImport");
  await waitForSuccess(app, "Import complete. Added 1 weapon.");
  // Rows: Dragon_Axe, Moon_Bow, Star_Rod. Open Star_Rod's editor, remove the first row.
  await app.click("[data-weapon-desc='2']");
  await app.waitFor("return !!document.getElementById('modalWeaponDesc')");
  await flip(app, "toggleWeaponRemoveConfirm");
  await press(app, "[data-weapon-remove='0']");
  assert.deepEqual(await columnValues(app, "input[data-weapon-col='display']"), ["Moon Bow", "Star Rod"]);
  await flip(app, "modalWeaponDescCostume");
  await setEditorText(app, "modalWeaponDesc", "A rod of stars.");
  await app.click("#modalWeaponDescOk");

  const entries = await generate(/^Row \d+ · Moon_Bow: item 13001 becomes 13000 in itemdb\.yml/m);
  assert.deepEqual(
    entries.map((e) => [e.AegisName, Object.keys(e.Locations)[0]]),
    [
      ["Moon_Bow", "Right_Hand"],
      ["Costume_Star_Rod", "Shadow_Weapon"],
    ],
  );
  const lua = fs.readFileSync(path.join(dir(), "custom_iteminfo.lua"), "utf8");
  assert.match(lua.slice(lua.indexOf("[13001]")), /A rod of stars\./);
  assert.equal(lua.includes("Cleaves dragons."), false, "the removed row's description went with it");
});

test("the editor's costume switch moves the location to Shadow_Weapon and back; Both_Hand stays", async () => {
  await app.closeOverlays();
  // Rows: Moon_Bow, Star_Rod (a costume now). Switch it off in the editor: back to Right_Hand.
  const saveEditor = async (index, costume) => {
    await app.click(`[data-weapon-desc='${index}']`);
    await app.waitFor("return !!document.getElementById('modalWeaponDescCostume')");
    if ((await app.run("return document.getElementById('modalWeaponDescCostume').checked")) !== costume) {
      await flip(app, "modalWeaponDescCostume");
    }
    await app.click("#modalWeaponDescOk");
  };
  await saveEditor(1, false);
  await app.click("[data-weapon-options='0']");
  await pick("modalWeaponOptLocation", "Both_Hand");
  await app.click("#modalWeaponOptOk");
  await saveEditor(0, false);
  const entries = await generate();
  assert.deepEqual(
    entries.map((e) => Object.keys(e.Locations)[0]),
    ["Both_Hand", "Right_Hand"],
  );
});

test("the editor's Cancel keeps the costume switch, the text and the script as they were", async () => {
  await app.closeOverlays();
  // Rows: Moon_Bow (Both_Hand), Star_Rod (Right_Hand), neither a costume.
  await app.click("[data-weapon-desc='1']");
  await app.waitFor("return !!document.getElementById('modalWeaponDescCostume')");
  assert.equal(
    await app.run("return document.getElementById('modalWeaponScript').placeholder"),
    "Ex: bonus bStr,1;",
  );
  await flip(app, "modalWeaponDescCostume");
  await setEditorText(app, "modalWeaponScript", "bonus bStr,7;");
  await setEditorText(app, "modalWeaponDesc", "Not kept.");
  await app.click("#modalWeaponDescCancel");
  assert.equal(await app.exists("#modalWeaponDesc"), false);
  const star = (await generate())[1];
  assert.deepEqual([star.Script, star.Locations], [undefined, { Right_Hand: true }]);
  assert.equal(fs.readFileSync(path.join(dir(), "custom_iteminfo.lua"), "utf8").includes("Not kept."), false);
});
