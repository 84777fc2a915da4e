// Dialogs in the real window: Escape closes the topmost one as its cancel, and a success box
// stays up until it is dismissed.
//   TOVIK_BINARY_DIR=build node tests/e2e/dialogs.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, beforeEach, test } from "node:test";

import { openApp } from "./app-session.mjs";
import { bmpFixtures, waitForSuccess } from "./items-support.mjs";

const ESCAPE = "\uE00C";
const ENTER = "\uE007";

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());
beforeEach(async () => {
  await app.closeOverlays();
  await app.run(`const s = __tovikTest.AppState;
    s.removeWithoutConfirm = false; s.skipSuccessModal = false;
    s.currentPage = "headgears"; s.headgearItemIdStart = 40068;
    s.headgearRows.splice(0, Infinity, { sprite_name: "Kept_Hat", display_name: "Kept Hat", position: "U",
      slot: "0", defense: "0", weight: "0", armor_level: "1", refineable: "0" });
    s.headgearDescriptions.clear();
    __tovikTest.renderApp();`);
});

const dialogs = () => app.count(".modal-overlay, [data-floating-modal], .grf-overlay");
const headgearState = () =>
  app.run("const s = __tovikTest.AppState; return [s.headgearRows.length, s.headgearItemIdStart];");

async function escapeCloses(open, shown) {
  await open();
  await app.waitFor(`return !!document.querySelector(${JSON.stringify(shown)})`);
  await app.keys(ESCAPE);
  await app.waitFor(`return !document.querySelector(${JSON.stringify(shown)})`);
}

test("Escape closes each dialog as its cancel, changing nothing", async () => {
  const cases = [
    ["the Remove question", () => app.click("[data-remove='0']"), ".modal-confirm"],
    ["the New List question", () => app.click("#btnNewList"), ".modal-confirm"],
    ["Settings", () => app.click("#btnSettings"), ".modal-settings-compact"],
    ["the Tutorial", () => app.click("#btnHelp"), ".modal-tutorial"],
  ];
  for (const [name, open, shown] of cases) {
    await escapeCloses(open, shown);
    assert.equal(await dialogs(), 0, name);
    assert.deepEqual(await headgearState(), [1, 40068], name);
  }

  // The import offer after Start New: Escape dismisses it without the "No" report.
  await app.click("#btnNewList");
  await app.click(".modal-confirm .btn-primary");
  await escapeCloses(async () => {}, ".modal-confirm");
  assert.equal(await app.exists(".modal-front"), false);
  assert.deepEqual(await headgearState(), [0, 40069]);
});

test("Escape closes only the topmost dialog; a floating editor only while it holds the focus", async () => {
  await app.click("#btnHelp");
  await app.run("__tovikTest.openModal({ title: 'Upper', buttons: [{ label: 'OK', value: true }] })");
  await app.keys(ESCAPE);
  assert.equal(await app.exists(".modal-tutorial"), true);
  assert.equal(await app.count(".modal-overlay"), 1);
  await app.keys(ESCAPE);
  assert.equal(await dialogs(), 0);

  await app.click("[data-desc='0']");
  await app.waitFor("return !!document.getElementById('modalDesc')");
  await app.run("document.activeElement?.blur(); document.querySelector('#itemIdStart').focus()");
  await app.keys(ESCAPE);
  assert.equal(await app.exists("#modalDesc"), true, "the page had the focus");
  await app.run("document.getElementById('modalDesc').focus()");
  await app.keys(ESCAPE);
  assert.equal(await app.exists("#modalDesc"), false);
});

test("a success box stays under the next click beside it and closes on OK, Enter or Escape", async () => {
  const fixtures = path.join(app.home, "fixtures");
  await app.queuePicks(bmpFixtures(fixtures, ["Double_Click_Hat"]));
  await app.click("#btnImport");
  await waitForSuccess(app, "Import complete. Added 1 item.");

  // The user clicks Generate twice: the second click lands on the box's backdrop.
  const [x, y] = await app.run(
    "const r = document.getElementById('btnGenerate').getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];",
  );
  await app.clickAt(x, y);
  await app.waitFor("return !!document.querySelector('.modal-front')");
  await app.clickAt(x, y);
  assert.equal(await app.exists(".modal-front #modalSuccessOk"), true);
  await app.keys(ESCAPE);
  assert.equal(await app.exists(".modal-front"), false);

  for (const dismiss of [() => app.click("#modalSuccessOk"), () => app.keys(ENTER)]) {
    await app.run("__tovikTest.showSuccess('Done.')");
    await dismiss();
    await app.waitFor("return !document.querySelector('.modal-front')");
  }
});

test("the update notice shows the release as text, once, and Later removes it", async () => {
  await app.run(`sessionStorage.setItem("tovik_pending_update",
      JSON.stringify({ available: true, version: "<b>9</b>", notes: "n".repeat(121) }));
    window.dispatchEvent(new CustomEvent("tovik-session-shared", { detail: { key: "tovik_pending_update" } }));`);
  assert.equal(await app.text(".upd-version"), "Version <b>9</b> is ready to install");
  assert.equal(await app.exists("#update-notification-banner b"), false);
  assert.equal(await app.text(".upd-notes"), `${"n".repeat(120)}…`);
  assert.equal(await app.run("return sessionStorage.getItem('tovik_pending_update')"), null);
  await app.run("__tovikTest.renderApp()");
  assert.equal(await app.count("#update-notification-banner"), 1, "a render leaves the card alone");
  await app.click("#upd-later");
  assert.equal(await app.exists("#update-notification-banner"), false);
});
