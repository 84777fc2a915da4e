// Every dialog that is not a question holds the keyboard as the questions do: opened by keyboard
// the focus starts inside, Tab and Shift+Tab go round it, Escape closes it and the focus is back
// on its opener, the opener opens no second copy while it is open, and the edit made in it
// survives. A refused value edited in a dialog leads to that dialog, opened on its field.
//   TOVIK_BINARY_DIR=build node tests/e2e/dialog-keyboard.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, beforeEach, test } from "node:test";

import { ENTER, openApp, TAB } from "./app-session.mjs";
import { generatedDir, status } from "./items-support.mjs";
import { resetWeaponRow } from "../../frontend/src/pages/weapon/rules.js";

const ESCAPE = "\uE00C";
const SHIFT = "\uE008";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

// A weapon row as Reset leaves it, then `changes`.
const weapon = (changes = {}) => ({
  ...resetWeaponRow({ sprite_name: "Key_Axe", image_path: "" }),
  ...changes,
});

const etcItem = (changes = {}) => ({
  sprite_name: "Key_Gem",
  display_name: "Key Gem",
  buy: "10",
  sell: "5",
  weight: "10",
  flags: "",
  trade: "",
  image_path: "",
  ...changes,
});

// The page `page` showing `rows` as the list `field`, its item start `start`.
function showList(page, field, rows, extra = "") {
  return app.run(
    `const s = __tovikTest.AppState;
     s.removeWithoutConfirm = false; s.skipSuccessModal = true; s.currentPage = arguments[0];
     s[arguments[1]].splice(0, Infinity, ...arguments[2]);
     ${extra}
     __tovikTest.renderApp();`,
    page,
    field,
    rows,
  );
}

const row = (field) => `return __tovikTest.AppState[${JSON.stringify(field)}][0]`;

// The topmost dialog's box, found by `box`; what the focus is on, said for a message.
const focusInside = (box) =>
  app.run("return document.querySelector(arguments[0])?.contains(document.activeElement) ?? false", box);
const focused = () =>
  app.run("const e = document.activeElement; return e ? e.id || e.outerHTML.slice(0, 90) : null;");
const isFocused = (selector) =>
  app.run("return document.activeElement?.matches(arguments[0]) ?? false", selector);

// The controls Tab can reach in the box, counted as the browser's own order would reach them
// (of a group of radio buttons, the chosen one).
const controlCount = (box) =>
  app.run(
    `const box = document.querySelector(arguments[0]);
     const chosen = new Set([...box.querySelectorAll("input[type=radio]:checked")].map((r) => r.name));
     return [...box.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")]
       .filter((e) => e.tabIndex >= 0 && !e.disabled && e.getClientRects().length > 0)
       .filter((e) => !(e.type === "radio" && !e.checked && chosen.has(e.name))).length`,
    box,
  );

// Presses Tab (or Shift+Tab) `times` times in one go, noting each place the focus lands:
// { landed: the count of landings, outside: landings outside the box, distinct }.
async function pressRound(box, times, shift) {
  await app.run(
    `const box = document.querySelector(arguments[0]);
     const log = (window.__focusLog = { landed: 0, outside: 0, seen: new Set() });
     window.__focusWatch = (event) => {
       log.landed++;
       if (!box.contains(event.target)) log.outside++;
       log.seen.add(event.target);
     };
     document.addEventListener("focusin", window.__focusWatch);`,
    box,
  );
  const presses = Array.from({ length: times }, () => [
    { type: "keyDown", value: TAB },
    { type: "keyUp", value: TAB },
  ]).flat();
  const actions = shift
    ? [{ type: "keyDown", value: SHIFT }, ...presses, { type: "keyUp", value: SHIFT }]
    : presses;
  await app.session.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  await app.session.call("DELETE", "/actions");
  return app.run(`document.removeEventListener("focusin", window.__focusWatch);
    const log = window.__focusLog;
    return { landed: log.landed, outside: log.outside, distinct: log.seen.size };`);
}

// One dialog through the whole round: `open()` brings its page and puts the opener in reach,
// `first` is where the focus starts, `edit()` changes something in it, `ok` keeps the edit and
// `kept` reads it back as `want`. `after()` puts back what the case changed.
async function keyboardRound({ name, open, opener, box, first, edit, ok, kept, want, after: done }) {
  await open();
  await app.run("document.querySelector(arguments[0]).focus()", opener);
  await app.keys(ENTER);
  await app.waitFor(
    `return document.querySelector(${JSON.stringify(box)})?.contains(document.activeElement)`,
  );
  assert.equal(await isFocused(first), true, `${name}: the focus starts on ${first}, not ${await focused()}`);

  const n = await controlCount(box);
  for (const shift of [false, true]) {
    const round = await pressRound(box, n + 1, shift);
    const keys = shift ? "Shift+Tab" : "Tab";
    assert.equal(round.outside, 0, `${name}: ${keys} stays inside`);
    assert.equal(await focusInside(box), true, `${name}: ${keys} ends inside`);
    // Each press lands somewhere: round once, the start again (one control: it stays).
    if (n > 1) {
      assert.equal(round.landed, n + 1, `${name}: every ${keys} moves the focus`);
      assert.equal(round.distinct, n, `${name}: ${keys} reaches all ${n} controls`);
    }
  }

  await app.keys(ESCAPE);
  await app.waitFor(`return !document.querySelector(${JSON.stringify(box)})`);
  assert.equal(
    await isFocused(opener),
    true,
    `${name}: Escape gives the focus back, not to ${await focused()}`,
  );

  await app.keys(ENTER);
  await app.waitFor(
    `return document.querySelector(${JSON.stringify(box)})?.contains(document.activeElement)`,
  );
  await edit?.();
  // The opener behind the backdrop, pressed again: no second copy, the focus goes back in.
  await app.run("document.querySelector(arguments[0]).focus()", opener);
  await app.keys(ENTER);
  assert.equal(await app.count(box), 1, `${name}: the opener opens no second copy`);
  assert.equal(await focusInside(box), true, `${name}: the focus is back in the dialog`);
  await app.click(ok);
  await app.waitFor(`return !document.querySelector(${JSON.stringify(box)})`);
  if (kept) assert.deepEqual(await app.run(kept), want, `${name}: the edit survives`);
  assert.equal(
    await isFocused(opener),
    true,
    `${name}: the focus is back on the opener, not ${await focused()}`,
  );
  await done?.();
}

const weaponPage = () => showList("costume-weapon", "weaponRows", [weapon()]);
const etcPage = () => showList("costume-etc", "etcRows", [etcItem()]);
const inSettings = async () => {
  await showList("headgears", "headgearRows", []);
  await app.click("#btnSettings");
  await app.waitFor("return !!document.querySelector('.modal-settings-compact')");
};

const CASES = [
  {
    name: "Weapon Options",
    open: weaponPage,
    opener: "[data-weapon-options='0']",
    box: ".modal-weapon-options",
    first: "#modalWeaponOptType .custom-select-trigger",
    edit: () => app.type("#modalWeaponOptWeight", "12", { commit: false }),
    ok: "#modalWeaponOptOk",
    kept: `${row("weaponRows")}.weight`,
    want: "12",
  },
  {
    name: "Equippable Jobs",
    open: weaponPage,
    opener: "[data-weapon-jobs='0']",
    box: ".modal-weapon-jobs",
    first: "#modalWeaponJobsSearch",
    edit: () => app.click("input[data-job='Acolyte']"),
    ok: "#modalWeaponJobsOk",
    kept: `${row("weaponRows")}.jobs`,
    want: "Acolyte",
  },
  {
    name: "Item Flags",
    open: etcPage,
    opener: "[data-etc-flags='0']",
    box: ".modal-weapon-jobs",
    first: "input[data-flag='BuyingStore']",
    edit: () => app.click("input[data-flag='UniqueId']"),
    ok: "#modalEtcFlagsOk",
    kept: `${row("etcRows")}.flags`,
    want: "UniqueId",
  },
  {
    name: "Trade Restrictions",
    open: etcPage,
    opener: "[data-etc-trade='0']",
    box: ".modal-weapon-jobs",
    first: "#modalEtcTradeList input",
    edit: () => app.click("input[data-trade='NoDrop']"),
    ok: "#modalEtcTradeOk",
    kept: `${row("etcRows")}.trade`,
    want: "NoDrop",
  },
  {
    name: "Settings",
    open: () => showList("headgears", "headgearRows", [], "s.skipSuccessModal = false;"),
    opener: "#btnSettings",
    box: ".modal-settings-compact",
    first: "#modalSettingsResolution",
    edit: () => app.click("#toggleSkipModal"),
    ok: "#modalSettingsOk",
    kept: "return __tovikTest.AppState.skipSuccessModal",
    want: true,
  },
  {
    name: "Tutorial",
    open: () => showList("headgears", "headgearRows", []),
    opener: "#btnHelp",
    box: ".modal-tutorial",
    first: "#modalTutorialClose",
    ok: "#modalTutorialClose",
  },
  {
    name: "Mob Defaults",
    open: inSettings,
    opener: "#btnOpenMobDefaults",
    box: ".smd-modal",
    first: "[data-md-key='level']",
    edit: () => app.type("[data-md-key='level']", "7", { commit: false }),
    ok: "#smdSave",
    kept: "return JSON.parse(localStorage.getItem('wendral-mob-defaults')).level",
    want: "7",
    after: async () => {
      await app.run("localStorage.removeItem('wendral-mob-defaults')");
      await app.keys(ESCAPE);
    },
  },
  {
    name: "the package item picker",
    open: async () => {
      await app.run(`const s = __tovikTest.AppState;
        s.packageEntries.splice(0, Infinity); s.selectedPackageEntry = null; s.selectedPackageGroup = null;
        s.currentPage = "item-package"; __tovikTest.renderApp();`);
      await app.click("#btnPkgAddEntry");
      await app.click("#btnPkgAddGroup");
      await app.click("tr[data-pkg-group='0'] .pkg-gid-badge");
    },
    opener: "#btnPkgAddItem",
    box: ".modal-pkg-search",
    first: "#pkgSearchInput",
    edit: () => app.type("#pkgSearchInput", "Key_Jellopy", { commit: false }),
    ok: "#btnPkgManualAdd",
    kept: `const s = __tovikTest.AppState;
      return s.packageEntries[s.selectedPackageEntry].groups[s.selectedPackageGroup].items.map((i) => i.aegis_name)`,
    want: ["Key_Jellopy"],
  },
  {
    name: "the shop item picker",
    open: async () => {
      await app.run(`const s = __tovikTest.AppState;
        s.shops.splice(0, Infinity); s.selectedShop = null; s.currentPage = "add-shop-npc"; __tovikTest.renderApp();`);
      await app.click("#btnShopCreate");
    },
    opener: "#btnShopAddItem",
    box: ".modal-shop-search",
    first: "#shopSearchInput",
    edit: () => app.type("#shopManualAegis", "Key_Jellopy", { commit: false }),
    ok: "#btnShopManualAdd",
    kept: "const s = __tovikTest.AppState; return s.shops[s.selectedShop].items.map((i) => i.aegisName)",
    want: ["Key_Jellopy"],
  },
];

test("every dialog takes the focus, keeps Tab inside, closes on Escape, gives the focus back and opens once", async () => {
  for (const round of CASES) {
    await app.closeOverlays();
    await keyboardRound(round);
  }
});

// Generate on a list with one refused value: the dialog that edits it opens with that field
// focused; its opener in the list keeps the focus once the dialog closes.
async function refusedLeads({ name, open, folder, generate, box, field, opener }) {
  fs.rmSync(generatedDir(app, folder), { recursive: true, force: true });
  await open();
  await app.click(generate);
  // An id question on the way (ids the client's sprites hold) is answered Generate Anyway.
  for (;;) {
    const reached = await app
      .waitFor(
        `if (document.querySelector(arguments[0])?.contains(document.activeElement)) return "dialog";
         return document.querySelector(".modal-confirm [data-modal-button='1']") ? "question" : null;`,
        { args: [box], timeoutMs: 30000 },
      )
      .catch(async (error) => {
        throw new Error(`${name}: ${error.message}; the status says ${await status(app)}`);
      });
    if (reached === "dialog") break;
    await app.click(".modal-confirm [data-modal-button='1']");
  }
  assert.equal(await isFocused(field), true, `${name}: the focus is on ${field}, not ${await focused()}`);
  await app.keys(ESCAPE);
  await app.waitFor(`return !document.querySelector(${JSON.stringify(box)})`);
  assert.equal(await isFocused(opener), true, `${name}: back on the row's opener, not ${await focused()}`);
}

// One monster of the page's own defaults, then `changes`.
async function mobPage(changes) {
  await app.run(`const s = __tovikTest.AppState;
    s.mobRemoveWithoutConfirm = false; s.skipSuccessModal = true; s.currentPage = "add-mob";
    s.mobIdStart = 4000; s.mobAppend = false; s.mobWritten = {}; s.mobRows.splice(0, Infinity);
    __tovikTest.renderApp();`);
  await app.click("#btnMobAdd");
  await app.run(
    `Object.assign(__tovikTest.AppState.mobRows[0], { sprite_name: "Key_Poring", mob_name: "Key Poring" }, arguments[0]);
     __tovikTest.renderApp();`,
    changes,
  );
}

test("a refused value edited in a dialog opens that dialog on its field, on every page that has one", async () => {
  const cases = [
    {
      name: "a weapon's weight",
      open: () =>
        showList("costume-weapon", "weaponRows", [weapon({ weight: "abc" })], "s.weaponWritten = {};"),
      folder: "weapon",
      generate: "#btnWeaponGenerate",
      box: ".modal-weapon-options",
      field: "#modalWeaponOptWeight",
      opener: "[data-weapon-options='0']",
    },
    {
      name: "a weapon's attack",
      open: () =>
        showList("costume-weapon", "weaponRows", [weapon({ attack: "x" })], "s.weaponWritten = {};"),
      folder: "weapon",
      generate: "#btnWeaponGenerate",
      box: ".modal-weapon-options",
      field: "#modalWeaponOptAttack",
      opener: "[data-weapon-options='0']",
    },
    {
      name: "an etc item's flag",
      open: () => showList("costume-etc", "etcRows", [etcItem({ flags: "Sparkly" })], "s.etcWritten = {};"),
      folder: "etc",
      generate: "#btnEtcGenerate",
      box: ".modal-weapon-jobs",
      field: "input[data-flag='Sparkly']",
      opener: "[data-etc-flags='0']",
    },
    {
      name: "an etc item's trade restriction",
      open: () => showList("costume-etc", "etcRows", [etcItem({ trade: "Sparkly" })], "s.etcWritten = {};"),
      folder: "etc",
      generate: "#btnEtcGenerate",
      box: ".modal-weapon-jobs",
      field: "#modalEtcTradeList input",
      opener: "[data-etc-trade='0']",
    },
    {
      name: "a monster's AI",
      open: () => mobPage({ ai: "14" }),
      folder: "mob",
      generate: "#btnMobGenerate",
      box: ".mob-info-dialog",
      field: "input[data-stat-key='ai']",
      opener: "[data-mob-preview='0']",
    },
    {
      name: "a monster's number the page refuses before sending",
      open: () => mobPage({ hp: "-5" }),
      folder: "mob",
      generate: "#btnMobGenerate",
      box: ".mob-info-dialog",
      field: "input[data-stat-key='hp']",
      opener: "[data-mob-preview='0']",
    },
  ];
  for (const round of cases) {
    await app.closeOverlays();
    await refusedLeads(round);
  }
});

test("a line of the refusal list leads to the dialog of its row's refused value", async () => {
  fs.rmSync(generatedDir(app, "weapon"), { recursive: true, force: true });
  await showList(
    "costume-weapon",
    "weaponRows",
    [weapon({ weight: "abc" }), weapon({ sprite_name: "Key_Sword", attack: "x" })],
    "s.weaponWritten = {};",
  );
  await app.click("#btnWeaponGenerate");
  await app.waitFor("return document.querySelectorAll('#refusal-dialog .refusal-row').length === 2", {
    timeoutMs: 30000,
  });
  await app.click("#refusal-dialog [data-refusal-row='1']");
  await app.waitFor(
    "return document.querySelector('.modal-weapon-options')?.contains(document.activeElement)",
  );
  assert.equal(await isFocused("#modalWeaponOptAttack"), true, `the focus is on ${await focused()}`);
  // The dialog lies above the refusal list, which the click raised.
  assert.equal(
    await app.run(`const box = document.querySelector(".modal-weapon-options").getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + 5, box.top + 5);
      return !!hit?.closest(".modal-weapon-options");`),
    true,
  );
  await app.keys(ESCAPE);
  await app.waitFor("return !document.querySelector('.modal-weapon-options')");
  assert.equal(await isFocused("[data-weapon-options='1']"), true, `back on ${await focused()}`);
  await app.click("#modalRefusalClose");
});
