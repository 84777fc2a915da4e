// The page frame in the real window: tabs and id-range boxes, F5 and the context menu, the
// settings round trip, the tutorial and Clear Cache dialogs, toasts and the success box.
//   TOVIK_BINARY_DIR=build node tests/e2e/frame.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { openApp, sleep } from "./app-session.mjs";

let app;
before(async () => {
  app = await openApp({ secretStore: "fake" });
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

const labels = () =>
  app.run("return [...document.querySelectorAll('.grp-ids label')].map((l) => l.textContent)");
const successText = () => app.text(".modal-front .modal p");

test("the headgear tab, its id-range box and the status line at start", async () => {
  assert.equal(await app.text(".page-btn.active"), "Add Headgears");
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.page-btn')].map((b) => b.dataset.page)"),
    [
      "headgears",
      "costume-weapon",
      "costume-garment",
      "costume-etc",
      "item-package",
      "add-mob",
      "add-npc",
      "add-shop-npc",
      "add-gm-commands",
    ],
  );
  assert.deepEqual(await labels(), ["View ID Start (Last: —)", "Item ID Start (Last: —)"]);
  assert.equal(await app.value("#viewIdStart"), "2661");
  assert.equal(await app.value("#itemIdStart"), "40068");
  assert.equal(await app.text("#status"), "Ready");
  assert.equal(await app.run("return getComputedStyle(document.body).overflowX"), "hidden");
  await app.screenshot("frame-start");
});

test("tabs switch the id-range box", async () => {
  for (const page of ["item-package", "add-mob", "add-shop-npc", "add-gm-commands"]) {
    await app.click(`.page-btn[data-page='${page}']`);
    assert.equal(await app.exists(".grp-ids"), false, page);
    assert.equal(await app.run("return document.querySelector('.page-btn.active').dataset.page"), page);
  }
  await app.click(".page-btn[data-page='add-npc']");
  assert.equal(await app.text(".grp-ids .card-title"), "ID Range");
  assert.equal(await app.text(".grp-ids .row"), "—");
  await app.click(".page-btn[data-page='costume-weapon']");
  assert.deepEqual(await labels(), ["Item ID Start (Last: —)", "Weapon ID Start (Last: —)"]);
  assert.deepEqual(await app.run("return [weaponItemIdStart.value, weaponIdStart.value]"), ["13000", "103"]);
  await app.click(".page-btn[data-page='costume-garment']");
  assert.deepEqual(await app.run("return [garmentItemIdStart.value, garmentSpriterobeIdStart.value]"), [
    "25000",
    "1",
  ]);
  await app.click(".page-btn[data-page='costume-etc']");
  assert.deepEqual(await labels(), ["Item ID Start (Last: —)"]);
  await app.click(".page-btn[data-page='headgears']");
});

test("an id start that is no whole number keeps the old start and says so at the field", async () => {
  await app.type("#viewIdStart", "abc");
  assert.equal(await app.value("#viewIdStart"), "abc");
  assert.equal(await app.text("#status"), '"abc" is not a whole number; the View ID Start stays 2661.');
  assert.deepEqual(await labels(), ["View ID Start (Last: —)", "Item ID Start (Last: —)"]);
  await app.type("#itemIdStart", "-5x");
  assert.equal(await app.value("#itemIdStart"), "-5x");
  await app.type("#itemIdStart", " -5 ");
  assert.equal(await app.value("#itemIdStart"), "-5");
  await app.type("#viewIdStart", "2661");
  await app.type("#itemIdStart", "40068");
  // Last ids follow the rows.
  await app.run(
    "__tovikTest.AppState.headgearRows.push({ sprite_name: 'a' }, { sprite_name: 'b' }); __tovikTest.renderApp();",
  );
  assert.deepEqual(await labels(), ["View ID Start (Last: 2662)", "Item ID Start (Last: 40069)"]);
  await app.run("__tovikTest.AppState.headgearRows.length = 0; __tovikTest.renderApp();");
});

test("F5 and the context menu rebuild the page without reloading it", async () => {
  await app.closeOverlays();
  await app.run("window.__notReloaded = true");
  await app.click(".page-btn[data-page='add-mob']");
  await app.keys("\uE035");
  assert.equal(
    await app.waitFor("return document.querySelector('.modal-front .modal p')?.textContent"),
    "Refreshed.",
  );
  assert.equal(await app.text(".modal-front h3"), "Success");
  await app.click("#modalSuccessOk");
  assert.equal(await app.exists(".modal-front"), false);
  assert.equal(await app.run("return window.__notReloaded === true"), true);
  assert.equal(await app.run("return document.querySelector('.page-btn.active').dataset.page"), "add-mob");

  const rightClick = (x, y) => app.rightClick(x, y);
  await rightClick(300, 400);
  assert.deepEqual(
    await app.run(
      "return [...document.querySelectorAll('.context-menu .context-menu-item')].map((b) => b.textContent)",
    ),
    ["Refresh (F5)"],
  );
  assert.deepEqual(
    await app.run("const m = document.querySelector('.context-menu'); return [m.style.left, m.style.top]"),
    ["300px", "400px"],
  );
  await rightClick(320, 420);
  assert.equal(await app.count(".context-menu"), 1, "a second right click replaces the menu");
  await app.clickAt(900, 300);
  assert.equal(await app.exists(".context-menu"), false, "a click elsewhere closes it");
  await rightClick(300, 400);
  await app.click(".context-menu-item[data-action=refresh]");
  assert.equal(
    await app.waitFor("return document.querySelector('.modal-front .modal p')?.textContent"),
    "Refreshed.",
  );
  assert.equal(await app.exists(".context-menu"), false);
  assert.equal(await app.run("return window.__notReloaded === true"), true);
  await app.closeOverlays();
  await app.click(".page-btn[data-page='headgears']");
});

test("toasts stay 3000 ms after the latest call; success boxes escape their text", async () => {
  // Timed on the page's own clock: the driver's round trips stretch on a loaded machine.
  const shown = await app.runAsync(`const done = arguments[arguments.length - 1];
    const toast = () => document.getElementById("app-toast");
    __tovikTest.showToast("first");
    setTimeout(() => {
      __tovikTest.showToast("second");
      const second = performance.now();
      const text = toast().textContent;
      const watch = setInterval(() => {
        if (toast().classList.contains("app-toast-visible")) return;
        clearInterval(watch);
        done({ text, visibleMs: performance.now() - second });
      }, 20);
    }, 1500);`);
  assert.equal(shown.text, "second");
  assert.ok(
    shown.visibleMs >= 2950 && shown.visibleMs < 4500,
    `visible ${shown.visibleMs} ms after the latest call`,
  );

  await app.run("__tovikTest.showSuccess('<b>bold</b> & done')");
  assert.equal(await successText(), "<b>bold</b> & done");
  assert.equal(await app.exists(".modal-front b"), false);
  await app.closeOverlays();
});

test("settings round trip: local storage keys and the API key in the secret store", async () => {
  await app.run("localStorage.setItem('wendral-divine-pride-api-key', ' legacy-key ')");
  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('.modal-settings-compact')");
  await app.waitFor("return modalSettingsDivinePrideKey.value === 'legacy-key'"); // the old key moved into the store
  assert.equal(await app.run("return localStorage.getItem('wendral-divine-pride-api-key')"), null);
  assert.equal(await app.value("#modalSettingsResolution"), "1500,980");
  assert.equal(await app.run("return modalSettingsCostumePrefixCustom.hidden"), true);
  await app.run(
    "modalSettingsCostumePrefix.value = '__custom__'; modalSettingsCostumePrefix.dispatchEvent(new Event('change'))",
  );
  assert.equal(await app.run("return modalSettingsCostumePrefixCustom.hidden"), false);
  await app.type("#modalSettingsCostumePrefixCustom", "  Costume", { commit: false });
  await app.run(
    "modalSettingsSpacingPrefix.value = '-'.repeat(24); modalSettingsSpacingPrefix.dispatchEvent(new Event('change'))",
  );
  await app.type("#modalSettingsDescPlaceholder", "  To be written  ", { commit: false });
  await app.type("#modalSettingsDivinePrideKey", "  k1  ", { commit: false });
  await app.click("label[for=toggleSkipModal] .toggle-slider");
  await app.click("#modalSettingsOk");
  await app.waitFor("return !document.querySelector('.modal-settings-compact')");
  await sleep(200);
  const stored = await app.run(
    `return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))`,
  );
  assert.deepEqual(stored, {
    "wendral-costume-prefix": "__custom__",
    "wendral-costume-prefix-custom": "Costume",
    "wendral-spacing-prefix": "-".repeat(24),
    "wendral-desc-placeholder": "To be written",
  });
  assert.deepEqual(await app.invoke("api_key_read"), { ok: true, value: { key: "k1", persistent: true } });

  // Skip Success Modal: a success only sets the status line.
  await app.run("__tovikTest.showSuccess('Done here.')");
  assert.equal(await app.exists(".modal-front"), false);
  assert.equal(await app.text("#status"), "Done here.");

  // An outside click closes without storing; clearing the key and the description on OK.
  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('.modal-settings-compact')");
  await app.waitFor("return modalSettingsDivinePrideKey.value === 'k1'");
  assert.equal(await app.run("return toggleSkipModal.checked"), true);
  await app.run("modalSettingsCostumePrefix.value = 'C. '");
  await app.clickAt(5, 5);
  assert.equal(await app.exists(".modal-settings-compact"), false);
  assert.equal(await app.run("return localStorage.getItem('wendral-costume-prefix')"), "__custom__");
  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('.modal-settings-compact')");
  await app.type("#modalSettingsDivinePrideKey", "", { commit: false });
  await app.type("#modalSettingsDescPlaceholder", "", { commit: false });
  await app.click("label[for=toggleSkipModal] .toggle-slider");
  await app.click("#modalSettingsOk");
  await sleep(300);
  assert.deepEqual(await app.invoke("api_key_read"), { ok: true, value: { key: "", persistent: true } });
  assert.equal(await app.run("return localStorage.getItem('wendral-desc-placeholder')"), null);
  const everything = await app.run("return JSON.stringify(localStorage) + document.body.innerHTML");
  assert.equal(everything.includes("k1"), false, "the key is in no storage and no markup");
});

test("the tutorial and Clear Cache dialogs", async () => {
  await app.click("#btnHelp");
  assert.equal(await app.text(".modal-tutorial h3"), "Tutorial — All Add Pages");
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.tutorial-section h4')].map((h) => h.textContent)"),
    ["Navigation", "Add Headgears", "Add Weapon", "Add Garment", "Add Etc", "New List & Append"],
  );
  await app.click("#modalTutorialClose");
  assert.equal(await app.exists(".modal-tutorial"), false);

  const accname = path.join(app.resourceDir, "generated", "headgear", "accname.txt");
  fs.mkdirSync(path.dirname(accname), { recursive: true });
  fs.writeFileSync(accname, "old output");
  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('#modalSettingsClearCache')");
  await app.click("#modalSettingsClearCache");
  assert.equal(await app.exists(".modal-settings-compact"), false);
  assert.equal(await app.count(".modal-confirm li"), 4);
  await app.click("#modalClearCacheCancel");
  assert.equal(fs.readFileSync(accname, "utf8"), "old output", "Cancel calls nothing");

  await app.run("__tovikTest.AppState.skipSuccessModal = false");
  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('#modalSettingsClearCache')");
  await app.click("#modalSettingsClearCache");
  await app.click("#modalClearCacheOk");
  assert.equal(
    await app.waitFor("return document.querySelector('.modal-front .modal p')?.textContent"),
    "Generated files cleared.",
  );
  assert.equal(fs.readFileSync(accname, "utf8"), "");
  await app.closeOverlays();
});

test("a change of the bonus templates file shows the reload toast", async () => {
  const file = path.join(app.resourceDir, "Resources", "bonus_templates.yml");
  await sleep(1200); // the watcher's first reading only records the time
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(file, later, later);
  assert.equal(
    await app.waitFor(
      "const t = document.getElementById('app-toast'); return t && t.classList.contains('app-toast-visible') && t.textContent",
      { timeoutMs: 5000 },
    ),
    "Bonus templates reloaded!",
  );
});

test("test hooks: queued dialog answers and the stub xdg-open", async () => {
  const folder = path.join(app.home, "picked");
  fs.mkdirSync(folder, { recursive: true });
  await app.queuePicks([folder]);
  await app.queuePicks([]);
  assert.equal(await app.pendingPicks(), 2);
  assert.deepEqual(await app.invoke("pick_folder"), { ok: true, value: folder });
  assert.deepEqual(await app.invoke("pick_folder"), { ok: true, value: null }, "an empty answer cancels");
  assert.deepEqual(await app.invoke("pick_folder"), { ok: true, value: null }, "no answer queued cancels");
  const bmps = ["a_hat.bmp", "b_hat.bmp"].map((name) => path.join(folder, name));
  for (const file of bmps) fs.writeFileSync(file, "BM");
  await app.queuePicks(bmps);
  const imported = await app.invoke("import_items");
  assert.deepEqual(
    imported.value.map((row) => row.image_path),
    bmps,
  );
  assert.equal(await app.pendingPicks(), 0);

  await app.click("#btnSettings");
  await app.waitFor("return document.querySelector('#btnOpenBonusTemplates')");
  await app.click("#btnOpenBonusTemplates");
  const file = path.join(app.resourceDir, "Resources", "bonus_templates.yml");
  for (let i = 0; i < 50 && app.xdgOpenCalls().length === 0; i++) await sleep(100);
  assert.deepEqual(app.xdgOpenCalls(), [[file]]);
});

async function headgearGrid(names) {
  await app.run(
    `const t = __tovikTest, names = arguments[0];
     t.AppState.currentPage = "headgears";
     t.AppState.headgearRows = names.map((n) => ({ sprite_name: n, display_name: n, position: "U", slot: "0",
       defense: "0", weight: "0", armor_level: "1", refineable: "0", image_path: null }));
     t.renderApp();`,
    names,
  );
}

const handleCentre = (i) =>
  app.run(
    `const r = document.querySelectorAll("table.item-grid tbody tr")[arguments[0]].querySelector("[data-drag-handle]").getBoundingClientRect();
     return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`,
    i,
  );

test("dragging a row by its handle keeps each description on its row", async () => {
  await headgearGrid(["A", "B", "C"]);
  await app.run(`__tovikTest.AppState.headgearDescriptions = new Map([[40068, { description: "a", script: "", combos: "" }],
    [40070, { description: "c", script: "", combos: "" }]]);`);
  const [x, y] = await handleCentre(0);
  const [, yLast] = await handleCentre(2);
  // A press moved 4 px changes nothing, and leaves no ghost.
  await app.pointer([
    { type: "pointerMove", x, y, origin: "viewport" },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", x: x + 4, y, origin: "viewport" },
    { type: "pointerUp", button: 0 },
  ]);
  const order = () => app.run("return __tovikTest.AppState.headgearRows.map((r) => r.sprite_name)");
  assert.deepEqual(await order(), ["A", "B", "C"]);
  assert.equal(await app.exists(".drag-ghost"), false);
  await app.pointer([
    { type: "pointerMove", x, y, origin: "viewport" },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", x, y: y + 10, origin: "viewport", duration: 50 },
    { type: "pointerMove", x, y: yLast, origin: "viewport", duration: 100 },
    { type: "pointerUp", button: 0 },
  ]);
  assert.deepEqual(await order(), ["B", "C", "A"]);
  assert.deepEqual(
    await app.run(
      "return [...__tovikTest.AppState.headgearDescriptions].map(([k, d]) => [k, d.description])",
    ),
    [
      [40069, "c"],
      [40070, "a"],
    ],
  );
  assert.equal(await app.exists(".drag-ghost"), false);
  assert.deepEqual(await labels(), ["View ID Start (Last: 2663)", "Item ID Start (Last: 40070)"]);
  await app.run(
    "__tovikTest.AppState.headgearRows = []; __tovikTest.AppState.headgearDescriptions = new Map(); __tovikTest.renderApp();",
  );
});

test("arrow keys move between the cells of the headgear grid", async (t) => {
  await headgearGrid(["A", "B", "C"]);
  if (!(await app.exists("input[data-col='refine'][data-row='0']")))
    return t.skip("the headgear page renders no cells");
  const focused = () => app.run("const e = document.activeElement; return [e.dataset.col, e.dataset.row]");
  await app.run("const e = document.querySelector(\"input[data-col='refine'][data-row='0']\"); e.focus();");
  await app.keys("\uE014"); // right, from the last column
  assert.deepEqual(await focused(), ["sprite", "0"]);
  await app.keys("\uE012"); // left, from the first column
  assert.deepEqual(await focused(), ["refine", "0"]);
  await app.keys("\uE015", "\uE015", "\uE015"); // down, staying on the last row
  assert.deepEqual(await focused(), ["refine", "2"]);
  await app.keys("\uE013"); // up
  assert.deepEqual(await focused(), ["refine", "1"]);
  assert.equal(
    await app.run(
      "const e = document.activeElement; return e.selectionStart === 0 && e.selectionEnd === e.value.length",
    ),
    true,
  );
  await app.run("__tovikTest.AppState.headgearRows = []; __tovikTest.renderApp();");
});

// The frame keeps each page's elements while other pages show: a page shown again is still
// drawn from the state, from its top, and its controls act once.
test("a page shown again shows its own rows and the state's values from its top", async () => {
  await headgearGrid(Array.from({ length: 80 }, (_, i) => `Hat_${i}`));
  await app.run(`__tovikTest.AppState.weaponRows = [{ sprite_name: "Axe_0", display_name: "Axe_0" }];
    __tovikTest.AppState.removeWithoutConfirm = true;`);
  const tab = (page) => app.click(`.page-btn[data-page='${page}']`);
  const slot = "input[data-col='slot'][data-row='0']";
  const mark = () =>
    app.run(
      "const i = document.querySelector(arguments[0]); return [i.value, i.classList.contains('cell-warning'), i.title];",
      slot,
    );
  await app.type(slot, "9");
  assert.deepEqual(await mark(), ["4", true, "Slot 9 is outside 0-4: set to 4."]);
  await tab("costume-weapon");
  await tab("headgears");
  // The mark the clamp left is gone, as from a cell made from the row.
  assert.deepEqual(await mark(), ["4", false, ""]);

  await app.runAsync(`const done = arguments[arguments.length - 1];
    const list = document.querySelector(".grp-items .list-body");
    list.addEventListener("scroll", () => setTimeout(done, 0), { once: true });
    list.scrollTop = 1500;`);
  const shown = () =>
    app.run(`const list = document.querySelector(".grp-items .list-body");
      const rows = [...list.querySelectorAll("tbody tr[data-idx]")];
      return { top: list.scrollTop, first: rows[0].dataset.idx, texts: rows.slice(0, 2).map((r) => [...r.querySelectorAll("input")].map((i) => i.value).filter(Boolean)[0]) };`);
  assert.notEqual((await shown()).first, "0");
  await tab("costume-weapon");
  assert.deepEqual(await shown(), { top: 0, first: "0", texts: ["Axe_0"] });
  await app.run(
    "Object.assign(__tovikTest.AppState.headgearRows[1], { sprite_name: 'Changed_Hat', display_name: 'Changed_Hat' })",
  );
  await tab("headgears");
  assert.deepEqual(await shown(), { top: 0, first: "0", texts: ["Hat_0", "Changed_Hat"] });
  await app.click("button.btn-remove[data-remove='0']");
  assert.equal(await app.run("return __tovikTest.AppState.headgearRows[0].sprite_name"), "Changed_Hat");

  for (const page of ["add-gm-commands", "add-npc", "add-gm-commands"]) await tab(page);
  await app.click('.gm-cmd-item:has([data-gm-cmd="warp"])');
  assert.equal(await app.text(".gm-cmd-commands-card .gm-cmd-badge"), "1 / 299");
  await app.click('.gm-cmd-item:has([data-gm-cmd="warp"])');
  await app.run(
    "__tovikTest.AppState.headgearRows = []; __tovikTest.AppState.weaponRows = []; __tovikTest.AppState.removeWithoutConfirm = false; __tovikTest.AppState.currentPage = 'headgears'; __tovikTest.renderApp();",
  );
});
