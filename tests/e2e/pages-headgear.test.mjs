// The headgear page in the real window against the real back end: import through the scripted
// file dialog, edit cells, reorder, describe a row in the editor, generate, and read the written
// files back. One window session for the file.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-headgear.test.mjs   (exit 77: skipped)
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
  commitCell,
  corpus,
  flip,
  dragRow,
  generatedDir,
  hasCorpus,
  readItemEntries,
  setEditorText,
  status,
  waitForSuccess,
  press,
  writeBmp,
} from "./items-support.mjs";

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const body = (file) => readItemEntries(file);

test("import skips a name already listed, edits clamp, drag keeps descriptions, generate writes them", async () => {
  await app.closeOverlays();
  // A picker hands back an extension in any letter case.
  const [hat, cap] = bmpFixtures(fixtures, ["Sun_Hat", "RED_CAP"]);
  const wig = writeBmp(path.join(fixtures, "Wig.BMP"));
  await app.queuePicks([hat, cap, wig]);
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 3 items.");
  await app.queuePicks([bmpFixtures(fixtures, ["sun_hat"])[0]]);
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 0 items. Duplicate skipped: sun_hat");
  assert.equal(await app.text(".item-count"), "3 items");

  await commitCell(app, "input[data-col='slot'][data-row='0']", "7");
  assert.equal(await app.value("input[data-col='slot'][data-row='0']"), "4");
  await commitCell(app, "input[data-col='armor'][data-row='0']", "0");
  await commitCell(app, "input[data-col='refine'][data-row='0']", "1");
  await commitCell(app, "input[data-col='position'][data-row='0']", "UM");
  await commitCell(app, "input[data-col='weight'][data-row='1']", "25");
  await commitCell(app, "input[data-col='sprite'][data-row='2']", "BIG_WIG");
  assert.equal(await app.value("input[data-col='display'][data-row='2']"), "Big Wig");
  assert.equal(await app.exists("[data-desc='2'] img"), false, "a new sprite name drops the picture");

  // Describe the first row; its description must follow it to the last place.
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  // The script starts empty (the example is only a placeholder); a script that gives lines
  // clears the default description text at once, while the card still shows it.
  assert.deepEqual(
    await app.run("const b = document.getElementById('modalScript'); return [b.value, b.placeholder];"),
    ["", "Ex: bonus bStr,1;"],
  );
  assert.equal(await app.value("#modalDesc"), "Effects will be added soon");
  await setEditorText(app, "modalScript", "bonus bDex,2;");
  assert.equal(await app.value("#modalDesc"), "");
  assert.match(await app.text("#modalDescPreview .iteminfo-preview-desc"), /^Effects will be added soon/);
  assert.equal(
    await app.count("#modalBonusPreview .script-bonus-line"),
    1,
    "the translator's line shows in the bonus box",
  );
  await setEditorText(app, "modalDesc", "A hat for ^CC0000sunny^000000 days");
  const card = await app.text("#modalDescPreview .iteminfo-preview-desc");
  assert.match(card, /A hat for sunny days/);
  assert.match(card, /Position: Upper & Middle/);
  assert.equal(
    await app.run("return document.querySelector('#modalDescPreview [data-ro-color]').style.color"),
    "rgb(204, 0, 0)",
  );
  await app.click("#modalOk");
  assert.equal(await app.exists("#modalDesc"), false);

  await dragRow(app, "tr[data-idx='0'] [data-drag-handle]", "tr[data-idx='2']");
  assert.deepEqual(await columnValues(app, "input[data-col='sprite']"), ["RED_CAP", "BIG_WIG", "Sun_Hat"]);

  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  const dir = generatedDir(app, "headgear");
  const entries = body(path.join(dir, "item_db_equip.yml"));
  assert.deepEqual(
    entries.map((e) => [e.Id, e.AegisName, e.Name, e.View]),
    [
      [40068, "RED_CAP", "Red Cap", 2661],
      [40069, "BIG_WIG", "Big Wig", 2662],
      [40070, "Sun_Hat", "Sun Hat", 2663],
    ],
  );
  assert.equal(entries[0].Weight, 25);
  const sun = entries[2];
  assert.deepEqual(
    [sun.Slots, sun.ArmorLevel, sun.Refineable, sun.Locations],
    [4, 1, true, { Head_Top: true, Head_Mid: true }],
  );
  assert.match(sun.Script, /bonus bDex,2;/);
  assert.equal(entries[0].Script, undefined, "an undescribed row has no script");
  const info = path.join(dir, "itemInfo.lua");
  assertLuaParses(info);
  const lua = fs.readFileSync(info, "utf8");
  assert.match(lua.slice(lua.indexOf("[40070]")), /A hat for \^CC0000sunny\^000000 days/);
  assert.equal(lua.slice(lua.indexOf("[40068]"), lua.indexOf("[40069]")).includes("sunny"), false);
});

test("an editor saves to its own row: moved rows keep it, a removed row's save is dropped", async () => {
  await app.closeOverlays();
  await flip(app, "toggleRemoveConfirm");
  assert.equal(await app.run("return document.getElementById('toggleRemoveConfirm').checked"), true);
  // Rows now: RED_CAP, BIG_WIG, Sun_Hat. Open the editor of BIG_WIG, then remove RED_CAP above it.
  await app.click("[data-desc='1']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  await press(app, "[data-remove='0']");
  assert.deepEqual(await columnValues(app, "input[data-col='sprite']"), ["BIG_WIG", "Sun_Hat"]);
  await setEditorText(app, "modalDesc", "Moved but mine");
  await app.click("#modalOk");

  // An editor of a row that is removed before OK writes nothing anywhere.
  await app.click("[data-desc='1']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  await press(app, "[data-remove='1']");
  await setEditorText(app, "modalDesc", "Orphan text");
  await app.click("#modalOk");
  assert.equal(
    await app.text("#app-toast"),
    "That item was removed from the list; its description was not saved.",
  );

  // BIG_WIG now takes the list's first ids: Generate names the move first.
  await app.click("#btnGenerate");
  await acceptMoves(
    app,
    /^Row 1 · BIG_WIG: item 40069 becomes 40068 in itemInfo\.lua and item_db_equip\.yml$/m,
  );
  await waitForSuccess(app, "Generating Success.");
  const lua = fs.readFileSync(path.join(generatedDir(app, "headgear"), "itemInfo.lua"), "utf8");
  assert.match(lua, /Moved but mine/);
  assert.equal(lua.includes("Orphan text"), false);
  assert.deepEqual(
    body(path.join(generatedDir(app, "headgear"), "item_db_equip.yml")).map((e) => e.AegisName),
    ["BIG_WIG"],
  );
  await flip(app, "toggleRemoveConfirm");
});

test("combos from the rAthena combo database complete on blur and preview as blocks", {
  skip: !hasCorpus && "no corpus",
}, async () => {
  await app.closeOverlays();
  await app.queuePicks([path.join(corpus, "rathena", "pre-re", "item_combos.yml")]);
  await app.run("document.getElementById('btnSettings').click()");
  await app.waitFor("return !!document.getElementById('btnLoadItemCombos')");
  await app.click("#btnLoadItemCombos");
  await app.waitFor(
    "return /^Loaded \\d+ combo variants from item_combos.yml.$/.test(document.getElementById('status').textContent)",
  );
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalCombos')");
  assert.match(await app.text("#combosDbStatus"), /^✓ DB loaded \(\d+ combos\)$/);
  await setEditorText(app, "modalCombos", "dragon slayer, DRAGON_BREATH");
  assert.match(await app.text("#modalDescPreview"), /\[ dragon slayer \+ DRAGON BREATH \]/);
  await app.run(
    "document.getElementById('modalCombos').focus(); document.getElementById('modalCombos').blur()",
  );
  assert.equal(await app.value("#modalCombos"), "dragon slayer, DRAGON_BREATH|bonus2 bAddRace,RC_Dragon,5;");
  await app.click("#modalOk");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  assert.match(
    fs.readFileSync(path.join(generatedDir(app, "headgear"), "itemInfo.lua"), "utf8"),
    /\[ dragon slayer \+ DRAGON BREATH \]/i,
  );
});

test("generating an empty list is refused before any call", async () => {
  await app.closeOverlays();
  await flip(app, "toggleRemoveConfirm");
  while ((await app.count("[data-remove]")) > 0) await press(app, "[data-remove='0']");
  await app.click("#btnGenerate");
  assert.equal(await status(app), "Add at least one item in the list.");
  assert.equal(await app.run("return document.getElementById('status').classList.contains('error')"), true);
});

test("the first generation after New Item List merges into the files, and so does the next one", async () => {
  await app.closeOverlays();
  const button = (text) =>
    `[...document.querySelectorAll(".modal-overlay .btn")].find((b) => b.textContent === "${text}").click()`;
  await app.click("#btnNewList");
  await app.waitFor("return !!document.querySelector('.modal-overlay .modal-confirm')");
  await app.run(button("Start New"));
  await app.waitFor(
    `return [...document.querySelectorAll(".modal-overlay .btn")].some((b) => b.textContent === "No")`,
  );
  await app.run(button("No"));
  await waitForSuccess(app, "New item list started. View ID: 2662, Item ID: 40069");
  await app.queuePicks(bmpFixtures(fixtures, ["New_Band"]));
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 1 item.");
  const file = path.join(generatedDir(app, "headgear"), "item_db_equip.yml");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  assert.deepEqual(
    body(file).map((e) => [e.Id, e.AegisName]),
    [
      [40068, "BIG_WIG"],
      [40069, "New_Band"],
    ],
  );
  assertLuaParses(path.join(generatedDir(app, "headgear"), "itemInfo.lua"));
  // The list's own row gives way to its current one; the earlier list's row stays.
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  assert.deepEqual(
    body(file).map((e) => [e.Id, e.AegisName]),
    [
      [40068, "BIG_WIG"],
      [40069, "New_Band"],
    ],
  );
});

test("the colour picker wraps a selection, Ctrl+Z steps back, and a default text is stored empty", async () => {
  await app.closeOverlays();
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  const swatch = (hex) =>
    app.run(
      `const s = document.querySelector(".color-swatch[data-hex='" + arguments[0] + "']");
       s.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true }));`,
      hex,
    );
  await setEditorText(app, "modalDesc", "ab^CC0000xyz");
  await app.run("const b = document.getElementById('modalDesc'); b.focus(); b.setSelectionRange(2, 12);");
  await swatch("0066CC");
  assert.deepEqual(
    await app.run(
      "const b = document.getElementById('modalDesc'); return [b.value, b.selectionStart, b.selectionEnd];",
    ),
    ["ab^0066CCxyz^000000", 19, 19],
  );
  await app.run("document.getElementById('modalDesc').setSelectionRange(0, 0);");
  await swatch("FFFF00");
  assert.equal(await app.value("#modalDesc"), "^FFFF00ab^0066CCxyz^000000");
  const undo = () =>
    app.run(`const e = new KeyboardEvent("keydown", { key: "z", ctrlKey: true, bubbles: true, cancelable: true });
      document.getElementById('modalDesc').dispatchEvent(e); return e.defaultPrevented;`);
  assert.equal(await undo(), true);
  assert.equal(await app.value("#modalDesc"), "ab^0066CCxyz^000000");
  assert.equal(await undo(), true);
  assert.equal(await app.value("#modalDesc"), "ab^CC0000xyz");

  // The default text left in the box is stored as no description at all.
  await setEditorText(app, "modalScript", "");
  await setEditorText(app, "modalDesc", "Effects will be added soon");
  await app.click("#modalOk");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  const lua = fs.readFileSync(path.join(generatedDir(app, "headgear"), "itemInfo.lua"), "utf8");
  assert.equal(lua.includes("^0066CC"), false);
});

test("Cancel keeps the stored record, and an editor left untouched writes no script", async () => {
  await app.closeOverlays();
  const generated = async () => {
    await app.click("#btnGenerate");
    await waitForSuccess(app, "Generating Success.");
    assert.equal(await status(app), "Generating Success.", "the progress text is gone");
    return body(path.join(generatedDir(app, "headgear"), "item_db_equip.yml"))[0];
  };
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalScript')");
  await app.click("#modalOk");
  assert.equal((await generated()).Script, undefined);

  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalScript')");
  await setEditorText(app, "modalScript", "bonus bLuk,9;");
  await setEditorText(app, "modalDesc", "Never saved");
  await app.click("#modalCancel");
  assert.equal(await app.exists("#modalScript"), false);
  assert.equal((await generated()).Script, undefined);
  assert.equal(
    fs.readFileSync(path.join(generatedDir(app, "headgear"), "itemInfo.lua"), "utf8").includes("Never saved"),
    false,
  );
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalScript')");
  assert.equal(await app.value("#modalScript"), "");
  await app.click("#modalCancel");
});
