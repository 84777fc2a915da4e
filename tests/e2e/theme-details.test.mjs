// The theme's named details read from what the program shows: the editors' light preview card,
// the bonus box's condition labels, the success greens, the translucent accent fills, the narrow
// panes' scrollbars, and the hooks the list pages' markup carries.
//   TOVIK_BINARY_DIR=build node tests/e2e/theme-details.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { openApp, sleep } from "./app-session.mjs";
import { bmpFixtures, middleOf, setEditorText, waitForSuccess } from "./items-support.mjs";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(() => app.closeOverlays());

async function importOne(page, button, name, noun) {
  await app.click(`[data-page='${page}']`);
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), [name]));
  await app.click(button);
  await waitForSuccess(app, `Import complete. Added 1 ${noun}.`);
  await app.closeOverlays();
}

// The named properties of the first element under `selector`, as computed.
const styleOf = (selector, names, pseudo = null) =>
  app.run(
    `const e = document.querySelector(arguments[0]);
     if (!e) return null;
     const s = getComputedStyle(e, arguments[2]);
     return Object.fromEntries(arguments[1].map((n) => [n, s.getPropertyValue(n)]));`,
    selector,
    names,
    pseudo,
  );

// Moves the real pointer onto the element's middle.
// A fill that fades in over its transition, read once it has settled (or after 5 s): a loaded
// machine may draw the transition's frames late.
async function settledFill(selector, expected) {
  let fill;
  for (const end = Date.now() + 5000; Date.now() < end; await sleep(100)) {
    fill = (await styleOf(selector, ["background-color"]))["background-color"];
    if (fill === expected) break;
  }
  assert.equal(fill, expected, selector);
}

async function hover(selector) {
  const [x, y] = await middleOf(app, selector);
  await app.pointer([{ type: "pointerMove", x, y, origin: "viewport" }]);
}

test("the description editor's preview card is the light card, its condition labels green", async () => {
  await importOne("headgears", "#btnImport", "Sun_Cap", "item");
  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  assert.deepEqual(
    await styleOf("#modalDescPreview .iteminfo-preview", [
      "background-color",
      "border-top-color",
      "border-top-width",
      "border-top-left-radius",
    ]),
    {
      "background-color": "rgb(248, 249, 250)",
      "border-top-color": "rgb(222, 226, 230)",
      "border-top-width": "1px",
      "border-top-left-radius": "8px",
    },
  );
  assert.deepEqual(
    await styleOf("#modalDescPreview .iteminfo-preview-name", ["color", "font-size", "font-weight"]),
    { color: "rgb(33, 37, 41)", "font-size": "14px", "font-weight": "600" },
  );
  assert.deepEqual(
    await styleOf("#modalDescPreview .iteminfo-preview-desc", ["color", "font-size", "line-height"]),
    { color: "rgb(73, 80, 87)", "font-size": "12px", "line-height": "18px" },
  );
  const box = await app.run(`const e = document.querySelector("#modalDescPreview .iteminfo-preview-img");
    const s = getComputedStyle(e), r = e.getBoundingClientRect();
    return [r.width, r.height, s.backgroundColor, s.borderTopColor, s.borderTopLeftRadius];`);
  assert.deepEqual(box, [48, 64, "rgb(255, 255, 255)", "rgb(222, 226, 230)", "6px"]);

  await setEditorText(app, "modalScript", "if (getrefine() >= 7) bonus bStr,1;");
  assert.deepEqual(await styleOf("#modalBonusPreview .script-bonus-class-label", ["color", "font-weight"]), {
    color: "rgb(0, 153, 0)",
    "font-weight": "600",
  });

  // A form taller than its pane scrolls with the narrow panes' 4 px bar.
  const bar = await app.run(`const f = document.querySelector(".modal-col-form");
    f.style.maxHeight = "80px";
    const width = f.offsetWidth - f.clientWidth - f.clientLeft * 2;
    f.style.maxHeight = "";
    return width;`);
  assert.equal(bar, 4);
  const listBar = await app.run(`const l = document.querySelector(".item-list-body");
    const filler = document.createElement("div"); filler.style.height = "5000px";
    l.append(filler); const width = l.offsetWidth - l.clientWidth - l.clientLeft * 2; filler.remove();
    return width;`);
  assert.equal(listBar, 6, "the lists keep their 6 px bar");
});

test("the success greens, the option hover and the ticked GM command fill", async () => {
  const green = "rgb(34, 197, 94)";
  await importOne("costume-weapon", "#btnWeaponImport", "Green_Axe", "weapon");
  await app.click("[data-weapon-jobs='0']");
  await app.click("#modalWeaponJobsOk");
  await app.click("[data-weapon-options='0']");
  await app.click("#modalWeaponOptOk");
  assert.equal(await app.text("tr[data-weapon-idx='0'] .col-status"), "Complete");
  assert.equal((await styleOf("tr[data-weapon-idx='0'] .col-status", ["color"])).color, green);
  await hover("[data-weapon-jobs='0']");
  await settledFill("[data-weapon-jobs='0']", "rgba(234, 179, 8, 0.2)");

  await importOne("costume-etc", "#btnEtcImport", "Green_Gem", "item");
  await hover("[data-etc-flags='0']");
  await settledFill("[data-etc-flags='0']", "rgba(234, 179, 8, 0.2)");
  await app.click("[data-etc-flags='0']");
  assert.deepEqual(await styleOf("#modalEtcFlagsAdd", ["background-color", "border-top-color"]), {
    "background-color": green,
    "border-top-color": green,
  });
  await app.click("#modalEtcFlagsCancel");

  await app.click("[data-page='add-gm-commands']");
  await app.click('.gm-cmd-item:has([data-gm-cmd="me"])');
  await app.pointer([{ type: "pointerMove", x: 1, y: 1, origin: "viewport" }]);
  await settledFill('.gm-cmd-item:has([data-gm-cmd="me"])', "rgba(234, 179, 8, 0.07)");
});

test("the list body, the item rows and the monster thumbnails carry their hooks", async () => {
  // A garment row without sprites, as a garment import of a lone SPR leaves one.
  await app.run(`__tovikTest.AppState.garmentRows.push({ sprite_name: "Hook_Cape", display_name: "Hook Cape",
    slot: "0", defense: "0", weight: "0", refineable: "1" });`);
  for (const [page, button, name, noun, hook] of [
    ["costume-weapon", "#btnWeaponImport", "Hook_Axe", "weapon", "weapon"],
    ["costume-garment", null, null, null, "garment"],
    ["costume-etc", "#btnEtcImport", "Hook_Gem", "item", "etc"],
  ]) {
    if (button) await importOne(page, button, name, noun);
    else await app.click(`[data-page='${page}']`);
    assert.equal(await app.count(".grp-items .item-list-body table.item-grid"), 1, page);
    const pages = await app.run(
      "return [...document.querySelectorAll('.item-grid tbody tr[data-idx]')].map((tr) => tr.dataset.page)",
    );
    assert.ok(pages.length > 0, page);
    assert.deepEqual(new Set(pages), new Set([hook]), page);
  }
  await app.click("[data-page='headgears']");
  assert.equal(await app.count(".grp-items .item-list-body"), 1);
});
