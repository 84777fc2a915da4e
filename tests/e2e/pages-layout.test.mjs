// What the item pages show in the real window: column heads and long values that fit their
// cells, dialogs whose controls are all in sight, the New List button ids, the theme's button
// colours on every page, the Tutorial's layout and texts.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-layout.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { windowSizes } from "../../frontend/src/core/settings.js";
import { openApp } from "./app-session.mjs";
import { bmpFixtures, commitCell, generatedDir, readItemEntries, waitForSuccess } from "./items-support.mjs";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

// One picked BMP imported through a page's import button.
async function importOne(button, name, noun) {
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), [name]));
  await app.click(button);
  await waitForSuccess(app, `Import complete. Added 1 ${noun}.`);
}

// The elements under `selector` whose text is wider than their box, as "text (needed > shown)".
const cut = (selector) =>
  app.run(
    `return [...document.querySelectorAll(arguments[0])]
       .filter((e) => e.scrollWidth > e.clientWidth)
       .map((e) => (e.value ?? e.textContent).trim() + " (" + e.scrollWidth + " > " + e.clientWidth + ")");`,
    selector,
  );

test("column heads and the longest values the cells take are not cut", async () => {
  for (const page of [
    "headgears",
    "costume-weapon",
    "costume-garment",
    "costume-etc",
    "add-mob",
    "add-npc",
  ]) {
    await app.click(`[data-page='${page}']`);
    assert.deepEqual(await cut(".item-grid thead th"), [], page);
  }
  await app.click("[data-page='costume-etc']");
  await importOne("#btnEtcImport", "Big_Gem", "item");
  await commitCell(app, "input[data-etc-col='buy'][data-etc-row='0']", "999999");
  await commitCell(app, "input[data-etc-col='sell'][data-etc-row='0']", "499999");
  await commitCell(app, "input[data-etc-col='weight'][data-etc-row='0']", "99999");
  assert.deepEqual(await cut(".item-grid-etc tbody input"), []);

  await app.click("[data-page='item-package']");
  await app.click("#btnPkgAddEntry");
  await commitCell(app, "input[data-pkg-entry-id='0']", "999999");
  assert.deepEqual(await cut(".pkg-entry-grid thead th, input[data-pkg-entry-id]"), []);
});

// Every size the Settings offer, the smallest first: each grid with a row in it keeps its heads
// whole (the headgear grid's column widths once reached the package and shop grids too).
test("the heads of the grids with rows are not cut at any window size", async () => {
  await app.run(
    `const t = __tovikTest.AppState;
     t.headgearRows = [{ sprite_name: "Hat_0", display_name: "Hat 0", position: "U", slot: "0" }];
     t.weaponRows = [{ sprite_name: "Axe_0", display_name: "Axe 0" }];`,
  );
  await app.click("[data-page='item-package']");
  if (!(await app.exists("input[data-pkg-entry-id='0']"))) await app.click("#btnPkgAddEntry");
  for (const { width, height } of windowSizes) {
    await app.setWindowSize(width, height);
    for (const page of ["headgears", "costume-weapon", "item-package"]) {
      await app.click(`[data-page='${page}']`);
      assert.deepEqual(await cut(".item-grid thead th"), [], `${page} at ${width} x ${height}`);
    }
  }
});

test("the New List questions and their import questions carry each page's button ids", async () => {
  const pages = [
    ["headgears", "btnNewList", "modalNewList", "modalImport"],
    ["costume-weapon", "btnWeaponNewList", "modalWeaponNewList", "modalWeaponImport"],
    ["costume-garment", "btnGarmentNewList", "modalGarmentNew", "modalGarmentImport"],
    ["costume-etc", "btnEtcNewList", "modalEtcNew", "modalEtcImport"],
  ];
  const texts = (ids) =>
    app.run("return arguments[0].map((id) => document.getElementById(id)?.textContent)", ids);
  for (const [page, button, list, importing] of pages) {
    await app.click(`[data-page='${page}']`);
    await app.click(`#${button}`);
    assert.deepEqual(await texts([list + "Cancel", list + "Ok"]), ["Cancel", "Start New"], page);
    await app.click(`#${list}Cancel`);
    await app.click(`#${button}`);
    await app.click(`#${list}Ok`);
    await app.waitFor(`return !!document.getElementById("${importing}No")`);
    assert.deepEqual(await texts([importing + "No", importing + "Yes"]), ["No", "Yes, Import"], page);
    await app.click(`#${importing}No`);
    await app.closeOverlays();
  }
});

test("Load from GRF is blue on every page and success buttons keep the theme's green", async () => {
  const colour = (selector) =>
    app.run("return getComputedStyle(document.querySelector(arguments[0])).color", selector);
  for (const [page, button] of [
    ["costume-garment", "#btnGarmentFromGrf"],
    ["add-mob", "#btnMobFromGrf"],
    ["add-npc", "#btnNpcFromGrf"],
  ]) {
    await app.click(`[data-page='${page}']`);
    assert.equal(await colour(button), "rgb(99, 179, 237)", page);
    assert.equal(
      await app.run("return getComputedStyle(document.querySelector(arguments[0])).borderTopColor", button),
      "rgba(99, 179, 237, 0.35)",
      page,
    );
  }
  const [button, theme] = await app.run(
    `const b = document.createElement("button"); b.className = "btn btn-success";
     const probe = document.createElement("div"); probe.style.color = "var(--success-green)";
     document.body.append(b, probe);
     const pair = [getComputedStyle(b).backgroundColor, getComputedStyle(probe).color];
     b.remove(); probe.remove(); return pair;`,
  );
  assert.equal(button, theme, "the etc dialog's green stays in the etc dialog");
});

test("the etc Item Flags dialog offers only flags the generator writes", async () => {
  await app.click("[data-page='costume-etc']");
  await importOne("#btnEtcImport", "Flag_Gem", "item");
  await app.click("[data-etc-flags='0']");
  const offered = await app.run(
    "return [...document.querySelectorAll('#modalEtcFlagsList [data-flag]')].map((b) => b.dataset.flag)",
  );
  assert.equal(offered.includes("DropEffect"), false, "the generator refuses it as a flag");
  assert.ok(offered.includes("NoConsume"));
  await app.click("#modalEtcFlagsCancel");
});

test("the Weapon Options dialog shows every control without scrolling", async () => {
  await app.click("[data-page='costume-weapon']");
  await importOne("#btnWeaponImport", "Long_Axe", "weapon");
  await app.click("[data-weapon-options='0']");
  await app.waitFor("return !!document.getElementById('modalWeaponOptAttack')");
  await app.run(`for (const id of ["modalWeaponOptSlot", "modalWeaponOptAttack", "modalWeaponOptRange", "modalWeaponOptWeight"])
      document.getElementById(id).value = "99999";`);
  const layout = await app.run(`const box = document.querySelector(".modal-weapon-options");
    const frame = box.getBoundingClientRect();
    const outside = ["modalWeaponOptType", "modalWeaponOptLevel", "modalWeaponOptSlot", "modalWeaponOptAttack",
      "modalWeaponOptRange", "modalWeaponOptWeight", "modalWeaponOptCostume", "modalWeaponOptOk"]
      .map((id) => [id, document.getElementById(id).closest(".toggle-row, .modal-field, .btn").getBoundingClientRect()])
      .filter(([, r]) => r.top < frame.top || r.bottom > frame.bottom || r.left < frame.left || r.right > frame.right || r.bottom > window.innerHeight)
      .map(([id]) => id);
    const cutInputs = [...box.querySelectorAll(".modal-input")].filter((e) => e.scrollWidth > e.clientWidth).map((e) => e.id);
    const scrolls = box.scrollHeight > box.clientHeight || box.scrollWidth > box.clientWidth;
    return { scrolls, outside, cutInputs };`);
  assert.deepEqual(layout, { scrolls: false, outside: [], cutInputs: [] });
  await app.click("#modalWeaponOptCancel");
});

test("the Tutorial's steps read as running text and say what the program does", async () => {
  await app.click("#btnHelp");
  await app.waitFor("return !!document.querySelector('.modal-tutorial li')");
  // A step laid out as running text needs about as many lines as its text is wide; a flex row
  // stacks each piece in a narrow column of its own.
  const broken = await app.run(`return [...document.querySelectorAll(".tutorial-steps li")].filter((li) => {
      let width = 0;
      const walker = document.createTreeWalker(li, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const range = document.createRange(); range.selectNodeContents(node);
        for (const r of range.getClientRects()) width += r.width;
      }
      const inner = li.clientWidth - parseFloat(getComputedStyle(li).paddingLeft);
      const lines = Math.round(li.clientHeight / parseFloat(getComputedStyle(li).lineHeight));
      const cutName = [...li.querySelectorAll("code")].some((c) => c.scrollWidth > c.clientWidth + 1);
      return lines > Math.ceil(width / inner) + 1 || cutName;
    }).map((li) => li.textContent.slice(0, 40));`);
  assert.deepEqual(broken, []);
  await app.screenshot("tutorial");
  const text = await app.text(".tutorial-content");
  assert.match(text, /Armor \(1–2\)/);
  assert.match(text, /data\/sprite\/로브/);
  assert.equal(text.includes("·Îºê"), false);
  assert.match(text, /the etc page writes its files anew/);
  await app.click("#modalTutorialClose");
});

test("cells say what they change or what Generate refuses; position letters read in any order", async () => {
  await app.click("[data-page='headgears']");
  await importOne("#btnImport", "Lu_Hat", "item");
  const cell = (column) => `input[data-col='${column}'][data-row='0']`;
  const said = (column) =>
    app.run(
      "const i = document.querySelector(arguments[0]); return [i.value, i.classList.contains('cell-warning'), i.title, document.getElementById('status').textContent];",
      cell(column),
    );
  await commitCell(app, cell("position"), "ux");
  const refused = 'Position "ux": use only the letters U, M and L (upper, middle, lower headgear).';
  assert.deepEqual(await said("position"), ["ux", true, refused, refused]);
  await commitCell(app, cell("position"), "lu");
  assert.deepEqual((await said("position")).slice(0, 3), ["UL", false, ""]);
  await commitCell(app, cell("slot"), "9");
  assert.deepEqual(await said("slot"), [
    "4",
    true,
    "Slot 9 is outside 0-4: set to 4.",
    "Slot 9 is outside 0-4: set to 4.",
  ]);
  await commitCell(app, cell("armor"), "3");
  const armour = "Armor 3: Generate refuses levels above 2, the highest rAthena knows.";
  assert.deepEqual(await said("armor"), ["3", true, armour, armour]);
  await commitCell(app, cell("armor"), "2");

  await app.click("#btnGenerate");
  await waitForSuccess(app, "Generating Success.");
  const [entry] = readItemEntries(path.join(generatedDir(app, "headgear"), "item_db_equip.yml"));
  assert.deepEqual(
    [entry.Locations, entry.Slots, entry.ArmorLevel],
    [{ Head_Top: true, Head_Low: true }, 4, 2],
  );
});
