// Text that looks like markup stays text: the planted value goes into every text field of every
// page and of every dialog their buttons open, and into the shared widgets; no element may appear.
//   TOVIK_BINARY_DIR=build node tests/e2e/markup.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { openApp, sleep } from "./app-session.mjs";

const PLANT = `"'><img src=x onerror=alert(1)>&`;
let app;
before(async () => {
  app = await openApp({ secretStore: "fake" });
  await app.run("window.__alerts = 0; window.alert = () => { window.__alerts++; };");
});
after(() => app?.close());

const injected = () =>
  app.run(`return document.querySelectorAll("img[src='x'], img[onerror]").length + (window.__alerts || 0)`);

// Types the planted text into each text field inside `scope` (fields found afresh each time, since
// a committed change re-renders), committing each. Returns how many fields it filled.
const plantFields = (scope) =>
  app.run(
    `const scope = arguments[0], plant = arguments[1];
     const selector = scope + " input:not([type]), " + scope + " input[type=text], " + scope + " input[type=search], " +
       scope + " input[type=password], " + scope + " input[type=number], " + scope + " textarea";
     // A field is known by its id, else its data attributes and class: a re-render rebuilds it.
     const key = (f) => f.id ? "#" + f.id : [...f.attributes].filter((a) => a.name.startsWith("data-") || a.name === "class" || a.name === "name")
       .map((a) => a.name + "=" + a.value).join(" ") || "@" + [...document.querySelectorAll(selector)].indexOf(f);
     const done = (window.__plantedKeys ??= new Set());
     const prefix = scope + " " + __tovikTest.AppState.currentPage + " ";
     let n = 0;
     for (let i = 0; i < 400; i++) {
       const f = [...document.querySelectorAll(selector)].find((f) => !done.has(prefix + key(f)));
       if (!f) break;
       done.add(prefix + key(f));
       f.value = plant;
       f.dispatchEvent(new Event("input", { bubbles: true }));
       f.dispatchEvent(new Event("change", { bubbles: true }));
       n++;
     }
     return n;`,
    scope,
    PLANT,
  );

const pages = () => app.run("return [...document.querySelectorAll('.page-btn')].map((b) => b.dataset.page)");

test("the shared widgets show planted text as text", async () => {
  await app.run(
    `const t = __tovikTest, p = arguments[0];
     t.showToast(p); t.showSuccess(p); t.setStatus(p, true);
     t.openModal({ title: p, body: t.html\`<p>\${p}</p>\`, buttons: [{ label: p, value: 1 }] });
     const progress = t.openBulkProgress(p); progress.update(1, 2, p);
     const { overlay } = t.openModal({ title: p, className: "modal-x" }); t.makeFloatingModal(overlay, p);`,
    PLANT,
  );
  await sleep(100);
  assert.equal(await app.text("#app-toast"), PLANT);
  assert.equal(await app.text("#status"), PLANT);
  assert.equal(await app.text("#bulk-prog-filename"), PLANT);
  assert.equal(await injected(), 0);
  await app.closeOverlays();
});

test("every page and dialog keeps planted text as text", async () => {
  const filled = {};
  for (const page of await pages()) {
    await app.closeOverlays();
    await app.click(`.page-btn[data-page='${page}']`);
    filled[page] = await plantFields("#app");
    assert.equal(await injected(), 0, `page ${page}`);
    // Each button of the page body, one at a time, and the fields of what it opens.
    const buttons = await app.count(".main-layout button");
    for (let i = 0; i < Math.min(buttons, 40); i++) {
      await app.closeOverlays();
      await app.run("__tovikTest.AppState.currentPage = arguments[0]; __tovikTest.renderApp();", page);
      const label = await app.run(
        `const b = document.querySelectorAll(".main-layout button")[arguments[0]];
         if (!b) return null; b.click(); return b.textContent;`,
        i,
      );
      if (label === null) break;
      await sleep(150);
      await plantFields(".modal-overlay");
      await plantFields("[data-floating-modal]");
      assert.equal(await injected(), 0, `page ${page}, button ${label}`);
    }
  }
  for (const opener of ["#btnSettings", "#btnHelp"]) {
    await app.closeOverlays();
    await app.click(opener);
    await sleep(300);
    await plantFields(".modal-overlay");
    assert.equal(await injected(), 0, opener);
  }
  await app.closeOverlays();
  await app.click("#btnSettings");
  await sleep(300);
  await app.click("#modalSettingsClearCache");
  assert.equal(await injected(), 0);
  console.log("text fields planted per page:", JSON.stringify(filled));
});
