// The NPC page in the real window: Bulk Add NPC from real sprite files, NPC Info, the name
// filled from a typed sprite name, and Generate All with its files read back by Lua 5.1.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-npc.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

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
  await app.click(".page-btn[data-page='add-npc']");
});
after(() => app?.close());

const status = () => app.text("#status");
const cells = (column) =>
  app.run(`return [...document.querySelectorAll('input[data-npc-col=${column}]')].map((e) => e.value)`);
// The page's question dialog: its text, and the answer (the confirming button or the other).
const question = () => app.waitFor("return document.querySelector('.modal-confirm p')?.textContent");
const answer = (yes) => app.click(`.modal-confirm [data-modal-button='${yes ? 1 : 0}']`);
const npcFolder = () => path.join(app.resourceDir, "generated", "npc");

test("Bulk Add NPC: sprite names keep underscores, names get blanks, broken pairs are named", async () => {
  await app.queuePicks(picks);
  await app.click("#btnNpcBulkAdd");
  await app.waitFor("return document.getElementById('status').textContent.startsWith('Added')", {
    timeoutMs: 30000,
  });
  await app.waitFor("return !document.getElementById('bulk-progress-modal')");
  // The ACT without its SPR is named too, with the reason.
  const lonely = path.join(path.dirname(picks[3]), "Lonely.spr");
  assert.equal(
    await status(),
    `Added 2 NPCs (2 skipped — Broken_One.act: Invalid SPR signature: "XX"; Lonely.act: Could not find matching SPR file: ${lonely}).`,
  );
  assert.deepEqual(await cells("sprite_name"), ["Poring_Test", "Orc_Nine"]);
  assert.deepEqual(await cells("npc_name"), ["Poring Test", "Orc Nine"]);
  assert.equal(await app.text(".page-npc .item-count"), "2 npcs");
  assert.equal(await app.count(".npc-thumb-canvas"), 2);
});

test("a typed sprite name fills an empty name; NPC Info renames at once", async () => {
  await app.click("#btnNpcAdd");
  assert.equal(await app.text(".page-npc .item-count"), "3 npcs");
  await app.type("input[data-npc-col=sprite_name][data-npc-row='2']", "npc_town_guard");
  assert.deepEqual((await cells("npc_name"))[2], "npc town guard");
  await app.type("input[data-npc-col=sprite_name][data-npc-row='2']", "npc_other");
  assert.deepEqual((await cells("npc_name"))[2], "npc town guard", "a name is left alone");

  await app.click(".npc-preview-cell[data-npc-preview='1']");
  assert.equal(await app.text(".npc-info-title"), "NPC INFO");
  assert.equal(await app.text(".npc-act-badge"), "Orc_Nine.act");
  assert.ok(
    await app.run("return document.getElementById('npc-info-canvas').width > 1"),
    "action 8 is drawn",
  );
  await app.type(".npc-stat-input", "Orc Chief", { commit: false });
  assert.equal((await cells("npc_name"))[1], "Orc Chief");
  await app.screenshot("pages-npc-info");
  await app.clickAt(5, 5);
  assert.equal(await app.exists("#npc-info-modal"), false, "a click outside the dialog closes it");

  await app.click("#btnNpcAdd");
  await app.click(".npc-preview-cell[data-npc-preview='3']");
  await app.queuePicks([picks[0]]);
  await app.click("#npc-sprite-load-btn");
  await app.waitFor("return document.querySelector('.npc-act-badge')?.textContent === 'Poring_Test.act'");
  assert.equal(await app.value("#npc-modal-sprite-name"), "Poring_Test");
  assert.deepEqual([(await cells("sprite_name"))[3], (await cells("npc_name"))[3]], ["Poring_Test", ""]);
  await app.keys("\uE00C");
  assert.equal(await app.exists("#npc-info-modal"), false);
});

test("Generate All asks about ids outside 10001-19999 and writes tables Lua reads", {
  skip: !hasProgram("lua5.1") && "lua5.1 is not installed",
}, async () => {
  // Two rows of one sprite would write one constant twice (npc.hpp would not build): refused.
  await app.click("#btnNpcGenerate");
  assert.match(await question(), /^NPC id 10000 lies outside the range: .*10001-19999/);
  await answer(true);
  await app.waitFor(
    "return !!document.querySelector(\".modal-refusals [data-refusal-row='3']\") && document.querySelector('.modal-refusals').textContent.includes('npcidentity.lub: row 1 of this list writes JT_PORING_TEST too')",
  );
  await app.click("#modalRefusalClose");
  await app.run(
    "const i = document.querySelectorAll('input[data-npc-col=sprite_name]')[3]; i.value = arguments[0];" +
      "i.dispatchEvent(new Event('input', { bubbles: true })); i.dispatchEvent(new Event('change', { bubbles: true }));",
    "Poring_Four",
  );
  await app.click("#btnNpcGenerate");
  assert.match(await question(), /^NPC id 10000 lies outside the range: .*10001-19999/);
  await answer(true);
  await app
    .waitFor("return document.getElementById('status').textContent === 'NPC files generated successfully!'", {
      timeoutMs: 30000,
    })
    .catch(async (error) => {
      throw new Error(`${error.message}; the status says ${await app.text("#status")}`);
    });
  await app.closeOverlays();
  const lua = (script) => spawnSync("lua5.1", ["-e", script], { encoding: "utf8" });
  assert.deepEqual(readIdentityTables(npcFolder(), lua), [
    ["JT_NPC_OTHER", "10002", "npc_other"],
    ["JT_ORC_NINE", "10001", "Orc_Nine"],
    ["JT_PORING_FOUR", "10003", "Poring_Four"],
    ["JT_PORING_TEST", "10000", "Poring_Test"],
  ]);
  const constants = fs.readFileSync(path.join(npcFolder(), "script_constants.hpp"), "utf8");
  assert.match(constants, /\texport_constant_npc\(JT_NPC_OTHER\);/);

  await app.type("#npcIdStart", "0");
  assert.equal(await app.value("#npcIdStart"), "10000", "0 gives the default start");
  await app.type("#npcIdStart", "10001");
  await app.click("#btnNpcNewList");
  assert.equal(await question(), "Clear all NPCs?");
  await answer(true);
  assert.equal(await app.text(".page-npc .item-count"), "0 npcs");
  await app.click("#btnNpcGenerate");
  assert.equal(await status(), "Add at least one NPC.");
});
