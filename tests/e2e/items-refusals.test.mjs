// Refusals and questions the user acts on in the real window, and the item pages by keyboard
// alone: a 1,000-row refusal in a dialog whose lines lead to their rows, the etc flags dialog
// refusing names Generate would refuse, display names the client cannot show, the garment row
// height, and a description and script written without a mouse.
//   TOVIK_BINARY_DIR=build node tests/e2e/items-refusals.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { ENTER, openApp, TAB } from "./app-session.mjs";
import { bmpFixtures, commitCell, corpus, hasCorpus, status, waitForSuccess } from "./items-support.mjs";

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const focused = () =>
  app.run("const e = document.activeElement; return e ? (e.id || e.outerHTML.slice(0, 80)) : null;");

// Presses Tab until the focus is on `selector`; the number of presses it took.
async function tabTo(selector, most = 60) {
  for (let n = 1; n <= most; n++) {
    await app.keys(TAB);
    if (await app.run("return document.activeElement?.matches(arguments[0]) ?? false", selector)) return n;
  }
  assert.fail(`${selector} not reached in ${most} Tabs (focus on ${await focused()})`);
}

async function importHeadgears(names, success) {
  await app.click("[data-page='headgears']");
  await app.queuePicks(bmpFixtures(fixtures, names));
  await app.click("#btnImport");
  await waitForSuccess(app, success, 60000);
}

test("the side buttons are a few Tabs away and an item's description and script are written by keyboard alone", async (t) => {
  await importHeadgears(
    ["Key_Hat_A", "Key_Hat_B", "Key_Hat_C", "Key_Hat_D", "Key_Hat_E"],
    "Import complete. Added 5 items.",
  );
  await app.run("document.activeElement?.blur(); window.scrollTo(0, 0);");
  const presses = await tabTo("#btnImport");
  assert.ok(presses <= 16, `Import took ${presses} Tabs`);
  t.diagnostic(`Import is reached after ${presses} Tabs`);
  // Past the side panel the list's first row: its remove button, then its Item cell.
  await tabTo("#btnGenerate", 3);
  await tabTo("td[data-desc='0']", 3);
  await app.keys(ENTER);
  await app.waitFor("return document.activeElement?.id === 'modalDesc'");
  await app.run("document.activeElement.select()");
  await app.keys(..."a hat typed by keyboard");
  await tabTo("#modalScript", 3);
  await app.keys(..."bonus bstr,1;");
  await tabTo("#modalOk", 6);
  await app.keys(ENTER);
  await app.waitFor("return !document.getElementById('modalDesc')");
  // The focus is back on the cell: Enter opens the editor again with what was saved.
  assert.equal(await app.run("return document.activeElement?.dataset.desc ?? null"), "0");
  await app.keys(ENTER);
  await app.waitFor("return !!document.getElementById('modalDesc')");
  assert.deepEqual(
    await app.run(
      "return [document.getElementById('modalDesc').value, document.getElementById('modalScript').value]",
    ),
    ["a hat typed by keyboard", "bonus bstr,1;"],
  );
  await app.keys("\uE00C"); // Escape
  await app.waitFor("return !document.getElementById('modalDesc')");
});

test("a display name the client cannot show is said at its cell", async () => {
  await app.closeOverlays();
  const display = "input[data-col='display'][data-row='1']";
  await commitCell(app, display, "천사의 날개");
  assert.deepEqual(
    await app.run(
      "const i = document.querySelector(arguments[0]); return [i.classList.contains('cell-warning'), i.title];",
      display,
    ),
    [
      true,
      '"천사의 날개" holds letters outside the Latin script: the client\'s itemInfo shows names only in ' +
        "Windows-1252 (see the README), so this one will not read in the game.",
    ],
  );
  await commitCell(app, display, "Crème Hat");
  assert.equal(
    await app.run("return document.querySelector(arguments[0]).classList.contains('cell-warning')", display),
    false,
  );
});

test("the etc Item Flags dialog refuses a name Generate would refuse, with the reason, as it is added", async () => {
  await app.closeOverlays();
  await app.click("[data-page='costume-etc']");
  await app.queuePicks(bmpFixtures(fixtures, ["Flag_Gem"]));
  await app.click("#btnEtcImport");
  await waitForSuccess(app, "Import complete. Added 1 item.");
  // Reached and opened by keyboard like every control that opens a dialog.
  await app.run("document.querySelector('[data-etc-flags]').focus()");
  await app.keys(ENTER);
  await app.waitFor("return !!document.getElementById('modalEtcFlagsCustom')");
  const add = async (name) => {
    await app.type("#modalEtcFlagsCustom", name, { commit: false });
    await app.pressKeys("#modalEtcFlagsCustom", ENTER);
    return app.run("return document.getElementById('modalEtcFlagsFault')?.textContent ?? null");
  };
  assert.equal(
    await add("NoAuction"),
    '"NoAuction" is a trade restriction, not an item flag: choose it under Trade Restrictions.',
  );
  assert.equal(
    await add("Sparkly"),
    '"Sparkly" is not an item flag rAthena knows (BuyingStore, DeadBranch, Container, UniqueId, BindOnEquip, ' +
      "DropAnnounce, NoConsume).",
  );
  assert.equal(await app.value("#modalEtcFlagsCustom"), "Sparkly", "the refused text stays to be mended");
  assert.equal(await add("NoConsume"), null);
  await app.click("#modalEtcFlagsOk");
  assert.equal(await app.text("[data-etc-flags]"), "1 selected");
});

test("a refusal of 1,000 rows is a dialog of 1,000 lines, each leading to its row; the status line keeps one line", async () => {
  await app.closeOverlays();
  const names = Array.from({ length: 1000 }, (_, n) => `Bad-Hat-${n + 1}`);
  await app.click("[data-page='headgears']");
  await app.click("#btnNewList");
  await app.click("#modalNewListOk");
  await app.queuePicks(bmpFixtures(fixtures, names));
  await app.click("#modalImportYes");
  await waitForSuccess(app, "Import complete. Added 1000 items.", 120000);
  const statusHeight = () =>
    app.run("return document.getElementById('status').getBoundingClientRect().height");
  const heightBefore = await statusHeight();
  await app.click("#btnGenerate");
  await app.waitFor("return document.querySelectorAll('#refusal-dialog .refusal-row').length === 1000", {
    timeoutMs: 60000,
  });
  assert.equal(await status(app), "Generate refused 1000 rows; nothing was written");
  assert.equal(await statusHeight(), heightBefore, "the status line stays one line");
  const start = Number(await app.value("#itemIdStart"));
  assert.deepEqual(
    await app.run(
      "const li = document.querySelectorAll('#refusal-dialog .refusal-row')[999]; return [li.querySelector('.refusal-row-link').textContent, li.querySelector('.refusal-faults').textContent];",
    ),
    [`Row 1000 · Bad-Hat-1000 · item ${start + 999}`, '"ACCESSORY_Bad-Hat-1000" is not a Lua identifier'],
  );
  await app.run("document.querySelectorAll('#refusal-dialog .refusal-row-link')[999].click()");
  await app.waitFor("return document.querySelector('tr[data-idx=\"999\"]')?.classList.contains('selected')");
  assert.deepEqual(
    await app.run(
      `const row = document.querySelector('tr[data-idx="999"]').getBoundingClientRect();
       const list = document.querySelector('.item-list-body').getBoundingClientRect();
       return [row.top >= list.top && row.bottom <= list.bottom, document.activeElement?.closest('tr')?.dataset.idx];`,
    ),
    [true, "999"],
  );
  await app.click("#modalRefusalClose");
});

test("garment rows are 120 px high", { skip: !hasCorpus && "the corpus sprites are not here" }, async () => {
  await app.closeOverlays();
  await app.click("[data-page='costume-garment']");
  const sprites = path.join(corpus, "sprites");
  fs.mkdirSync(fixtures, { recursive: true });
  for (const ext of ["spr", "act"])
    fs.copyFileSync(path.join(sprites, `korangar_missing.${ext}`), path.join(fixtures, `Tall_Robe.${ext}`));
  await app.queuePicks([path.join(fixtures, "Tall_Robe.spr")]);
  await app.click("#btnGarmentImport");
  await waitForSuccess(app, "Import complete. Added 1 garment.");
  assert.equal(
    await app.run(
      "return Math.round(document.querySelector('.item-grid-garment tr[data-idx=\"0\"]').getBoundingClientRect().height)",
    ),
    120,
  );
});
