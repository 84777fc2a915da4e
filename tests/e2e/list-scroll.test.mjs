// Long lists scroll inside their card: with 80 rows on each of the six list pages the last row can
// be scrolled into view while the header, the tab bar and the footer stay where they were; the
// same at every window size the Settings offer, each showing every tab and the side panel's last
// button.
//   TOVIK_BINARY_DIR=build node tests/e2e/list-scroll.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { windowSizes } from "../../frontend/src/core/settings.js";
import { openApp } from "./app-session.mjs";
import { dragRow } from "./items-support.mjs";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());

const ROWS = 80;

// Each page's rows field and a row of it.
const PAGES = [
  [
    "headgears",
    "headgearRows",
    (i) => ({ sprite_name: "Hat_" + i, display_name: "Hat " + i, position: "U", slot: "0" }),
  ],
  ["costume-weapon", "weaponRows", (i) => ({ sprite_name: "Axe_" + i, display_name: "Axe " + i })],
  [
    "costume-garment",
    "garmentRows",
    (i) => ({ sprite_name: "Robe_" + i, display_name: "Robe " + i, slot: "0" }),
  ],
  [
    "costume-etc",
    "etcRows",
    (i) => ({ sprite_name: "Gem_" + i, display_name: "Gem " + i, buy: "10", sell: "5" }),
  ],
  ["add-mob", "mobRows", (i) => ({ sprite_name: "mob_" + i, mob_name: "Mob " + i })],
  ["add-npc", "npcRows", (i) => ({ sprite_name: "npc_" + i, npc_name: "Npc " + i })],
];

async function fill() {
  for (const [, field, make] of PAGES) {
    const rows = Array.from({ length: ROWS }, (_, i) => make(i));
    await app.run("__tovikTest.AppState[arguments[0]] = arguments[1];", field, rows);
  }
}

// Scrolls the page's list to its end; once the list drew the rows then in view, returns where
// the fixed parts and the last row are.
const scrollToEnd = (page) =>
  app.runAsync(
    `const done = arguments[arguments.length - 1];
     __tovikTest.AppState.currentPage = arguments[0]; __tovikTest.renderApp();
     const box = (el) => { const r = el.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, right: r.right }; };
     const fixed = () => ({ header: box(document.querySelector(".app-header")), tabs: box(document.querySelector(".page-selector")),
       footer: box(document.querySelector(".app-footer")) });
     const before = fixed();
     const list = document.querySelector(".grp-items .list-body");
     const seen = () => {
       const rows = list.querySelectorAll("tbody tr[data-idx]");
       const last = rows[rows.length - 1];
       done({ before, after: fixed(), rows: rows.length, lastIndex: Number(last.dataset.idx), last: box(last), list: box(list),
         scrolled: list.scrollTop, page: document.scrollingElement.scrollTop, height: innerHeight, width: innerWidth,
         tabs: [...document.querySelectorAll(".page-btn")].map((b) => box(b).right),
         actions: box([...document.querySelectorAll(".grp-actions .btn")].pop()) });
     };
     list.addEventListener("scroll", () => setTimeout(seen, 0), { once: true });
     list.scrollTop = list.scrollHeight;`,
    page,
  );

function assertScrolls(page, seen) {
  assert.equal(seen.lastIndex, ROWS - 1, `${page}: the last row is drawn`);
  assert.ok(seen.rows > 0 && seen.rows <= ROWS, page);
  assert.ok(seen.scrolled > 0, `${page}: the list scrolled`);
  assert.deepEqual(seen.after, seen.before, `${page}: header, tabs and footer stay`);
  assert.equal(seen.page, 0, `${page}: the page itself does not scroll`);
  assert.ok(
    seen.last.bottom <= seen.list.bottom + 1 && seen.last.top >= seen.list.top,
    `${page}: last row shows`,
  );
  assert.ok(seen.before.footer.bottom <= seen.height, `${page}: footer on screen`);
  assert.ok(Math.max(...seen.tabs) <= seen.width, `${page}: every tab on screen`);
  assert.ok(
    seen.actions.bottom <= seen.before.footer.top,
    `${page}: the side panel's last button above the footer`,
  );
}

test("each list page scrolls its 80 rows inside the card", async () => {
  await fill();
  for (const [page] of PAGES) assertScrolls(page, await scrollToEnd(page));
  await app.screenshot("list-scroll-80-rows");
});

// Every size the Settings offer, the smallest (1280 x 720) first.
for (const { width, height } of windowSizes)
  test(`the same at ${width} x ${height}`, async () => {
    await app.setWindowSize(width, height);
    assert.deepEqual(await app.run("return [innerWidth, innerHeight]"), [width, height]);
    await fill();
    for (const [page] of PAGES) assertScrolls(page, await scrollToEnd(page));
    await app.screenshot(`list-scroll-${width}x${height}`);
  });

// Scrolls the list so that row i is at the top of its view, once the list drew it.
const scrollToRow = (i) =>
  app.runAsync(
    `const done = arguments[arguments.length - 1];
     const list = document.querySelector(".grp-items .list-body");
     const height = list.querySelector("tbody tr[data-idx]").getBoundingClientRect().height;
     list.addEventListener("scroll", () => setTimeout(done, 0), { once: true });
     list.scrollTop = arguments[0] * height;`,
    i,
  );

const focusedCell = () =>
  app.run(`const e = document.activeElement, list = document.querySelector(".grp-items .list-body").getBoundingClientRect();
    const r = e.getBoundingClientRect();
    return { col: e.dataset.col, row: Number(e.dataset.row), shown: r.top >= list.top && r.bottom <= list.bottom };`);

test("a list of 1,000 rows holds a screenful in the page; keys, edits and drags reach every row", async () => {
  await app.run(
    `const t = __tovikTest; t.AppState.currentPage = "headgears";
     t.AppState.headgearRows = Array.from({ length: 1000 }, (_, i) => ({ sprite_name: "Hat_" + i, display_name: "Hat " + i,
       position: "U", slot: "0" }));
     t.renderApp();`,
  );
  assert.equal(await app.text(".item-count"), "1000 items");
  assert.ok((await app.count("tbody tr[data-idx]")) < 100, "only the rows in view are drawn");

  // Text typed into a cell whose row then scrolls out is committed, not lost with the element.
  await app.pressKeys("input[data-col='display'][data-row='0']", "x");
  await scrollToRow(600);
  assert.equal(await app.run("return __tovikTest.AppState.headgearRows[0].display_name"), "Hat 0x");
  assert.equal(await app.exists("input[data-row='0']"), false);

  // The arrow keys walk down past the rows drawn at first; the list follows the focus.
  await scrollToRow(0);
  await app.click("input[data-col='slot'][data-row='0']");
  const steps = 40;
  for (let i = 0; i < steps; i++) await app.keys("\uE015");
  assert.deepEqual(await focusedCell(), { col: "slot", row: steps, shown: true });
  await app.keys("\uE013");
  assert.deepEqual(await focusedCell(), { col: "slot", row: steps - 1, shown: true });

  // A drag deep in the list moves the row it held.
  await scrollToRow(700);
  await dragRow(app, "tr[data-idx='702'] [data-drag-handle]", "tr[data-idx='705']");
  assert.deepEqual(
    await app.run("return __tovikTest.AppState.headgearRows.slice(701, 707).map((r) => r.sprite_name)"),
    ["Hat_701", "Hat_703", "Hat_704", "Hat_705", "Hat_702", "Hat_706"],
  );
  assert.equal(await app.value("input[data-col='sprite'][data-row='705']"), "Hat_702");
});
