// What Generate keeps in the real window: the client's accessory tables in the headgear folder, a
// rewrite that would drop their rows asks first (Cancel writes nothing), and a list that New List
// started keeps merging when a cell is fixed and Generate pressed again.
//   TOVIK_BINARY_DIR=build node tests/e2e/core-kept-rows.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  bmpFixtures,
  commitCell,
  corpus,
  generatedDir,
  luaPrints,
  questionText,
  skipUnlessCorpus,
  startNewList,
  status,
  waitForSuccess,
} from "./items-support.mjs";

skipUnlessCorpus("client tables", ["lua5.1"]);

const app = await openApp();
test.after(() => app.close());
const fixtures = path.join(app.home, "fixtures");
const folder = () => generatedDir(app, "headgear");
const tables = () =>
  ["accessoryid.txt", "accname.txt"]
    .map((name) => fs.readFileSync(path.join(folder(), name), "latin1"))
    .join("");
const question = () => questionText(app);

// What Lua 5.1 prints for `tail` after both tables.
const lua = (tail) => luaPrints(app, folder(), ["accessoryid.txt", "accname.txt"], tail);

test("a rewrite over the client's rows asks first, and Cancel writes nothing", async () => {
  fs.mkdirSync(folder(), { recursive: true });
  fs.copyFileSync(path.join(corpus, "client", "accessoryid.lub"), path.join(folder(), "accessoryid.txt"));
  fs.copyFileSync(path.join(corpus, "client", "accname.lub"), path.join(folder(), "accname.txt"));
  const before = tables();
  await app.queuePicks(bmpFixtures(fixtures, ["Kept_Hat"]));
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 1 item.");
  await app.closeOverlays();
  await app.click("#btnGenerate");
  assert.equal(
    await question(),
    [
      "2 files hold rows that are not in this list.",
      "accessoryid.txt: 2,692 rows",
      "accname.txt: 2,692 rows",
      "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
    ].join("\n"),
  );
  await app.click("#modalReplaceCancel");
  await app.waitFor("return !document.querySelector('.modal-confirm')");
  assert.equal(await status(app), "Ready");
  assert.equal(tables(), before);
  assert.equal(fs.existsSync(path.join(folder(), "itemInfo.lua")), false);
});

test("after New Item List, Generate, a fixed cell and Generate again keep the client's rows", async () => {
  await app.closeOverlays();
  await startNewList(app);
  await waitForSuccess(app, "New item list started. View ID: 2662, Item ID: 40069");
  await app.closeOverlays();
  await app.type("#viewIdStart", "9000");
  await app.queuePicks(bmpFixtures(fixtures, ["Kept_Hat", "Kept_Cpa"]));
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 2 items.");
  await app.closeOverlays();
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  await app.closeOverlays();
  assert.equal(
    lua("print(count(ACCESSORY_IDs), ACCESSORY_IDs.ACCESSORY_Kept_Hat, ACCESSORY_IDs.ACCESSORY_Kept_Cpa)\n"),
    "2694\t9000\t9001\n",
  );
  // The typo fixed: the row the list wrote goes, its current one takes the list's place.
  await commitCell(app, "input[data-col='sprite'][data-row='1']", "Kept_Cap");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  assert.equal(
    lua(
      "print(count(ACCESSORY_IDs), count(AccNameTable), ACCESSORY_IDs.ACCESSORY_Kept_Cpa,\n" +
        "  AccNameTable[ACCESSORY_IDs.ACCESSORY_Kept_Cap], ACCESSORY_IDs.ACCESSORY_Gemmed_Sallet)\n",
    ),
    "2694\t2694\tnil\t_Kept_Cap\t2211\n",
  );
});

test("cells Generate refuses are marked as typed, one Generate names every fault of every row", async () => {
  await app.closeOverlays();
  const defense = "input[data-col='defense'][data-row='0']";
  await app.type(defense, "abc", { commit: false });
  assert.deepEqual(
    await app.run(
      "const i = document.querySelector(arguments[0]); return [i.classList.contains('cell-warning'), i.title];",
      defense,
    ),
    [true, '"abc" is not a whole number of 0 or more: Generate refuses it.'],
  );
  await commitCell(app, defense, "abc");
  await commitCell(app, "input[data-col='weight'][data-row='0']", "-1");
  await commitCell(app, "input[data-col='sprite'][data-row='1']", "Fool's_Hat");
  assert.equal(
    await app.run(
      "return document.querySelector(arguments[0]).title",
      "input[data-col='sprite'][data-row='1']",
    ),
    '"ACCESSORY_Fool\'s_Hat" is not a Lua name: Generate refuses it.',
  );
  // A start that is no whole number keeps the old start and says so at the field, which is
  // marked (its border in the danger colour) until a number is typed.
  await commitCell(app, "#viewIdStart", "45,001");
  assert.equal(await status(app), '"45,001" is not a whole number; the View ID Start stays 9000.');
  assert.deepEqual(
    await app.run(
      "const e = document.getElementById('viewIdStart'); return [e.classList.contains('cell-warning'), e.title];",
    ),
    [true, '"45,001" is not a whole number; the View ID Start stays 9000.'],
  );
  // The border changes colour over a short transition.
  await app.waitFor(
    "return getComputedStyle(document.getElementById('viewIdStart')).borderTopColor === 'rgb(239, 68, 68)'",
    { timeoutMs: 3000 },
  );
  const before = tables();
  await app.click("#btnGenerate");
  await app.waitFor("return !!document.querySelector('#refusal-dialog .refusal-row')");
  // The status line keeps one line; the dialog has a line per row with every fault of it.
  assert.equal(await status(app), "Generate refused 2 rows; nothing was written");
  assert.deepEqual(
    await app.run(
      `return [...document.querySelectorAll('#refusal-dialog .refusal-row')].map((li) =>
         [li.querySelector('.refusal-row-link').textContent, ...[...li.querySelectorAll('.refusal-faults li')].map((f) => f.textContent)]);`,
    ),
    [
      [
        "Row 1 · Kept_Hat · item 40069",
        'the weight "-1" is not a whole number of 0 or more, as rAthena reads it',
        'the defence "abc" is not a whole number of 0 or more, as rAthena reads it',
      ],
      ["Row 2 · Fool's_Hat · item 40070", '"ACCESSORY_Fool\'s_Hat" is not a Lua identifier'],
    ],
  );
  assert.equal(tables(), before);
  // A line takes the user to its row: selected, its first field focused; the dialog stays.
  await app.click("#refusal-dialog [data-refusal-row='1']");
  await app.waitFor("return document.querySelector('tr[data-idx=\"1\"]')?.classList.contains('selected')");
  assert.equal(await app.run("return document.activeElement?.closest('tr')?.dataset.idx ?? null"), "1");
  assert.equal(await app.exists("#refusal-dialog"), true);
  await app.click("#modalRefusalClose");
  assert.equal(await app.exists("#refusal-dialog"), false);
});
