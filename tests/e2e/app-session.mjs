// One real tovik window per test file: Xvfb, WebKitWebDriver and the program started once with
// a throw-away HOME, its own resource folder, a stub xdg-open first on PATH and the named fake
// secret store; helpers to click, type, read, call commands, queue file dialog answers and take
// screenshots. The 5 s splash is paid once per file.
//
//   import { openApp } from "./app-session.mjs";
//   const app = await openApp();            // exits 77 (skip) when a tool is missing
//   test.after(() => app.close());
//   await app.click("[data-page='add-mob']");
//   await app.queuePicks(["/tmp/a.bmp", "/tmp/b.bmp"]);   // the next dialog picks these two
//   await app.queuePicks([]);                              // the one after is cancelled
import fs from "node:fs";
import path from "node:path";

import { hasProgram, patient, Session, sleep, startDisplay, startDriver } from "./webdriver.mjs";

export const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
export const binaryDir = path.resolve(process.env.TOVIK_BINARY_DIR ?? path.join(repoRoot, "build"));
export const artifactsDir = path.join(binaryDir, "test-artifacts");
const MAIN_TITLE = "Emberhall Client 3.0";
const ENTER = "\uE007";
const TAB = "\uE004";

// Exits with 77 (ctest's skip) when the window cannot be driven here.
export function skipUnlessWindow() {
  for (const program of ["Xvfb", "WebKitWebDriver"]) {
    if (!hasProgram(program)) {
      console.log(`SKIP: ${program} is not installed`);
      process.exit(77);
    }
  }
  const binary = path.join(binaryDir, "tovik");
  if (!fs.existsSync(binary)) {
    console.log(`SKIP: ${binary} was not built`);
    process.exit(77);
  }
  return binary;
}

// xdg-open that records each call (one line of arguments joined by tabs) and opens nothing.
function writeXdgOpenStub(home) {
  const bin = path.join(home, "bin");
  fs.mkdirSync(bin, { recursive: true });
  const log = path.join(home, "xdg-open.log");
  const stub = path.join(bin, "xdg-open");
  fs.writeFileSync(stub, `#!/bin/sh\nIFS='\t'\nprintf '%s\\n' "$*" >> '${log}'\n`, { mode: 0o755 });
  return { bin, log };
}

// The program's resources, copied so that generated output stays inside this run.
function makeResourceDir(home) {
  const dir = path.join(home, "resources");
  fs.mkdirSync(dir, { recursive: true });
  for (const name of ["Resources", "sprite_template", "sprite_template_more"]) {
    const from = path.join(binaryDir, name);
    if (fs.existsSync(from)) fs.cpSync(from, path.join(dir, name), { recursive: true });
  }
  return dir;
}

export async function openApp({ secretStore = "fake", extraArgs = [], env: extraEnv = {} } = {}) {
  const binary = skipUnlessWindow();
  const display = await startDisplay();
  const home = display.env.HOME;
  const xdg = writeXdgOpenStub(home);
  const resourceDir = makeResourceDir(home);
  const env = display.env;
  env.PATH = xdg.bin + path.delimiter + env.PATH;
  if (secretStore) env.TOVIK_SECRET_STORE = secretStore;
  env.MESA_SHADER_CACHE_DISABLE = "true"; // nothing written into HOME after the window closed
  Object.assign(env, extraEnv);
  let driver;
  let session;
  try {
    driver = await startDriver(env, { log: path.join(home, "program.log") });
    session = await Session.start(driver.base, binary, [
      "--automation",
      "--resource-dir",
      resourceDir,
      ...extraArgs,
    ]);
  } catch (error) {
    await driver?.stop();
    await display.stop();
    throw error;
  }
  const app = new AppSession(session, { display, driver, home, resourceDir, xdgLog: xdg.log });
  await app.waitForMainWindow();
  return app;
}

// The driver's words for a program that went away under a command; its standard error tells why.
const PROGRAM_GONE = /page crash or hang|Could not parse script result|"unknown error","message":""/;

// A session whose failed commands carry the program's last words when the program went away.
function reportingEnd(session, programLog) {
  const call = session.call.bind(session);
  session.call = (...args) =>
    call(...args).catch((error) => {
      if (!PROGRAM_GONE.test(error.message)) throw error;
      const tail = programLog().split("\n").filter(Boolean).slice(-20);
      throw new Error(
        `${error.message}\nthe program's standard error ended with:\n${tail.join("\n") || "(nothing)"}`,
      );
    });
  return session;
}

export class AppSession {
  constructor(session, parts) {
    this.session = reportingEnd(session, () => this.programLog());
    this.parts = parts;
    this.home = parts.home;
    this.resourceDir = parts.resourceDir;
  }

  // Ends the session, the driver, the program and the display: once it resolves nothing of the
  // window keeps the test's process alive, so the test ends when its checks do.
  async close() {
    const ended = this.session.end().catch(() => {});
    await Promise.race([ended, sleep(patient(15000))]);
    await this.parts.driver.stop();
    await sleep(300); // the program's last writes into HOME
    try {
      await this.parts.display.stop();
    } catch (error) {
      console.log("leaving the test HOME behind:", error.message);
    }
  }

  // The tovik process of this session (found by its own resource folder), or null.
  programPid() {
    for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
      try {
        const args = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
        if (path.basename(args[0]) === "tovik" && args.includes(this.resourceDir)) return Number(pid);
      } catch (_) {
        // the process ended meanwhile
      }
    }
    return null;
  }

  // What the program wrote to its standard error so far.
  programLog() {
    const file = path.join(this.home, "program.log");
    return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
  }

  // Switches to the main window and waits until the splash has handed over and it is shown
  // (20 s on an idle machine, longer under load).
  async waitForMainWindow(timeoutMs = patient(20000)) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      for (const handle of await this.session.handles()) {
        try {
          await this.session.switchTo(handle);
          if ((await this.session.run("return document.title")) !== MAIN_TITLE) continue;
          const shown = await this.session.run(
            "return document.visibilityState === 'visible' && !!document.querySelector('#app .status')",
          );
          if (shown && (await this.session.handles()).length === 1) return;
        } catch (_) {
          // the splash window closed meanwhile
        }
      }
      await sleep(200);
    }
    throw new Error(`the main window was not shown within ${Math.round(timeoutMs / 1000)} s`);
  }

  run(script, ...args) {
    return this.session.run(script, ...args);
  }

  // Runs page modules of the source tree in the page, bundled on their own: `contents` is a module
  // (imports resolved from the repository's root) that puts what the caller needs on window.
  async runModule(contents) {
    const esbuild = await import("esbuild");
    const bundle = await esbuild.build({
      stdin: { contents, resolveDir: repoRoot },
      bundle: true,
      write: false,
      format: "iife",
      loader: { ".css": "empty", ".tsv": "text" },
      // The command list the build writes, as tools/build-frontend.mjs aliases it.
      alias: {
        "tovik-generated": path.resolve(
          process.env.TOVIK_GENERATED_DIR ?? path.join(binaryDir, "generated_frontend"),
        ),
      },
    });
    return this.session.run(bundle.outputFiles[0].text);
  }

  runAsync(script, ...args) {
    return this.session.runAsync(script, ...args);
  }

  // A command through the page's bridge: { ok: true, value } or { ok: false, error }.
  invoke(name, args = {}) {
    return this.session.runAsync(
      `const done = arguments[arguments.length - 1];
       window.tovik.invokeCommand(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
      name,
      args,
    );
  }

  // Answers for the coming file dialogs, one call per dialog; [] cancels that dialog.
  async queuePicks(paths) {
    return this.#automation("queuePicks", paths);
  }

  async clearPicks() {
    return this.#automation("clearPicks");
  }

  async pendingPicks() {
    return this.#automation("pendingPicks");
  }

  async #automation(op, ...args) {
    const reply = await this.session.runAsync(
      `const done = arguments[arguments.length - 1];
       window.tovik.automation[arguments[0]](...arguments[1]).then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e) }));`,
      op,
      args,
    );
    if (!reply.ok) throw new Error(reply.e);
    return reply.v;
  }

  // The calls the program made to xdg-open so far, each a list of its arguments.
  xdgOpenCalls() {
    if (!fs.existsSync(this.parts.xdgLog)) return [];
    return fs
      .readFileSync(this.parts.xdgLog, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => line.split("\t"));
  }

  async find(selector) {
    const found = await this.session.call("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }

  async findAll(selector) {
    const found = await this.session.call("POST", "/elements", { using: "css selector", value: selector });
    return found.map((e) => Object.values(e)[0]);
  }

  // Clicks an element; while it is not there yet or still covered (a dialog rising in), tries
  // again for up to `timeoutMs`.
  async click(selector, { timeoutMs = 3000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const id = await this.find(selector);
        await this.session.call("POST", `/element/${id}/click`, {});
        return;
      } catch (error) {
        // A toggle's check box is hidden behind its switch: the user clicks the switch.
        if (/not interactable/.test(error.message) && (await this.#clickToggleOf(selector))) return;
        const retry = /no such element|click intercepted|not interactable|stale element/.test(error.message);
        if (!retry || Date.now() > deadline) throw error;
        await sleep(100);
      }
    }
  }

  async #clickToggleOf(selector) {
    const found = await this.run(
      `const e = document.querySelector(arguments[0]);
       const row = e && e.type === "checkbox" ? e.closest("label") : null;
       if (!row) return false;
       row.setAttribute("data-e2e-toggle", "1");
       return true;`,
      selector,
    );
    if (!found) return false;
    const id = await this.find("[data-e2e-toggle]");
    await this.run("document.querySelector('[data-e2e-toggle]')?.removeAttribute('data-e2e-toggle')");
    await this.session.call("POST", `/element/${id}/click`, {});
    return true;
  }

  // Sets an input's text as typing would (an input event); `commit` then commits it as Enter or
  // leaving the field does (a change event). The driver's own typing loses upper case under
  // Xvfb, and a field whose text a script set fires no change of its own, so both are sent here.
  async type(selector, text, { commit = true } = {}) {
    await this.run(
      `const e = document.querySelector(arguments[0]); e.focus(); e.value = arguments[1];
       e.dispatchEvent(new Event("input", { bubbles: true }));
       if (arguments[2]) e.dispatchEvent(new Event("change", { bubbles: true }));`,
      selector,
      text,
      commit,
    );
  }

  // A right click at a viewport position. The driver's pointer actions bring no contextmenu
  // event here, so the event the web view would send is dispatched where the pointer is.
  async rightClick(x, y) {
    await this.run(
      `const target = document.elementFromPoint(arguments[0], arguments[1]);
       target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: arguments[0], clientY: arguments[1], button: 2 }));`,
      x,
      y,
    );
  }

  async clickAt(x, y) {
    await this.pointer([
      { type: "pointerMove", x, y, origin: "viewport" },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    ]);
  }

  async pressKeys(selector, keys) {
    const id = await this.find(selector);
    await this.session.call("POST", `/element/${id}/value`, { text: keys });
  }

  // Key presses sent to whatever has the focus (F5 is "\uE035").
  async keys(...values) {
    const actions = values.flatMap((value) => [
      { type: "keyDown", value },
      { type: "keyUp", value },
    ]);
    await this.session.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.session.call("DELETE", "/actions");
  }

  // Pointer steps: [{ type: "pointerMove", x, y, origin }, { type: "pointerDown", button: 0 }, ...].
  async pointer(actions, pointerType = "mouse") {
    await this.session.call("POST", "/actions", {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType }, actions }],
    });
    await this.session.call("DELETE", "/actions");
  }

  text(selector) {
    return this.run(
      "const e = document.querySelector(arguments[0]); return e ? e.textContent : null;",
      selector,
    );
  }

  value(selector) {
    return this.run("const e = document.querySelector(arguments[0]); return e ? e.value : null;", selector);
  }

  exists(selector) {
    return this.run("return !!document.querySelector(arguments[0]);", selector);
  }

  count(selector) {
    return this.run("return document.querySelectorAll(arguments[0]).length;", selector);
  }

  // Waits until the script returns a truthy value; resolves with it. The time allowed is that of
  // an idle machine, stretched by the load.
  async waitFor(script, { timeoutMs = 15000, args = [] } = {}) {
    const deadline = Date.now() + patient(timeoutMs);
    for (;;) {
      const value = await this.run(script, ...args);
      if (value) return value;
      if (Date.now() > deadline) throw new Error("timed out waiting for: " + script);
      await sleep(50);
    }
  }

  // Removes every dialog, toast and menu the page appended to the body, so cases start clean.
  async closeOverlays() {
    await this.run(`for (const e of document.querySelectorAll(
      ".modal-overlay, [data-floating-modal], .context-menu, #bulk-progress-modal")) e.remove();`);
  }

  // Unmaximizes the window, gives it that size and waits until the page has it.
  async setWindowSize(width, height) {
    await this.session.runAsync(
      `const done = arguments[arguments.length - 1];
       window.tovik.currentWindow.unmaximize().then(() => window.tovik.currentWindow.setSize(arguments[0], arguments[1]))
         .then(() => done(), () => done());`,
      width,
      height,
    );
    for (let i = 0; i < 50 && (await this.run("return innerHeight")) !== height; i++) await sleep(100);
  }

  async screenshot(name) {
    await this.session.screenshot(path.join(artifactsDir, name.endsWith(".png") ? name : name + ".png"));
  }
}

export { ENTER, TAB, patient, sleep };
