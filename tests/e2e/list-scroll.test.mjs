// Long lists scroll inside their card: with 80 rows on each of the six list pages the last row can
// be scrolled into view while the header, the tab bar and the footer stay where they were; the
// same at the smallest window size the Settings offer, where every tab and the side panel's
// last button still show.
//   TOVIK_BINARY_DIR=build node tests/e2e/list-scroll.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { openApp, sleep } from "./app-session.mjs";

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

// Scrolls the page's list to its end; returns where the fixed parts and the last row are.
const scrollToEnd = (page) =>
  app.run(
    `__tovikTest.AppState.currentPage = arguments[0]; __tovikTest.renderApp();
     const box = (el) => { const r = el.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, right: r.right }; };
     const fixed = () => ({ header: box(document.querySelector(".app-header")), tabs: box(document.querySelector(".page-selector")),
       footer: box(document.querySelector(".app-footer")) });
     const before = fixed();
     const list = document.querySelector(".grp-items .list-body");
     list.scrollTop = list.scrollHeight;
     const rows = list.querySelectorAll("tbody tr");
     return { before, after: fixed(), rows: rows.length, last: box(rows[rows.length - 1]), list: box(list),
       scrolled: list.scrollTop, page: document.scrollingElement.scrollTop, height: innerHeight, width: innerWidth,
       tabs: [...document.querySelectorAll(".page-btn")].map((b) => box(b).right),
       actions: box([...document.querySelectorAll(".grp-actions .btn")].pop()) };`,
    page,
  );

function assertScrolls(page, seen) {
  assert.equal(seen.rows, ROWS, page);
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

test("the same at 1280 x 720", async () => {
  await app.runAsync(`const done = arguments[arguments.length - 1];
    window.tovik.currentWindow.unmaximize().then(() => window.tovik.currentWindow.setSize(1280, 720)).then(() => done(), () => done());`);
  for (let i = 0; i < 50 && (await app.run("return innerHeight")) !== 720; i++) await sleep(100);
  assert.deepEqual(await app.run("return [innerWidth, innerHeight]"), [1280, 720]);
  await fill();
  for (const [page] of PAGES) assertScrolls(page, await scrollToEnd(page));
  await app.screenshot("list-scroll-1280x720");
});
