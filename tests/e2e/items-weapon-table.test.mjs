// The client's weapontable.lub in the weapon folder, in the real window: the first Generate of a
// window (a list of its own) asks before a rewrite drops the client's rows, Add to them keeps
// them, and the same weapon generated again after a restart stands once.
//   TOVIK_BINARY_DIR=build node tests/e2e/items-weapon-table.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp } from "./app-session.mjs";
import {
  bmpFixtures,
  corpus,
  generatedDir,
  luaPrints,
  questionText,
  skipUnlessCorpus,
  waitForSuccess,
} from "./items-support.mjs";

skipUnlessCorpus("client tables", ["lua5.1"]);

const asked = [
  "1 file holds rows that are not in this list.",
  "weapontable.lub: 277 rows",
  "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
].join("\n");

// What Lua 5.1 prints for the counts of the client's tables.
const counts = (app, folder) =>
  luaPrints(
    app,
    folder,
    ["weapontable.lub"],
    "print(count(Weapon_IDs), count(WeaponNameTable), count(Expansion_Weapon_IDs), #BowTypeList)\n",
  ).trim();

// One window: the weapon page imports `names` and generates; the question is answered Add to them.
async function generateAdding(app, names) {
  await app.closeOverlays();
  await app.click("[data-page='costume-weapon']");
  await app.queuePicks(bmpFixtures(path.join(app.home, "fixtures"), names));
  await app.click("#btnWeaponImport");
  await waitForSuccess(app, `Import complete. Added ${names.length} weapon${names.length > 1 ? "s" : ""}.`);
  await app.closeOverlays();
  await app.click("#btnWeaponGenerate");
  const text = await questionText(app);
  await app.click("#modalReplaceAdd");
  await waitForSuccess(app, "Weapon generation success.");
  await app.closeOverlays();
  return text;
}

let yesterday;
test("the first Generate asks, and Add to them keeps the client's rows", async () => {
  const app = await openApp();
  try {
    const folder = generatedDir(app, "weapon");
    fs.mkdirSync(folder, { recursive: true });
    fs.copyFileSync(path.join(corpus, "client", "weapontable.lub"), path.join(folder, "weapontable.lub"));
    assert.equal(counts(app, folder), "103\t102\t72\t6");
    assert.equal(await generateAdding(app, ["Inferno_Blade"]), asked);
    assert.equal(counts(app, folder), "104\t103\t73\t6");
    yesterday = path.join(app.home, "..", `weapon-yesterday-${process.pid}`);
    fs.cpSync(folder, yesterday, { recursive: true });
  } finally {
    await app.close();
  }
});

test("after a restart the same weapon again asks, and stands once", async () => {
  const app = await openApp();
  try {
    const folder = generatedDir(app, "weapon");
    fs.cpSync(yesterday, folder, { recursive: true });
    assert.equal(await generateAdding(app, ["Inferno_Blade", "Frost_Blade"]), asked);
    assert.equal(counts(app, folder), "105\t104\t74\t6");
    const table = fs.readFileSync(path.join(folder, "weapontable.lub"), "latin1");
    assert.equal(table.split("WEAPONTYPE_Wep_Inferno_Blade = ").length, 2);
  } finally {
    await app.close();
    if (yesterday) fs.rmSync(yesterday, { recursive: true, force: true });
  }
});
