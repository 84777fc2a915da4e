// Closing the window never loses work without a word: the close button and Exit Application
// both ask while a list holds rows not generated; a page that does not answer does not keep the
// window open; a page whose process ended is loaded again and says what was lost.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { openApp, sleep } from "./app-session.mjs";
import { bmpFixtures, waitForSuccess } from "./items-support.mjs";

// The tovik process of a session and its page processes.
const programPid = (app) => app.programPid();

function childPids(pid, name) {
  const found = [];
  for (const child of fs.readdirSync("/proc").filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = fs.readFileSync(`/proc/${child}/stat`, "utf8");
      const comm = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid && comm.startsWith(name)) found.push(Number(child));
    } catch (_) {
      // the process ended meanwhile
    }
  }
  return found;
}

async function waitForExit(pid, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (fs.existsSync(`/proc/${pid}`) && Date.now() < deadline) await sleep(100);
  return !fs.existsSync(`/proc/${pid}`);
}

// The text of the dialog whose button `id` shows.
const dialogText = (app, id, timeoutMs = 15000) =>
  app.waitFor(
    "const b = document.getElementById(arguments[0]); return b && b.closest('.modal').querySelector('p').textContent",
    {
      args: [id],
      timeoutMs,
    },
  );
const question = (app) => dialogText(app, "modalCloseOk");
const pressCloseButton = (app) =>
  app.runAsync(`const done = arguments[arguments.length - 1];
    window.tovik.automation.pressCloseButton().then(() => done(true), (e) => done(String(e)));`);

test("the close button and Exit Application ask while rows are not generated", async () => {
  const app = await openApp();
  const pid = programPid(app);
  assert.ok(pid, "the program's process is found");
  try {
    await app.queuePicks(bmpFixtures(path.join(app.home, "bmp"), ["sun_hat"]));
    await app.click("#btnImport");
    await app.waitFor("return window.__tovikTest.AppState.headgearRows.length === 1");
    await app.closeOverlays();
    await app.run("window.__tovikTest.AppState.shops.push({}, {});");

    assert.equal(await pressCloseButton(app), true);
    assert.equal(
      await question(app),
      "You have 1 headgear and 2 shops that are not generated. Close anyway?",
    );
    await app.click("#modalCloseCancel");
    await sleep(4000); // past the time the shell gives a page that does not answer
    assert.equal(await app.run("return document.title"), "Emberhall Client 3.0", "Cancel keeps the window");

    await app.click("#btnSettings");
    await app.click("#modalSettingsExit");
    assert.equal(
      await question(app),
      "You have 1 headgear and 2 shops that are not generated. Close anyway?",
    );
    await app.click("#modalCloseCancel");

    // A generated list counts again once it changes after the run.
    await app.run("window.__tovikTest.AppState.shops.length = 0;");
    await app.click("#btnGenerate");
    await waitForSuccess(app, "Generating Success.");
    assert.equal(await app.run("return window.__tovikTest.closeQuestion()"), null);
    await app.run("window.__tovikTest.AppState.headgearRows[0].display_name = 'Moon Hat';");
    assert.equal(
      await app.run("return window.__tovikTest.closeQuestion()"),
      "You have 1 headgear that is not generated. Close anyway?",
    );

    assert.equal(await pressCloseButton(app), true);
    await question(app);
    // The window goes at once, so the driver may not hear the click answered.
    await app.click("#modalCloseOk").catch(() => {});
    assert.ok(await waitForExit(pid), "Close Anyway ends the program");
  } finally {
    await app.close();
  }
});

test("a page that does not answer does not keep the window open", async () => {
  const app = await openApp();
  const pid = programPid(app);
  try {
    await app.run("window.__tovikTest.AppState.headgearRows.push({ sprite_name: 'stuck' });");
    // The close button is pressed and the page is stuck in the same task, so the shell's question
    // can only reach it while it loops (a loop started later may let the page answer first).
    const stuck = app
      .run(`window.tovik.automation.pressCloseButton();
      const end = Date.now() + 20000; while (Date.now() < end);`)
      .catch(() => {
        // the driver may not hear back from the stuck page before the window goes
      });
    assert.ok(await waitForExit(pid), "the window closed without the page's answer");
    await stuck;
  } finally {
    await app.close();
  }
});

test("a page process that ends is loaded again and tells what was lost", async () => {
  const app = await openApp();
  const pid = programPid(app);
  try {
    // The page's side: the shell's word after the reload comes as an event and shows.
    await app.run(`window.__tovikDeliver("web-process-ended", { message: "gone <b>now</b>" });`);
    assert.equal(await dialogText(app, "modalReloadedOk"), "gone <b>now</b>");
    assert.equal(await app.text("#status"), "gone <b>now</b>");
    await app.click("#modalReloadedOk");

    const pages = childPids(pid, "WebKitWebProces");
    assert.ok(pages.length > 0, "the page process is found");
    for (const page of pages) process.kill(page, "SIGKILL");
    // The driver ends its session when the page crashes: the program's own word and its new
    // page process show the reload.
    let reloaded = [];
    for (
      const deadline = Date.now() + 20000;
      reloaded.length === 0 && Date.now() < deadline;
      await sleep(200)
    )
      reloaded = childPids(pid, "WebKitWebProces").filter((page) => !pages.includes(page));
    assert.ok(reloaded.length > 0, "a new page process serves the window");
    assert.match(
      app.programLog(),
      /main: The page's process crashed, so the page was loaded again\. The rows, shops, packages and open editors it held are gone/,
    );
  } finally {
    await app.close();
    if (pid && fs.existsSync(`/proc/${pid}`)) process.kill(pid, "SIGTERM");
  }
});
