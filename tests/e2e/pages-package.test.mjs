// The item catalogue and the item package page in the real window: databases picked through the
// scripted dialog (the corpus rAthena files), rAthena's databases fetched by the page from a
// loopback HTTPS server, the picker, and generate_package's files read back.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-package.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import yaml from "js-yaml";

import { corpusRathenaOrSkip, MARKUP, openWithLoopback } from "./catalogue-loopback.mjs";

const rathena = corpusRathenaOrSkip();

const DB = "/rathena/rathena/master/db/";
// What the raw-file host answers; the cases change it between loads.
let renewal = "missing-etc";
const crafted = (items) =>
  "Header:\n  Type: ITEM_DB\n  Version: 3\n\nBody:\n" +
  items
    .map(
      ({ id, aegis, name }) =>
        `  - Id: ${id}\n    AegisName: ${JSON.stringify(aegis)}\n` +
        (name ? `    Name: ${JSON.stringify(name)}\n` : ""),
    )
    .join("");

const { app, server, status } = await openWithLoopback((url) => {
  if (url.startsWith(DB + "pre-re/")) {
    const file = path.join(rathena, "pre-re", path.basename(url));
    return fs.existsSync(file) ? { body: fs.readFileSync(file) } : null;
  }
  if (url.startsWith(DB + "re/")) {
    if (renewal === "missing-etc")
      return url.endsWith("item_db_equip.yml") ? { body: crafted([{ id: 1, aegis: "A" }]) } : null;
    if (url.endsWith("item_db_equip.yml"))
      return { body: crafted([{ id: 990001, aegis: "Crafted_Box", name: MARKUP }]) };
    return { body: crafted([]) };
  }
  return null;
});
const waitStatus = (pattern, timeoutMs = 30000) =>
  app.waitFor(
    `const t = document.getElementById("status")?.textContent ?? ""; return new RegExp(arguments[0]).test(t) && t;`,
    {
      args: [pattern],
      timeoutMs,
    },
  );
const catalogueNames = () =>
  app.run(
    "return [...document.querySelectorAll('#pkgDbTabs .pkg-db-tab')].map((t) => t.title || t.textContent)",
  );

test("entries, groups and the picker's catalogue loads", async () => {
  await app.click("[data-page='item-package']");
  await app.click("#btnPkgAddEntry");
  await app.click("#btnPkgAddEntry");
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('[data-pkg-entry-id]')].map((i) => i.value)"),
    ["101060", "101061"],
  );
  assert.equal(await app.text(".pkg-col-entries .item-count"), "2 entries");
  await app.click("tr[data-pkg-entry='0'] .pkg-badge");
  await app.type("[data-pkg-entry-aegis='0']", "  Select_Box_A ");
  await app.type("[data-pkg-entry-sprite='0']", "¼±¹°»óÀÚ_2");
  await app.click("#btnPkgAddGroup");
  await app.click("#btnPkgAddGroup");
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.pkg-gid-badge')].map((b) => b.textContent)"),
    ["0", "1"],
  );
  await app.type("[data-pkg-group-name='0']", "Potions");
  assert.equal(await app.text(".pkg-col-groups .pkg-header-sub"), "— Select_Box_A");

  // An empty catalogue: the hint and no tabs; typing shows no match.
  await app.click("tr[data-pkg-group='0'] .pkg-gid-badge");
  await app.click("#btnPkgAddItem");
  assert.match(
    await app.text("#pkgSearchResults"),
    /No item_db\.yml loaded\. Click "\+ Load DB" above to load a file\./,
  );
  assert.equal(await app.exists("#pkgDbTabs"), false);
  await app.type("#pkgSearchInput", "a", { commit: false });
  assert.equal(await app.text("#pkgSearchResults"), "No matches found.");

  // Two picked files, one without items: one catalogue file, both counted.
  await app.queuePicks([
    path.join(rathena, "re", "item_db_usable.yml"),
    path.join(rathena, "re", "item_db.yml"),
  ]);
  await app.click("#btnPkgLoadDbModal");
  const loaded = await waitStatus("^Loaded \\d+ items from 2 files$");
  assert.ok(Number(loaded.split(" ")[1]) > 6000, loaded);
  await app.waitFor("return document.querySelector('#pkgDbTabs')");
  assert.deepEqual(await catalogueNames(), ["All (" + loaded.split(" ")[1] + ")", "item_db_usable.yml"]);

  // rAthena Pre-Renewal from the loopback host: three more files after the user's.
  await app.click("input[name='pkgRathernaMode'][value='pre']");
  await app.click("#btnPkgLoadRathernaModal");
  await waitStatus("^Loaded \\d+ items from rAthena Pre-Renewal$", 60000);
  await app.waitFor("return document.querySelectorAll('#pkgDbTabs .pkg-db-tab').length === 5");
  assert.deepEqual((await catalogueNames()).slice(1), [
    "item_db_usable.yml",
    "rAthena Pre-Renewal (equip)",
    "rAthena Pre-Renewal (etc)",
    "rAthena Pre-Renewal (usable)",
  ]);

  // A 404 on the etc file: the whole load is refused, nothing is added.
  await app.click("input[name='pkgRathernaMode'][value='re']");
  await app.click("#btnPkgLoadRathernaModal");
  assert.equal(
    await waitStatus("^Error loading rAthena"),
    "Error loading rAthena: Error: Failed to fetch item_db_etc.yml: 404",
  );
  await app.waitFor("return document.querySelector('#pkgSearchInput')");
  assert.equal(await app.count("#pkgDbTabs .pkg-db-tab"), 5);

  // Catalogue names are text: markup in them is shown, never built.
  renewal = "crafted";
  await app.click("input[name='pkgRathernaMode'][value='re']");
  await app.click("#btnPkgLoadRathernaModal");
  await waitStatus("^Loaded 1 items from rAthena Renewal$");
  await app.waitFor("return document.querySelectorAll('#pkgDbTabs .pkg-db-tab').length === 6");
  await app.type("#pkgSearchInput", "990001", { commit: false });
  assert.equal(await app.text("#pkgSearchResults .pkg-search-name"), MARKUP);
  assert.equal(await app.exists("#injected"), false);
  assert.ok(server.requests.some((u) => u.endsWith("/re/item_db_usable.yml")));
});

test("search, sort and the 200-row cap", async () => {
  await app.type("#pkgSearchInput", "", { commit: false });
  assert.equal(await app.count("#pkgSearchResults .pkg-search-row"), 200);
  await app.click(".pkg-sort-btn[data-sort='id-desc']");
  const ids = await app.run(
    "return [...document.querySelectorAll('.pkg-search-id')].map((s) => Number(s.textContent))",
  );
  assert.deepEqual(
    ids,
    [...ids].sort((a, b) => b - a),
  );
  assert.equal(await app.count(".pkg-sort-btn.active"), 1);
  await app.type("#pkgSearchInput", "red_potion", { commit: false });
  const aegis = await app.run(
    "return [...document.querySelectorAll('.pkg-search-aegis')].map((s) => s.textContent)",
  );
  assert.ok(aegis.includes("Red_Potion"), aegis.join());
  await app.click(".pkg-db-tab[data-db-tab='0']");
  assert.equal(await app.value("#pkgSearchInput"), "red_potion", "a tab keeps the search text");
});

test("adding items, their fields, and Generate", async () => {
  await app.run(
    `[...document.querySelectorAll('.pkg-search-row')].find((r) => r.dataset.aegis === 'Red_Potion').click()`,
  );
  assert.equal(await app.exists(".modal-pkg-search"), false, "a pick closes the picker");
  await app.click("#btnPkgAddItem");
  await app.type("#pkgSearchInput", "My_Blade", { commit: false });
  await app.run(
    "const t = document.getElementById('pkgManualType'); t.value = 'Weapon'; t.dispatchEvent(new Event('change'))",
  );
  await app.click("#btnPkgManualAdd");
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.pkg-item-aegis')].map((s) => s.textContent)"),
    ["Red_Potion", "My_Blade"],
  );
  assert.deepEqual(
    await app.run("return [...document.querySelectorAll('.pkg-item-type-tag')].map((s) => s.className)"),
    ["pkg-item-type-tag pkg-type-healing", "pkg-item-type-tag pkg-type-weapon"],
  );
  assert.equal(await app.exists("[data-pkg-item-ref='0']"), false, "a potion has no refine level");
  await app.type("[data-pkg-item-amt='0']", "0");
  await app.type("[data-pkg-item-ref='1']", "7");
  await app.type("[data-pkg-item-rent='1']", "24");

  // The same box id twice is refused, naming it.
  await app.type("[data-pkg-entry-id='1']", "101060");
  await app.click("#btnPkgGenerate");
  assert.equal(await status(), "Two package entries have the box id 101060: give each box its own id.");
  await app.type("[data-pkg-entry-id='1']", "101061");
  // A box without an AegisName is refused before any question.
  await app.click("#btnPkgGenerate");
  assert.equal(
    await status(),
    "package row 2: the AegisName is empty, and rAthena drops an entry without one",
  );
  assert.equal(await app.exists(".modal-confirm"), false);
  await app.type("[data-pkg-entry-aegis='1']", "Select_Box_B");
  // The default box ids are items of a loaded database: asked first, Cancel sends nothing.
  const folder = path.join(app.resourceDir, "generated", "package");
  const idQuestion = () => app.waitFor("return document.querySelector('.modal-confirm p')?.textContent");
  const answer = (yes) => app.click(`.modal-confirm [data-modal-button='${yes ? 1 : 0}']`);
  await app.click("#btnPkgGenerate");
  assert.equal(
    await idQuestion(),
    "Item id 101060 is already item_db_usable.yml's Select_Example1. Generate anyway?",
  );
  await answer(false);
  assert.equal(fs.existsSync(folder), false);
  // The back end's refusal reaches the status line; nothing is written.
  await app.type("[data-pkg-entry-id='1']", "2000001");
  await app.click("#btnPkgGenerate");
  await answer(true);
  assert.match(await waitStatus("^Error: "), /package row 2/);
  assert.equal(fs.existsSync(folder), false);
  await app.type("[data-pkg-entry-id='1']", "101061");
  await app.click("#btnPkgGenerate");
  await answer(true);
  await waitStatus("^Package files generated successfully!$");
  await app.waitFor("return document.getElementById('modalSuccessOk')");
  await app.click("#modalSuccessOk");

  const packages = yaml.load(fs.readFileSync(path.join(folder, "item_packages.yml"), "utf8"));
  assert.deepEqual(packages.Body, [
    {
      Item: "Select_Box_A",
      Groups: [
        {
          Group: 0,
          Items: [
            { Item: "Red_Potion", Amount: 1 },
            { Item: "My_Blade", Amount: 1, Refine: 7, RentalHours: 24 },
          ],
        },
        { Group: 1, Items: null },
      ],
    },
    { Item: "Select_Box_B", Groups: null },
  ]);
  const itemDb = fs.readFileSync(path.join(folder, "item_db.yml"), "utf8");
  assert.match(itemDb, /Id: 101060\b/);
  assert.match(itemDb, /Id: 101061\b/);
  // The sprite name is the box's resource name (written as its bytes or as the text typed).
  const itemInfo = fs.readFileSync(path.join(folder, "iteminfo.lua"));
  assert.ok(
    ["latin1", "utf8"].some((coding) => itemInfo.toString(coding).includes('ResourceName = "¼±¹°»óÀÚ_2"')),
  );

  // New List empties the entries; the catalogue stays.
  await app.click("#btnPkgNewList");
  assert.equal(await app.text(".pkg-col-entries .item-count"), "0 entries");
  await app.click("#btnPkgAddEntry");
  assert.equal(await app.value("[data-pkg-entry-id='0']"), "101060");
  await app.click("tr[data-pkg-entry='0'] .pkg-badge");
  await app.click("#btnPkgAddGroup");
  await app.click("#btnPkgAddItem");
  assert.equal(await app.count("#pkgDbTabs .pkg-db-tab"), 6);
  await app.screenshot("pages-package-picker");
  await app.closeOverlays();

  // The new list is another list: a rewrite that would drop the earlier boxes asks first, and
  // Cancel leaves every file as it was.
  await app.type("[data-pkg-entry-aegis='0']", "Select_Box_C");
  await app.click("#btnPkgGenerate");
  assert.match(await idQuestion(), /^Item id 101060 is already/);
  await answer(true);
  await app.waitFor("return !!document.getElementById('modalReplaceCancel')");
  assert.match(await app.text(".modal-confirm p"), /rows that are not in this list/);
  await app.click("#modalReplaceCancel");
  assert.equal(fs.readFileSync(path.join(folder, "item_db.yml"), "utf8"), itemDb);
});
