// The monster page in the real window: the Mob Defaults dialog, Multiple Mobs from real sprite
// files, Monster Info, and Generate All with its files read back (YAML and Lua 5.1).
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-mob.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import yaml from "js-yaml";

import { sprFramePixels } from "../../frontend/src/sprites/geometry.js";
import { parseSpr } from "../../frontend/src/sprites/spr.js";
import { openApp } from "./app-session.mjs";
import { hasProgram } from "./webdriver.mjs";
import { readIdentityTables, spritesCorpus, writeSpritePairs } from "./mobnpc-sprites.mjs";

if (!spritesCorpus()) {
  console.log("SKIP: the shared sprite corpus is absent");
  process.exit(77);
}

let app;
let picks;
before(async () => {
  app = await openApp();
  picks = writeSpritePairs(path.join(app.home, "sprites"));
  await app.click(".page-btn[data-page='add-mob']");
});
after(() => app?.close());

const status = () => app.text("#status");
const rowNames = () =>
  app.run("return [...document.querySelectorAll('input[data-mob-col=mob_name]')].map((e) => e.value)");
const rowIds = () =>
  app.run("return [...document.querySelectorAll('.col-mob-id input')].map((e) => e.value)");
// The page's question dialog: its text, and the answer (the confirming button or the other).
const question = () => app.waitFor("return document.querySelector('.modal-confirm p')?.textContent");
const moveQuestion = () =>
  app.waitFor(
    "const lines = [...document.querySelectorAll('.modal-question .question-list li')]; return lines.length > 0 ? lines.map((li) => li.textContent).join('\\n') : null",
  );
const answer = (yes) => app.click(`.modal-confirm [data-modal-button='${yes ? 1 : 0}']`);
const storedDefaults = () => app.run("return localStorage.getItem('wendral-mob-defaults')");
const mobFolder = () => path.join(app.resourceDir, "generated", "mob");
const lua = (script) => spawnSync("lua5.1", ["-e", script], { encoding: "utf8" });

// Through Settings' Edit, as the user opens it.
async function openMobDefaults() {
  await app.closeOverlays();
  await app.click("#btnSettings");
  await app.click("#btnOpenMobDefaults");
  await app.waitFor("return !!document.getElementById('mob-defaults-modal')");
}

test("Mob Defaults: built-in values, Reset to Poring, Save stores, Cancel does not", async () => {
  await openMobDefaults();
  assert.equal(await app.count("#mob-defaults-modal [data-md-key]"), 34);
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.smd-group-title')].map((e) => e.textContent)"),
    ["Core", "Combat", "Attributes", "Motion & Speed", "Properties"],
  );
  assert.equal(await app.value("[data-md-key=hp]"), "50");
  assert.equal(await app.value("[data-md-key=race]"), "Plant");
  await app.type("[data-md-key=hp]", "777", { commit: false });
  await app.click("#smdSave");
  assert.equal(await app.exists("#mob-defaults-modal"), false);
  assert.equal(JSON.parse(await storedDefaults()).hp, "777");
  assert.equal(Object.keys(JSON.parse(await storedDefaults())).length, 34);

  await openMobDefaults();
  assert.equal(await app.value("[data-md-key=hp]"), "777");
  await app.click("#smdResetBtn");
  assert.equal(await app.value("[data-md-key=hp]"), "50");
  await app.click("#smdCancel");
  assert.equal(JSON.parse(await storedDefaults()).hp, "777", "Cancel keeps the stored defaults");
  await app.closeOverlays();
});

test("Add Mob takes the defaults; Monster Info edits the row live; Remove asks", async () => {
  await app.click("#btnMobAdd");
  assert.equal(await app.text(".page-mob .item-count"), "1 mob");
  assert.deepEqual(await rowIds(), ["4000"]);
  await app.click(".mob-preview-cell[data-mob-preview='0']");
  assert.equal(await app.text(".mob-info-title"), "MONSTER INFO");
  assert.equal(await app.value(".mob-stat-input[data-stat-key=hp]"), "777");
  assert.equal(await app.exists(".mob-spr-placeholder"), true);
  await app.type(".mob-stat-input[data-stat-key=mob_name]", 'Boss "Q"', { commit: false });
  assert.deepEqual(await rowNames(), ['Boss "Q"']);
  await app.click(".mob-stat-custom-select[data-stat-key=race] .custom-select-trigger");
  await app.click(".mob-stat-custom-select[data-stat-key=race] .custom-select-option[data-value=Dragon]");
  assert.equal(
    await app.text(".mob-stat-custom-select[data-stat-key=race] .custom-select-trigger"),
    "Dragon",
  );
  await app.keys("\uE00C");
  assert.equal(await app.exists("#mob-info-modal"), false);

  await app.click("[data-mob-remove='0']");
  assert.equal(await question(), "Remove this mob?");
  await answer(false);
  assert.deepEqual(await rowNames(), ['Boss "Q"']);
  await app.click("[data-mob-remove='0']");
  await answer(true);
  assert.equal(await app.text(".page-mob .item-count"), "0 mobs");
});

test("Multiple Mobs adds the pairs that read and names each one that did not", async () => {
  await app.queuePicks(picks);
  await app.click("#btnMobBulkAdd");
  await app.waitFor("return document.getElementById('status').textContent.startsWith('Added')", {
    timeoutMs: 30000,
  });
  await app.waitFor("return !document.getElementById('bulk-progress-modal')");
  // The ACT without its SPR is named too, with the reason.
  const lonely = path.join(path.dirname(picks[3]), "Lonely.spr");
  assert.equal(
    await status(),
    `Added 2 mobs (2 skipped — Broken_One.act: Invalid SPR signature: "XX"; Lonely.act: Could not find matching SPR file: ${lonely}).`,
  );
  assert.deepEqual(await rowNames(), ["Poring_Test", "Orc_Nine"]);
  assert.deepEqual(await rowIds(), ["4000", "4001"]);
  assert.equal(await app.count(".mob-thumb-canvas"), 2);
  assert.deepEqual(
    await app.run(
      "return [...document.querySelectorAll('canvas.mob-thumb-canvas')].map((c) => c.dataset.thumb)",
    ),
    ["0", "1"],
  );
  assert.equal(
    await app.run("return [...document.querySelectorAll('.mob-thumb-canvas')].every((c) => c.width > 1)"),
    true,
  );
  // Orc_Nine's thumbnail shows its action 8, one layer of SPR frame 0 unscaled: the canvas holds
  // that frame's pixels, a clear one as the canvas keeps it (its colour dropped).
  const spr = parseSpr(fs.readFileSync(path.join(spritesCorpus(), "korangar_missing.spr")));
  const { width, height, rgba } = sprFramePixels(spr, 0);
  const expected = [];
  for (let p = 0; p < rgba.length; p += 4)
    expected.push(...(rgba[p + 3] === 0 ? [0, 0, 0, 0] : rgba.subarray(p, p + 4)));
  assert.deepEqual(
    await app.run(
      "const c = document.querySelectorAll('canvas.mob-thumb-canvas')[1]; return [c.width, c.height, ...c.getContext('2d').getImageData(0, 0, c.width, c.height).data]",
    ),
    [width, height, ...expected],
  );
  await app.screenshot("pages-mob-list");

  await app.queuePicks([]);
  await app.click("#btnMobBulkAdd");
  await app.waitFor("return document.getElementById('status').textContent === 'Ready'");
  assert.equal(await app.text(".page-mob .item-count"), "2 mobs");
});

test("Monster Info plays action 8 when the ACT has it and loads a sprite into a bare row", async () => {
  await app.click(".mob-preview-cell[data-mob-preview='1']");
  assert.equal(await app.text(".mob-act-badge"), "Orc_Nine.act");
  assert.equal(await app.value("#mob-modal-sprite-name"), "Orc_Nine");
  assert.ok(await app.run("return document.getElementById('mob-info-canvas').width > 1"));
  // Move Speed reaches no file: its field says so.
  assert.equal(
    await app.text(".mob-stat-field:has([data-stat-key='move_speed']) .mob-stat-note"),
    "Not written to any file: rAthena reads no MoveSpeed. Walk Speed sets how fast the monster moves.",
  );
  assert.equal(await app.count(".mob-stat-note"), 1);
  await app.screenshot("pages-monster-info");
  await app.click("#mob-info-close");
  await app.click(".mob-preview-cell[data-mob-preview='0']");
  assert.equal(
    await app.run("return document.getElementById('mob-info-canvas').width"),
    1,
    "no action 8: empty preview",
  );
  await app.click("#mob-info-close");

  await app.click("#btnMobAdd");
  await app.click(".mob-preview-cell[data-mob-preview='2']");
  assert.equal(await app.exists(".mob-act-badge"), false);
  await app.queuePicks([picks[0]]);
  await app.click("#mob-sprite-load-btn");
  await app.waitFor("return document.querySelector('.mob-act-badge')?.textContent === 'Poring_Test.act'");
  assert.equal(await app.value("#mob-modal-sprite-name"), "Poring_Test");
  assert.equal(await app.exists(".mob-spr-overlay-hint"), true);
  assert.equal(await app.count(".mob-thumb-canvas"), 3, "the table gains the thumbnail");
  assert.deepEqual(await rowNames(), ["Poring_Test", "Orc_Nine", ""], "the name is left alone");

  await app.queuePicks([picks[2]]);
  await app.click("#mob-sprite-load-btn");
  await app.waitFor(
    "return document.getElementById('status').textContent.startsWith('Error loading sprite: ')",
  );
  assert.equal(await app.text(".mob-act-badge"), "Poring_Test.act", "the row keeps its sprite");
  await app.click("#mob-info-close");
});

test("Generate All refuses a number the back end cannot take, asks about ids, writes the files", {
  skip: !hasProgram("lua5.1") && "lua5.1 is not installed",
}, async () => {
  await app.click(".mob-preview-cell[data-mob-preview='1']");
  await app.type(".mob-stat-input[data-stat-key=hp]", "-5", { commit: false });
  await app.click("#mob-info-close");
  await app.click("#btnMobGenerate");
  assert.equal(await status(), 'Mob 2: HP "-5" must be a whole number from 0 to 4294967295.');
  // The refusal opens the row's Monster Info on the refused field.
  await app.waitFor("return document.activeElement?.matches('.mob-stat-input[data-stat-key=hp]')");
  await app.type(".mob-stat-input[data-stat-key=hp]", "0", { commit: false });
  await app.click("#mob-info-close");

  await app.click("#btnMobGenerate");
  assert.match(
    await question(),
    /^Monster ids 4000-4002 lie outside the range: .*1001-3998 and 20021-31998.*"Invalid monster ID"/,
  );
  await answer(false);
  assert.equal(fs.existsSync(path.join(mobFolder(), "mob_db.yml")), false);

  // Two rows of one sprite would write one constant and one AegisName twice: refused, named.
  await app.click("#btnMobGenerate");
  await answer(true);
  await app.waitFor(
    "return !!document.querySelector(\".modal-refusals [data-refusal-row='2']\") && document.querySelector('.modal-refusals').textContent.includes('npcidentity.lub: row 1 of this list writes JT_PORING_TEST too')",
  );
  await app.click("#modalRefusalClose");
  await app.click("[data-mob-remove='2']");
  await answer(true);
  await app.click("#btnMobGenerate");
  await answer(true);
  await app
    .waitFor("return document.getElementById('status').textContent === 'Mob files generated successfully!'", {
      timeoutMs: 30000,
    })
    .catch(async (error) => {
      throw new Error(`${error.message}; the status says ${await app.text("#status")}`);
    });
  assert.equal(await app.text(".modal-front .modal p"), "Mob files generated!");
  await app.closeOverlays();

  const db = yaml.load(fs.readFileSync(path.join(mobFolder(), "mob_db.yml"), "utf8"));
  assert.equal(db.Header.Type, "MOB_DB");
  assert.deepEqual(
    db.Body.map((m) => [m.Id, m.AegisName]),
    [
      [4000, "Poring_Test"],
      [4001, "Orc_Nine"],
    ],
  );
  assert.deepEqual(
    [db.Body[0].Hp, db.Body[1].Hp, db.Body[0].Race, db.Body[0].Element, db.Body[0].Luk],
    [777, 1000000, "Plant", "Water", 30],
  );
  assert.deepEqual(readIdentityTables(mobFolder(), lua), [
    ["JT_ORC_NINE", "4001", "Orc_Nine"],
    ["JT_PORING_TEST", "4000", "Poring_Test"],
  ]);

  // In range: no range question, only the one about the client's sprites; Append keeps what
  // the files hold, and the list's own earlier rows give way to its rows at their new ids.
  await app.click("label:has(#toggleMobAppend)");
  await app.type("#mobIdStart", "1001");
  assert.deepEqual(await rowIds(), ["1001", "1002"]);
  await app.click("#btnMobGenerate");
  assert.equal(
    await question(),
    "Monster ids 1001-1002 are already the client's sprites Scorpion, Poring. Generate anyway?",
  );
  await answer(true);
  // The same monsters take the new ids only when the user lets them move.
  assert.match(await moveQuestion(), /^Row \d+ · Orc_Nine: monster 4001 becomes 1002 in /m);
  await app.click("#modalMoveOk");
  await app
    .waitFor("return document.getElementById('status').textContent === 'Mob files generated successfully!'", {
      timeoutMs: 30000,
    })
    .catch(async (error) => {
      throw new Error(`${error.message}; the status says ${await app.text("#status")}`);
    });
  await app.closeOverlays();
  const text = fs.readFileSync(path.join(mobFolder(), "mob_db.yml"), "utf8");
  assert.equal(text.match(/^Header:/gm).length, 1);
  assert.deepEqual(
    yaml.load(text).Body.map((m) => m.Id),
    [1001, 1002],
  );
  assert.equal(lua(`dofile(${JSON.stringify(path.join(mobFolder(), "npcidentity.lub"))})`).status, 0);
});
