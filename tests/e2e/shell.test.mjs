// The real tovik window under Xvfb, driven through WebKitWebDriver: the splash comes first, the
// main window draws its page off the screen and is shown and focused no earlier than 5000 ms
// after the splash page began, and a command called from the page through the bridge answers.
//   TOVIK_BINARY_DIR=build node tests/e2e/shell.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { hasProgram, Session, sleep, startDisplay, startDriver } from "./webdriver.mjs";

const binaryDir = path.resolve(process.env.TOVIK_BINARY_DIR ?? "build");
const binary = path.join(binaryDir, "tovik");
const artifacts = path.join(binaryDir, "test-artifacts");

for (const program of ["Xvfb", "WebKitWebDriver"]) {
  if (!hasProgram(program)) {
    console.log(`SKIP: ${program} is not installed`);
    process.exit(77);
  }
}
if (!fs.existsSync(binary)) {
  console.log(`SKIP: ${binary} was not built`);
  process.exit(77);
}

const byTitle = async (session, title) => {
  for (const handle of await session.handles()) {
    await session.switchTo(handle);
    if ((await session.run("return document.title")) === title) return handle;
  }
  return null;
};

const invoke = (session, name, args) =>
  session.runAsync(
    `const done = arguments[arguments.length - 1];
     window.tovik.invokeCommand(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, type: typeof error, error }));`,
    name,
    args,
  );

test("splash, then the main window, then a command through the bridge", async (t) => {
  const display = await startDisplay();
  t.after(() => display.stop());
  fs.mkdirSync(artifacts, { recursive: true });
  const log = path.join(artifacts, "shell-program.log");
  fs.rmSync(log, { force: true });
  const driver = await startDriver(display.env, { log });
  t.after(() => driver.stop());
  const session = await Session.start(driver.base, binary, ["--automation"]);
  t.after(() => session.end().catch(() => {}));

  const main = await byTitle(session, "Emberhall Client 3.0");
  assert.ok(main, "the main window's page is there from the start");
  // Note, from inside the page, the frames it draws while its window is off the screen and the
  // moment the window comes onto it.
  await session.run(`
    const onScreen = () => window.screenX + window.outerWidth > 0 && window.screenY + window.outerHeight > 0;
    window.__shownAt = onScreen() ? -1 : null;
    window.__framesOffScreen = 0;
    const frame = () => {
      if (window.__shownAt !== null) return;
      window.__framesOffScreen++;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    const watch = setInterval(() => {
      if (window.__shownAt !== null || !onScreen()) return;
      window.__shownAt = Date.now();
      clearInterval(watch);
    }, 10);`);

  const splash = await byTitle(session, "Loading…");
  assert.ok(splash, "the splash window is open");
  const splashBegan = await session.run("return performance.timeOrigin");
  assert.equal(await session.run("return document.getElementById('app-version').textContent"), "v3.0");
  // Session storage is per window: a value the splash page shares reaches the main page.
  assert.deepEqual(
    await session.runAsync(
      `const done = arguments[arguments.length - 1];
       window.tovik.shareSession("tovik_e2e_shared", "from the splash").then(done, (e) => done("failed: " + e));`,
    ),
    null,
  );

  await session.switchTo(main);
  let shownAt = null;
  for (let i = 0; i < 300 && !shownAt; i++) {
    shownAt = await session.run("return window.__shownAt");
    if (!shownAt) await sleep(100);
  }
  assert.ok(shownAt > 0, "the main window was off the screen at first and then shown");
  assert.ok(
    (await session.run("return window.__framesOffScreen")) > 0,
    "the main page drew its frames before its window was shown",
  );
  // splash_ready is called by the splash page's script, so never before the page began.
  assert.ok(shownAt - splashBegan >= 5000, `shown ${shownAt - splashBegan} ms after the splash page began`);

  let focused = false;
  for (let i = 0; i < 50 && !focused; i++) {
    focused = await session.run("return document.hasFocus()");
    if (!focused) await sleep(100);
  }
  assert.ok(focused, "the main window has the focus");
  assert.equal((await session.handles()).length, 1, "the splash window is closed");
  // Both windows are built by now; building them raises no toolkit complaint.
  assert.doesNotMatch(fs.readFileSync(log, "utf8"), /CRITICAL/);

  assert.deepEqual(await invoke(session, "write_clipboard", { text: "from the page" }), {
    ok: true,
    value: null,
  });
  assert.deepEqual(await invoke(session, "write_clipboard", {}), {
    ok: false,
    type: "string",
    error:
      "invalid args `text` for command `write_clipboard`: command write_clipboard missing required key text",
  });
  assert.deepEqual(await invoke(session, "no_such_command", {}), {
    ok: false,
    type: "string",
    error: "Command no_such_command not found",
  });
  assert.equal(await session.run("return document.querySelector('#app .status').textContent"), "Ready");
  // The embedded page bridge leaves window.tovik, frozen, and no name of its own on the page.
  assert.deepEqual(
    await session.run(
      "return [typeof window.installBridge, Object.isFrozen(window.tovik), typeof window.tovik.automation]",
    ),
    ["undefined", true, "object"],
  );

  assert.equal(await session.run("return sessionStorage.getItem('tovik_e2e_shared')"), "from the splash");

  // The asset protocol serves local images, nothing else.
  const image = path.join(display.env.HOME, "thumb.png");
  fs.copyFileSync(new URL("../../frontend/public/Tovik.png", import.meta.url), image);
  fs.copyFileSync(image, image + ".txt");
  const loads = (file) =>
    session.runAsync(
      `const done = arguments[arguments.length - 1];
       const img = new Image();
       img.onload = () => done("loaded");
       img.onerror = () => done("refused");
       img.src = window.tovik.toAssetUrl(arguments[0]);`,
      file,
    );
  assert.equal(await loads(image), "loaded");
  assert.equal(await loads(image + ".txt"), "refused");

  // Pages come with their policy; a path the table lacks gives the main page.
  const served = await session.runAsync(
    `const done = arguments[arguments.length - 1];
     Promise.all([fetch("/index.html"), fetch("/no/such/file.js")]).then(async ([page, missing]) =>
       done([page.headers.get("content-security-policy"), await missing.text()]), (e) => done(String(e)));`,
  );
  assert.match(
    served[0],
    /^default-src 'self'; script-src 'self' 'unsafe-inline' 'sha256-[^']+'; style-src /,
  );
  assert.match(served[1], /<div id="app"><\/div>/);

  // A hidden page loads its images only once shown.
  for (
    let i = 0;
    i < 50 && !(await session.run("return document.querySelector('.tovik-logo').complete"));
    i++
  )
    await sleep(100);
  await session.screenshot(path.join(artifacts, "main-window.png"));

  // The page's own window: size and full screen.
  const windowOp = (script) =>
    session.runAsync(`const done = arguments[arguments.length - 1];
      ${script}.then(() => done("done"), (e) => done("failed: " + e));`);
  assert.equal(await windowOp("window.tovik.currentWindow.unmaximize()"), "done");
  assert.equal(await windowOp("window.tovik.currentWindow.setSize(1400, 900)"), "done");
  let size = [];
  for (let i = 0; i < 50; i++) {
    size = await session.run("return [window.innerWidth, window.innerHeight]");
    if (size[0] === 1400 && size[1] === 900) break;
    await sleep(100);
  }
  assert.deepEqual(size, [1400, 900]);
  assert.equal(
    await windowOp("window.tovik.currentWindow.setSize(0, 900)"),
    "failed: set_size needs a width and a height above 0",
  );

  // Leaving the program's pages would wipe the user's unsaved lists: the page stays.
  for (const target of ["file:///etc/hostname", "http://127.0.0.1:9/", "https://127.0.0.1:9/"]) {
    await session.run("window.__stillHere = true; location.href = arguments[0];", target);
    await sleep(700);
    assert.equal(
      await session.run("return window.__stillHere === true && location.protocol"),
      "tovik:",
      target,
    );
  }
});
