// Generate's questions in the real window: each takes the keyboard on its safe answer, keeps Tab
// inside and gives the focus back; the move question on a 1,000-row list is one line and a
// scrolled list with its buttons in view; Add to them is asked once per list; a refusal line
// focuses the cell it refuses; the description editor's default text is replaced by typing; the
// package page refuses before it asks; the shop's rows carry their own drag classes.
//   TOVIK_BINARY_DIR=build node tests/e2e/questions.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { ENTER, openApp, TAB } from "./app-session.mjs";
import { commitCell, generatedDir, questionText, status, waitForSuccess } from "./items-support.mjs";

const ESCAPE = "\uE00C";
const SHIFT = "\uE008";
const START = 40068;

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

const hat = (name, weight = "0") => ({
  sprite_name: name,
  display_name: name.replace(/_/g, " "),
  position: "U",
  slot: "0",
  defense: "0",
  weight,
  armor_level: "1",
  refineable: "0",
});

// A headgear list of `rows`, a new list's identity, its item start at START, its folder empty.
async function headgearList(rows) {
  fs.rmSync(generatedDir(app, "headgear"), { recursive: true, force: true });
  await app.run(
    `const s = __tovikTest.AppState;
     s.removeWithoutConfirm = false; s.skipSuccessModal = false;
     s.currentPage = "headgears"; s.headgearItemIdStart = arguments[1]; s.headgearViewIdStart = 9000;
     s.headgearAppend = false; s.headgearWritten = {};
     s.headgearRows.splice(0, Infinity, ...arguments[0]);
     s.headgearDescriptions.clear();
     __tovikTest.renderApp();`,
    rows,
    START,
  );
}

const focusedId = () => app.run("const e = document.activeElement; return e?.id || e?.tagName;");

async function shiftTab() {
  await app.session.call("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: SHIFT },
          { type: "keyDown", value: TAB },
          { type: "keyUp", value: TAB },
          { type: "keyUp", value: SHIFT },
        ],
      },
    ],
  });
  await app.session.call("DELETE", "/actions");
}

// The question opened from `opener` by Enter starts on `order[0]`, Tab goes round `order` and
// Shift+Tab back, and Escape gives the focus back to the opener.
async function keyboardRound(name, opener, order) {
  await app.run("document.querySelector(arguments[0]).focus()", opener);
  await app.keys(ENTER);
  await app.waitFor("return document.querySelector('.modal-overlay')?.contains(document.activeElement)");
  assert.equal(await focusedId(), order[0], `${name}: the focus starts on the safe answer`);
  for (const next of [...order.slice(1), order[0]]) {
    await app.keys(TAB);
    assert.equal(await focusedId(), next, `${name}: Tab stays inside`);
  }
  await shiftTab();
  assert.equal(await focusedId(), order.at(-1), `${name}: Shift+Tab stays inside`);
  await app.keys(ESCAPE);
  await app.waitFor("return !document.querySelector('.modal-overlay')");
  assert.equal(
    await app.run("return document.activeElement === document.querySelector(arguments[0])", opener),
    true,
    `${name}: the focus is back where it was`,
  );
}

test("every question takes the focus on its safe answer, keeps Tab inside and gives the focus back", async () => {
  await headgearList([hat("Key_Hat")]);
  await keyboardRound("Remove", "[data-remove='0']", ["modalRemoveCancel", "modalRemoveOk"]);
  await keyboardRound("New List", "#btnNewList", ["modalNewListCancel", "modalNewListOk"]);

  // Rows of another list in the folder: the rewrite question.
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  await app.run(
    `const s = __tovikTest.AppState;
     s.headgearWritten = {}; s.headgearItemIdStart = arguments[0]; s.headgearViewIdStart = 9001;
     s.headgearRows.splice(0, Infinity, arguments[1]);
     __tovikTest.renderApp();`,
    START + 1,
    hat("Other_Key_Hat"),
  );
  await keyboardRound("Replace", "#btnGenerate", ["modalReplaceCancel", "modalReplaceAdd", "modalReplaceOk"]);

  // The list's row from the next start: the move question.
  await app.click("#btnGenerate");
  await app.click("#modalReplaceOk");
  await waitForSuccess(app, "Generating Success.");
  await commitCell(app, "#itemIdStart", String(START + 2));
  await keyboardRound("Move", "#btnGenerate", ["modalMoveCancel", "modalMoveOk"]);

  // A sprite constant the client has: its name field is inside the round too.
  await app.click("[data-page='add-npc']");
  await app.click("#btnNpcAdd");
  await app.closeOverlays();
  await commitCell(app, "#npcIdStart", "10501");
  await commitCell(app, "input[data-npc-col='sprite_name'][data-npc-row='0']", "8w_soldier");
  await keyboardRound("Sprite names in use", "#btnNpcGenerate", [
    "modalSpriteRenameCancel",
    "modalSpriteRenameOk",
    "spriteRename0",
  ]);
  await app.click("[data-page='headgears']");
});

// The dialog's box, its list and its buttons as they lie in the window.
const layout = () =>
  app.run(`const box = document.querySelector(".modal-question");
    const list = box.querySelector(".question-list");
    const buttons = [...box.querySelectorAll(".btn-row .btn")].map((b) => b.getBoundingClientRect());
    return {
      boxBottom: box.getBoundingClientRect().bottom,
      window: innerHeight,
      scrolls: list.scrollHeight > list.clientHeight,
      buttonsInView: buttons.every((b) => b.top >= 0 && b.bottom <= innerHeight && b.height > 0),
    };`);

const lines = () =>
  app.run(
    "return [...document.querySelectorAll('.modal-question .question-list li')].map((li) => li.textContent)",
  );

test("on a 1,000-row list the move question is one line and a scrolled list in the list's order", async () => {
  const names = Array.from({ length: 1000 }, (_, n) => `Shift_Hat_${String(1000 - n).padStart(4, "0")}`);
  await headgearList(names.map((name) => hat(name)));
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.", 120000);
  await commitCell(app, "#itemIdStart", String(START + 1));
  await app.click("#btnGenerate");
  const asked = await questionText(app);
  assert.equal(asked.split("\n")[0], "1,000 items move to new ids: each id one higher.");
  const moves = await lines();
  assert.equal(moves.length, 1000);
  assert.equal(
    moves[0],
    `Row 1 · Shift_Hat_1000: item ${START} becomes ${START + 1} in itemInfo.lua and item_db_equip.yml`,
  );
  assert.match(moves[999], /^Row 1000 · Shift_Hat_0001: /, "in the list's order, not by name");
  const shown = await layout();
  assert.ok(shown.scrolls, "the moves scroll inside the dialog");
  assert.ok(shown.buttonsInView && shown.boxBottom <= shown.window, JSON.stringify(shown));
  await app.click("#modalMoveCancel");

  // Another list's rows of other items: the rewrite question's files, laid out the same way.
  await app.run(
    `const s = __tovikTest.AppState;
     s.headgearWritten = {}; s.headgearItemIdStart = arguments[0]; s.headgearViewIdStart = 12000;
     s.headgearRows.splice(0, Infinity, arguments[1]);
     __tovikTest.renderApp();`,
    START + 5000,
    hat("New_Hat"),
  );
  await app.click("#btnGenerate");
  assert.equal(
    await questionText(app),
    [
      "4 files hold rows that are not in this list.",
      "accessoryid.txt: 1,000 rows",
      "accname.txt: 1,000 rows",
      "itemInfo.lua: 1,000 rows",
      "item_db_equip.yml: 1,000 rows",
      "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
    ].join("\n"),
  );
  assert.ok((await layout()).buttonsInView);
  await app.click("#modalReplaceCancel");
});

test("once Add to them is chosen the list's runs add to the folder's rows; rows that came since ask again", async () => {
  await headgearList([hat("Mine_Hat"), hat("Mine_Cap")]);
  await app.run(
    "__tovikTest.AppState.headgearItemIdStart = arguments[0]; __tovikTest.renderApp();",
    START + 10,
  );
  // A row another window wrote: not this list's.
  const other = await app.invoke("generate_all", {
    params: {
      view_id_start: 8000,
      item_id_start: START,
      costume: false,
      items: [hat("Other_Hat")],
      list: "earlier-window",
    },
  });
  assert.ok(other.ok, other.error);
  await app.run(
    "window.__asked = 0; new MutationObserver(() => { if (document.querySelector('.modal-question')) window.__asked++; }).observe(document.body, { childList: true });",
  );
  await app.click("#btnGenerate");
  await questionText(app);
  await app.click("#modalReplaceAdd");
  await waitForSuccess(app, "Generating Success.");

  // The same list again, a cell changed: written without a question.
  await app.run("window.__asked = 0");
  await commitCell(app, "input[data-col='display'][data-row='1']", "Mine Cap Two");
  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  assert.equal(await app.run("return window.__asked"), 0, "asked once");
  const db = fs.readFileSync(path.join(generatedDir(app, "headgear"), "item_db_equip.yml"), "utf8");
  assert.match(db, /AegisName: Other_Hat/);
  assert.match(db, /Name: Mine Cap Two/);

  // A row another window wrote since: the question comes back.
  const since = await app.invoke("generate_all", {
    params: {
      view_id_start: 8100,
      item_id_start: START + 100,
      costume: false,
      items: [hat("Later_Hat")],
      list: "another-window",
      append: true,
    },
  });
  assert.ok(since.ok, since.error);
  await app.click("#btnGenerate");
  assert.match(await questionText(app), /^accessoryid\.txt: 2 rows$/m);
  await app.click("#modalReplaceCancel");
});

test("a refusal line focuses the cell it refuses, clear of the floating list", async () => {
  await headgearList([hat("Good_Hat"), hat("Heavy_Hat", "abc"), hat("Heavier_Hat", "xyz")]);
  await app.click("#btnGenerate");
  await app.waitFor("return document.querySelectorAll('#refusal-dialog .refusal-row').length === 2");
  await app.click("#refusal-dialog [data-refusal-row='2']");
  const cell = "input[data-col='weight'][data-row='2']";
  await app.waitFor("return document.activeElement?.matches(arguments[0])", { args: [cell] });
  const apart = await app.run(
    `const a = document.querySelector("#refusal-dialog .modal").getBoundingClientRect();
     const b = document.querySelector(arguments[0]).getBoundingClientRect();
     return a.right <= b.left || a.left >= b.right || a.bottom <= b.top || a.top >= b.bottom;`,
    cell,
  );
  assert.equal(apart, true, "the list does not cover the cell");
  await app.click("#modalRefusalClose");
});

test("typing into the description editor replaces its default text, by keyboard and after a click", async () => {
  await headgearList([hat("Crown_A"), hat("Crown_B")]);
  const typed = "A crown of stars.";
  await app.click("td[data-desc='0']");
  await app.waitFor("return document.activeElement?.id === 'modalDesc'");
  await app.keys(...typed);
  assert.equal(await app.value("#modalDesc"), typed);
  await app.click("#modalOk");

  await app.click("td[data-desc='1']");
  await app.waitFor("return document.activeElement?.id === 'modalDesc'");
  await app.click("#modalScript");
  await app.click("#modalDesc");
  await app.keys(...typed);
  assert.equal(await app.value("#modalDesc"), typed);
  await app.click("#modalOk");
  assert.deepEqual(
    await app.run("return [...__tovikTest.AppState.headgearDescriptions.values()].map((d) => d.description)"),
    [typed, typed],
  );
});

test("the package page refuses an empty AegisName before it asks about item ids", async () => {
  await headgearList([hat("Box_Holder")]);
  await app.run(
    `const s = __tovikTest.AppState;
     s.currentPage = "item-package";
     s.packageEntries.splice(0, Infinity, { item_id: arguments[0], aegis_name: "", sprite_name: "",
       groups: [{ group_id: 1, group_name: "Group 1",
         items: [{ aegis_name: "Apple", amount: 1, refine: 0, rental_hours: 0, item_type: "Etc" }] }] });
     __tovikTest.renderApp();`,
    START,
  );
  await app.click("#btnPkgGenerate");
  await app.waitFor("return document.getElementById('status').classList.contains('error')");
  assert.equal(
    await status(app),
    "package row 1: the AegisName is empty, and rAthena drops an entry without one",
  );
  assert.equal(await app.exists(".modal-confirm"), false, "refused before any question");
  await app.run(
    "__tovikTest.AppState.packageEntries.splice(0, Infinity); __tovikTest.AppState.currentPage = 'headgears'; __tovikTest.renderApp();",
  );
});

test("the shop's item rows carry shop-drag-dragging and shop-drag-over while an item is dragged", async () => {
  await app.run(
    `const s = __tovikTest.AppState;
     s.currentPage = "add-shop-npc";
     s.shops.splice(0, Infinity, { shopName: "Drag Shop", map: "prontera", x: 150, y: 150, direction: 0,
       spriteId: 46, items: ["Red_Potion", "White_Potion", "Blue_Potion"].map((aegisName, i) =>
         ({ itemId: 0, aegisName, displayName: aegisName.replace("_", " "), price: i })) });
     s.selectedShop = 0; s.selectedShopItem = null;
     __tovikTest.renderApp();`,
  );
  const marks = await app.run(`
    const at = (el) => { const r = el.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; };
    const handle = document.querySelector("[data-shop-drag-handle][data-shop-item-idx='0']");
    const [x, y] = at(handle);
    const [, y2] = at(document.querySelector("tr[data-shop-item-idx='2']"));
    const send = (target, type, cx, cy) => target.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, clientX: cx, clientY: cy }));
    const rows = () => [...document.querySelectorAll("tr[data-shop-item-idx]:not(.drag-ghost)")].map((tr) => tr.className);
    send(handle, "mousedown", x, y);
    send(document, "mousemove", x + 2, y + 2);
    const nudged = rows();
    send(document, "mousemove", x, y2);
    const dragging = rows();
    send(document, "mouseup", x, y2);
    return { nudged, dragging, after: rows() };`);
  assert.ok(
    marks.nudged.every((c) => !c.includes("shop-drag")),
    "a nudge below the threshold marks nothing",
  );
  assert.deepEqual(
    marks.dragging.map((c) => [
      c.includes("shop-drag-dragging"),
      c.includes("shop-drag-over"),
      /\bdrag(ging|-over)\b/.test(c.replace(/shop-drag-\w+/g, "")),
    ]),
    [
      [true, false, false],
      [false, false, false],
      [false, true, false],
    ],
  );
  assert.ok(marks.after.every((c) => !c.includes("shop-drag")));
  assert.deepEqual(await app.run("return __tovikTest.AppState.shops[0].items.map((i) => i.aegisName)"), [
    "White_Potion",
    "Blue_Potion",
    "Red_Potion",
  ]);
});
