// The garment page in the real window: sprite pairs imported from disk (the corpus sprites),
// animated thumbnails, the editor's sprite panel, generate, and the written files read back.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-garment.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  assertLuaParses,
  columnValues,
  commitCell,
  corpus,
  flip,
  generatedDir,
  readItemEntries,
  setEditorText,
  waitForSuccess,
  press,
  skipUnlessCorpus,
} from "./items-support.mjs";

skipUnlessCorpus("sprites");

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const dir = () => generatedDir(app, "garment");
const sprites = path.join(corpus, "sprites");

// A robe named `name` from the corpus pair; without its ACT when `withAct` is false.
function robe(name, withAct = true) {
  fs.mkdirSync(fixtures, { recursive: true });
  fs.copyFileSync(path.join(sprites, "korangar_missing.spr"), path.join(fixtures, name + ".spr"));
  if (withAct)
    fs.copyFileSync(path.join(sprites, "korangar_missing.act"), path.join(fixtures, name + ".act"));
  return path.join(fixtures, name + ".spr");
}

// The program's own template folder holds no robe: the text files are written, the robe folders not.
const NO_TEMPLATE = () =>
  "Garment generation success. The robe sprite folders were not written: " +
  path.join(app.resourceDir, "sprite_template", "data", "sprite") +
  " holds no robe sprite template folder.";

async function generate() {
  await app.click("#btnGarmentGenerate");
  await waitForSuccess(app, NO_TEMPLATE());
  return readItemEntries(path.join(dir(), "itemdb.yml"));
}

test("imported pairs animate; a pair loaded in the editor fills the thumbnail; generate sends the sprite data", async () => {
  await app.closeOverlays();
  await app.click("[data-page='costume-garment']");
  // A broken SPR is skipped and named with its reason; an SPR without its ACT stays, named.
  const broken = robe("Broken_Robe");
  fs.writeFileSync(broken, "XXXX not a sprite");
  await app.queuePicks([robe("Angel_Robe"), broken, robe("Bare_Robe", false)]);
  await app.click("#btnGarmentImport");
  await waitForSuccess(
    app,
    'Import complete. Added 2 garments. Skipped Broken_Robe.spr: Invalid SPR signature: "XX". ' +
      "No ACT file beside Bare_Robe.spr: load one in its editor.",
  );
  assert.deepEqual(await columnValues(app, "input[data-garment-col='sprite']"), ["Angel_Robe", "Bare_Robe"]);
  assert.equal(await app.count("canvas.garment-thumb-canvas"), 1);
  assert.equal(await app.text("tr[data-garment-idx='1'] .garment-preview-placeholder"), "+");
  assert.ok(
    await app.waitFor("return document.querySelector('canvas.garment-thumb-canvas').width > 1"),
    "the thumbnail is drawn",
  );

  await commitCell(app, "input[data-garment-col='slot'][data-garment-row='0']", "9");
  assert.equal(await app.value("input[data-garment-col='slot'][data-garment-row='0']"), "4");
  await commitCell(app, "input[data-garment-col='defense'][data-garment-row='0']", "3");

  // The second robe gets its pair from the editor's panel: the .act picked, its .spr beside it.
  fs.copyFileSync(path.join(sprites, "korangar_missing.act"), path.join(fixtures, "Bare_Robe.act"));
  await app.click("[data-garment-desc='1']");
  await app.waitFor("return !!document.getElementById('modalGarmentDesc')");
  assert.equal(await app.exists("#garment-modal-canvas"), false);
  await app.queuePicks([path.join(fixtures, "Broken_Robe.act")]);
  await app.click("#garment-modal-load-btn");
  await app.waitFor(
    `return document.getElementById('status').textContent === 'Error loading sprite: Broken_Robe.spr: Invalid SPR signature: "XX"'`,
  );
  assert.equal(await app.exists("#garment-modal-canvas"), false, "the broken pair is not taken");
  await app.queuePicks([path.join(fixtures, "Bare_Robe.act")]);
  await app.click("#garment-modal-load-btn");
  await app.waitFor("return !!document.getElementById('garment-modal-canvas')");
  assert.equal(await app.text("#garment-modal-act-badge"), "Bare_Robe.act");
  assert.equal(
    await app.count("canvas.garment-thumb-canvas"),
    2,
    "the page re-rendered with the new thumbnail",
  );
  // Cancel drops the edits (text, script, costume switch); only OK saves.
  assert.equal(
    await app.run("return document.getElementById('modalGarmentScript').placeholder"),
    "Ex: bonus bVit,1;",
  );
  await setEditorText(app, "modalGarmentDesc", "Never a robe.");
  await setEditorText(app, "modalGarmentScript", "bonus bVit,5;");
  await flip(app, "modalGarmentDescCostume");
  await app.click("#modalGarmentDescCancel");
  await app.click("[data-garment-desc='1']");
  await app.waitFor("return !!document.getElementById('modalGarmentDesc')");
  assert.deepEqual(
    await app.run(
      "return ['modalGarmentDesc', 'modalGarmentScript'].map((id) => document.getElementById(id).value).concat(document.getElementById('modalGarmentDescCostume').checked)",
    ),
    ["Effects will be added soon", "", false],
  );
  await setEditorText(app, "modalGarmentDesc", "A bare robe.");
  assert.match(await app.text("#modalGarmentDescPreview"), /Class: Garment/);
  await app.click("#modalGarmentDescOk");

  const entries = await generate();
  assert.deepEqual(
    entries.map((e) => [e.Id, e.AegisName]),
    [
      [25000, "Angel_Robe"],
      [25001, "Bare_Robe"],
    ],
  );
  assert.deepEqual([entries[0].Slots, entries[0].Defense], [4, 3]);
  assert.deepEqual(
    entries.map((e) => [e.Script, Object.keys(e.Locations)[0]]),
    [
      [undefined, "Garment"],
      [undefined, "Garment"],
    ],
  );
  assert.equal(
    fs.readFileSync(path.join(dir(), "custom_iteminfo.lua"), "utf8").includes("Never a robe."),
    false,
  );
  for (const name of [
    "spriterobeid.lua",
    "spriterobename.lua",
    "transparentitem.lua",
    "custom_iteminfo.lua",
  ]) {
    assertLuaParses(path.join(dir(), name));
  }
  assert.match(fs.readFileSync(path.join(dir(), "custom_iteminfo.lua"), "utf8"), /A bare robe\./);
});

test("an editor saves its costume switch to its own row after the row above it went", async () => {
  await app.closeOverlays();
  await app.click("[data-garment-desc='1']");
  await app.waitFor("return !!document.getElementById('modalGarmentDesc')");
  await flip(app, "toggleGarmentRemoveConfirm");
  await press(app, "[data-garment-remove='0']");
  assert.deepEqual(await columnValues(app, "input[data-garment-col='sprite']"), ["Bare_Robe"]);
  await flip(app, "modalGarmentDescCostume");
  await app.click("#modalGarmentDescOk");

  const entries = await generate();
  assert.equal(entries.length, 1);
  assert.equal(entries[0].AegisName, "Costume_Bare_Robe");
  assert.deepEqual(Object.keys(entries[0].Locations), ["Costume_Garment"]);
  assert.match(fs.readFileSync(path.join(dir(), "custom_iteminfo.lua"), "utf8"), /A bare robe\./);
});

test("Load from GRF appends a robe per new pair, with the page's costume switch", async () => {
  await app.closeOverlays();
  await flip(app, "toggleCostumeGarment");
  const grf = path.join(corpus, "grf", "rpatchur_200-small.grf");
  const load = async () => {
    await app.queuePicks([grf]);
    await app.click("#btnGarmentFromGrf");
    await app.waitFor("return !!document.querySelector('#grfSpriteOverlay .grf-sprite-row')", {
      timeoutMs: 15000,
    });
    await app.click("#grfSpriteRows .grf-sprite-check");
    await app.click("#grfSpriteAdd");
  };
  await load();
  await app.waitFor("return document.getElementById('status').textContent === 'Loaded 1 garment from GRF.'", {
    timeoutMs: 15000,
  });
  assert.deepEqual(await columnValues(app, "input[data-garment-col='display']"), ["Bare Robe", "high orc"]);
  await app.waitFor("return document.querySelector(\"canvas[data-garment-thumb='1']\")?.width > 1");
  await load();
  await app.waitFor(
    "return document.getElementById('status').textContent === 'Loaded 0 garments from GRF (1 skipped — high_orc: already in the list).'",
    { timeoutMs: 15000 },
  );
  assert.equal(await app.count("tr[data-garment-idx]"), 2);

  const entries = await generate();
  assert.deepEqual(
    entries.map((e) => [e.AegisName, Object.keys(e.Locations)[0]]),
    [
      ["Costume_Bare_Robe", "Costume_Garment"],
      ["Costume_high_orc", "Costume_Garment"],
    ],
  );
});
