// The window at speed, in the real window under Xvfb: a start (the CPU the program spends until
// its main window is on the screen, and when the main page first painted against when its window
// came onto the screen); the sprite browser's first "Load from GRF" of the session against later
// ones (tree drawn, overlay painted, first preview drawn, and the web process's CPU by kind of
// thread); the preview's animation step against the number of folders in the tree; the sprite
// pairs' listing through the window's bridge (in columns, made into pairs, as the browser asks
// for it) against the runner process's records, in alternating rounds; the SPR/ACT readers on
// the corpus monster in the page, as ratios to a loop that touches each byte once; the web
// process's CPU while the splash is shown, its animations running against held still, in
// alternating starts; and the web process's memory over many page switches, by our pages and by
// the same pages' markup put in place without our code (as drawn, made into elements once and
// those put back, without its class attributes, without its style attributes). Medians
// throughout. Not run by ctest; the load of the machine counts, so run it on a quiet one.
// `--memory` runs only the memory part, `--opens` only the start and the opens (the figures of a
// paired comparison). `--shader-cache=DIR` keeps the renderer's compiled shaders in DIR from run
// to run, as a user's machine keeps them between sessions; without it every start compiles them
// anew, as the first start after an install does.
//   TOVIK_BINARY_DIR=build node bench/grf-window.bench.mjs [ROUNDS] [SWITCHES] [--memory|--opens]
//     [--shader-cache=DIR]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { grfBytes, tinySprite } from "./grf-archive.mjs";

const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const binaryDir = path.resolve(process.env.TOVIK_BINARY_DIR ?? path.join(repoRoot, "build"));
const { AppSession, skipUnlessWindow } = await import(path.join(repoRoot, "tests/e2e/app-session.mjs"));
const { Session, childPids, sleep, startDisplay, startDriver } = await import(
  path.join(repoRoot, "tests/e2e/webdriver.mjs")
);
const memoryOnly = process.argv.includes("--memory");
const opensOnly = process.argv.includes("--opens");
const shaderCache = process.argv
  .find((a) => a.startsWith("--shader-cache="))
  ?.slice("--shader-cache=".length);
const [roundsArgument, switchesArgument] = process.argv.slice(2).filter((a) => !a.startsWith("--"));
const rounds = Number(roundsArgument ?? 5);
const switches = Number(switchesArgument ?? 6000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-window-bench-"));
const corpusGrf = path.join(repoRoot, "../shared/corpus/grf/rpatchur_200-small.grf");

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const round1 = (ms) => Math.round(ms * 10) / 10;

// `pairs` sprite pairs spread over `folders` sibling folders (data\sprite\f0000, ...), all sharing
// one small sprite's stored bytes.
function spriteArchive(name, folders, pairs) {
  const { spr, act } = tinySprite();
  const entries = [];
  for (let i = 0; i < pairs; i++) {
    const at = `data\\sprite\\f${String(i % folders).padStart(5, "0")}\\mob_${String(i).padStart(6, "0")}`;
    entries.push(i === 0 ? { name: `${at}.act`, data: act } : { name: `${at}.act`, same: 0 });
    entries.push(i === 0 ? { name: `${at}.spr`, data: spr } : { name: `${at}.spr`, same: 1 });
  }
  const file = path.join(work, name);
  fs.writeFileSync(file, grfBytes(entries));
  return file;
}

// CPU seconds of a process and its children, living and ended.
function cpuSeconds(pid) {
  let total = 0;
  const walk = (at) => {
    try {
      const stat = fs.readFileSync(`/proc/${at}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
    } catch (_) {
      return;
    }
    for (const entry of fs.readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
        if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === at) walk(Number(entry));
      } catch (_) {
        // ended meanwhile
      }
    }
  };
  walk(pid);
  return total / 100; // USER_HZ
}

// The program's web processes (the pages of both windows), found below it.
function webProcesses(pid) {
  const found = [];
  const walk = (at) => {
    for (const child of childPids(at)) {
      try {
        if (fs.readFileSync(`/proc/${child}/comm`, "utf8").startsWith("WebKitWebProces")) found.push(child);
      } catch (_) {
        // ended meanwhile
      }
      walk(child);
    }
  };
  walk(pid);
  return found;
}

const ownCpuSeconds = (pid) => {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / 100; // USER_HZ
};
const webCpuSeconds = (pid) => webProcesses(pid).reduce((sum, at) => sum + ownCpuSeconds(at), 0);

// The web processes' CPU seconds by kind of thread (a name without its number: the painting
// workers, the compositor, the software renderer's rasterizers, the page's own thread).
function webCpuByThread(pid) {
  const byKind = {};
  for (const at of webProcesses(pid)) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${at}/task`);
    } catch (_) {
      continue; // ended meanwhile
    }
    for (const task of tasks) {
      try {
        const kind = fs
          .readFileSync(`/proc/${at}/task/${task}/comm`, "utf8")
          .trim()
          .replace(/-?\d+$/, "");
        byKind[kind] = (byKind[kind] ?? 0) + ownCpuSeconds(`${at}/task/${task}`);
      } catch (_) {
        // ended meanwhile
      }
    }
  }
  return byKind;
}
const webResidentMiB = (pid) =>
  webProcesses(pid).reduce(
    (sum, at) =>
      sum + Number(fs.readFileSync(`/proc/${at}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1]) / 1024,
    0,
  );

// The program launched through the driver on a display of its own.
async function launch() {
  skipUnlessWindow();
  const display = await startDisplay();
  const env = display.env;
  // Shaders compiled anew at each start, unless a folder keeps them from run to run.
  if (shaderCache) {
    fs.mkdirSync(shaderCache, { recursive: true });
    env.MESA_SHADER_CACHE_DIR = shaderCache;
  } else {
    env.MESA_SHADER_CACHE_DISABLE = "true";
  }
  env.TOVIK_SECRET_STORE = "fake";
  const resourceDir = path.join(env.HOME, "resources");
  fs.mkdirSync(resourceDir);
  const driver = await startDriver(env, { log: path.join(env.HOME, "program.log") });
  const launched = Date.now();
  const session = await Session.start(driver.base, path.join(binaryDir, "tovik"), [
    "--automation",
    "--resource-dir",
    resourceDir,
  ]);
  return {
    app: new AppSession(session, { display, driver, home: env.HOME, resourceDir }),
    session,
    launched,
  };
}

// A start, its main page watched from inside from the moment it can be reached.
async function start() {
  const { app, session, launched } = await launch();
  for (const handle of await session.handles()) {
    await session.switchTo(handle);
    if ((await session.run("return document.title")) !== "Loading…") break;
  }
  await session.run(`const onScreen = () => window.screenX + window.outerWidth > 0;
    window.__shownAt = onScreen() ? -1 : null;
    const watch = setInterval(() => {
      if (window.__shownAt !== null || !onScreen()) return;
      window.__shownAt = Date.now();
      clearInterval(watch);
    }, 5);`);
  await app.waitForMainWindow();
  let shownAt = null;
  while (!shownAt) {
    shownAt = await app.run("return window.__shownAt");
    await sleep(20);
  }
  const cpu = cpuSeconds(app.programPid());
  const paint = await app.run(`const p = performance.getEntriesByName("first-contentful-paint")[0];
    return p ? performance.timeOrigin + p.startTime : null;`);
  return {
    app,
    figures: {
      cpuToShownS: round1(cpu),
      launchToShownMs: shownAt > 0 ? shownAt - launched : null,
      firstPaintBeforeShownMs: paint && shownAt > 0 ? Math.round(shownAt - paint) : null,
    },
  };
}

// Each call through the window's bridge, by name, from its post to its reply in the page (the
// back end's part of an open: the command and the two crossings of the bridge).
const watchCalls = (app) =>
  app.run(`if (!window.__calls) {
    window.__calls = [];
    const handler = window.webkit.messageHandlers.tovik;
    const post = handler.postMessage.bind(handler);
    handler.postMessage = (text) => {
      const cut = text.indexOf("\\n");
      const { name } = JSON.parse(cut < 0 ? text : text.slice(0, cut));
      const t0 = performance.now();
      return post(text).then((reply) => {
        window.__calls.push({ name, ms: performance.now() - t0 });
        return reply;
      });
    };
  }`);

// One "Load from GRF" on the monster page: from the press to the tree in the page and to the
// second animation frame after it (the overlay painted), and from the click on the first sprite,
// made then, to its preview drawn (the browser's 120 ms wait included); with watchCalls, the
// pick's and the listing's calls through the bridge.
async function loadFromGrf(app, grfPath) {
  await app.queuePicks([grfPath]);
  const times = await app.runAsync(`const done = arguments[0];
    if (window.__calls) window.__calls.length = 0;
    const t0 = performance.now();
    const until = (test, then) => (test() ? then(performance.now()) : setTimeout(() => until(test, then), 2));
    document.querySelector("#btnMobFromGrf").click();
    until(() => document.querySelector("#grfSpriteTree .grf-tree-row") && document.querySelector(".grf-sprite-row"), (tree) => {
      requestAnimationFrame(() => requestAnimationFrame(() => {
        const t1 = performance.now();
        document.querySelector(".grf-sprite-row .grf-sprite-name").click();
        until(() => !document.querySelector("#grfSpriteCanvas").hidden, (shown) => {
          const call = (name) => window.__calls?.find((c) => c.name === name)?.ms;
          done({ tree: tree - t0, painted: t1 - t0, preview: shown - t1,
            pick: call("pick_grf_file"), listing: call("grf_list_all_sprites") });
        });
      }));
    });`);
  return times;
}

// The preview's animation steps, each timed with the layout it leaves to do, while the browser
// shows an archive of `folders` folders (every folder on the way to the first one opened).
async function tickMs(app, grfPath) {
  await app.run(`if (!window.__ticks) {
    window.__ticks = [];
    const plain = window.setInterval.bind(window);
    window.setInterval = (fn, ms, ...rest) => plain(() => {
      const t0 = performance.now();
      fn(...rest);
      void document.body.offsetHeight;
      window.__ticks.push(performance.now() - t0);
    }, ms);
  }`);
  await loadFromGrf(app, grfPath);
  await app.run("window.__ticks.length = 0");
  await sleep(1500);
  const ticks = await app.run("return window.__ticks.slice()");
  await app.click("#grfSpriteCancel");
  return median(ticks);
}

function runnerMs(grfPath) {
  const t0 = process.hrtime.bigint();
  const run = spawnSync(
    path.join(binaryDir, "tovik-invoke"),
    ["grf_list_all_sprites", JSON.stringify({ grfPath })],
    {
      maxBuffer: 1 << 30,
      stdio: ["ignore", "ignore", "inherit"],
    },
  );
  if (run.status !== 0) throw new Error(`tovik-invoke grf_list_all_sprites: exit ${run.status}`);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

// As the sprite browser lists: the columns' answer, made into the pairs.
const bridgeMs = (app, grfPath) =>
  app.runAsync(
    `const done = arguments[arguments.length - 1];
     const t0 = performance.now();
     window.tovik.invokeCommand("grf_list_all_sprites", { grfPath: arguments[0], columns: true })
       .then((columns) => { const pairs = window.__pairsOfColumns(columns); done([performance.now() - t0, pairs.length]); },
         (e) => done([null, String(e)]));`,
    grfPath,
  );

// The readers bundled into the page, with a floor that reads each byte once.
async function readersInPage(app) {
  await app.runModule(`import { parseAct, parseSpr } from "./frontend/src/sprites/index.js";
    import { base64ToArrayBuffer } from "./frontend/src/core/widgets.js";
    window.__readers = { parseAct, parseSpr, base64ToArrayBuffer };`);
  return app.runAsync(
    `const done = arguments[arguments.length - 1];
     const [grfPath, rounds] = [arguments[0], arguments[1]];
     const { parseAct, parseSpr, base64ToArrayBuffer } = window.__readers;
     window.tovik.invokeCommand("grf_list_all_sprites", { grfPath }).then(async (pairs) => {
       const pair = pairs[0];
       const file = await window.tovik.invokeCommand("grf_extract_sprite", { grfPath, actPath: pair.act_path, sprPath: pair.spr_path });
       const spr = base64ToArrayBuffer(file.spr_data);
       const act = base64ToArrayBuffer(file.act_data);
       const touch = (buffer) => { const b = new Uint8Array(buffer); let s = 0; for (let i = 0; i < b.length; i++) s = (s + b[i]) | 0; return s; };
       const time = (fn, n) => { const t0 = performance.now(); for (let i = 0; i < n; i++) fn(); return (performance.now() - t0) / n; };
       const med = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
       const out = { sprFloor: [], spr: [], actFloor: [], act: [] };
       for (let r = 0; r < rounds; r++) {
         out.sprFloor.push(time(() => touch(spr), 20));
         out.spr.push(time(() => parseSpr(spr), 5));
         out.actFloor.push(time(() => touch(act), 20));
         out.act.push(time(() => parseAct(act), 5));
       }
       done({ name: pair.name, sprBytes: spr.byteLength, actBytes: act.byteLength,
         sprMs: med(out.spr), sprFloorMs: med(out.sprFloor), actMs: med(out.act), actFloorMs: med(out.actFloor) });
     }, (e) => done({ error: String(e) }));`,
    corpusGrf,
    rounds,
  );
}

// One start, watched from the splash window: the web process's CPU from the moment the splash
// is reached until it has closed, with the splash's animations running or held still (then only
// the main page's own loading and first paint remain).
async function splashRound(still) {
  const { app, session } = await launch();
  try {
    let splash = null;
    for (const handle of await session.handles()) {
      await session.switchTo(handle);
      if ((await session.run("return document.title")) === "Loading…") splash = handle;
    }
    if (!splash) throw new Error("the splash window had closed before it was reached");
    await session.switchTo(splash);
    if (still)
      await session.run(`const s = document.createElement("style");
        s.textContent = "*, *::before, *::after { animation-play-state: paused !important; }";
        document.head.appendChild(s);`);
    const pid = app.programPid();
    const [cpu0, t0] = [webCpuSeconds(pid), Date.now()];
    while ((await session.handles()).length > 1) await sleep(50);
    const [cpu1, t1] = [webCpuSeconds(pid), Date.now()];
    return { shownS: (t1 - t0) / 1000, cores: (cpu1 - cpu0) / ((t1 - t0) / 1000) };
  } finally {
    await app.close();
  }
}

async function splashFigures() {
  const moving = [];
  const still = [];
  for (let i = 0; i < rounds; i++) {
    moving.push(await splashRound(false));
    still.push(await splashRound(true));
  }
  const cores = (list) => median(list.map((r) => r.cores));
  return {
    shownS: round1(median([...moving, ...still].map((r) => r.shownS))),
    coresMoving: round1(cores(moving)),
    coresStill: round1(cores(still)),
    animationsCores: round1(cores(moving) - cores(still)),
  };
}

// The web process's resident memory every `step` switches, up to `total`, with the page buttons
// pressed as a user would (mode "pages"), or with each page's markup, as our pages drew it, put in
// place by the engine alone (no template, listener or state of ours is involved): as drawn (mode
// "markup"), or with every element's attribute `without` removed first; or made into elements
// once, each page's the same elements put back at each switch (mode "kept": what the engine
// alone costs a frame that keeps each page's elements).
async function switchMemory(app, mode, total, step, without = null) {
  if (mode !== "pages")
    await app.run(
      `// Taken once: the markup put in place leaves no page of ours to draw it again.
      if (!window.__drawn) {
        window.__drawn = [];
        for (const button of document.querySelectorAll(".page-btn")) {
          button.click();
          window.__drawn.push(document.getElementById("app").innerHTML);
        }
      }
      window.__markups = window.__drawn;
      if (arguments[0])
        window.__markups = window.__drawn.map((markup) => {
          const held = document.createElement("template");
          held.innerHTML = markup;
          for (const element of held.content.querySelectorAll("*")) element.removeAttribute(arguments[0]);
          return held.innerHTML;
        });
      window.__kept = window.__markups.map((markup) => {
        const held = document.createElement("template");
        held.innerHTML = markup;
        return [...held.content.childNodes];
      });`,
      without,
    );
  await app.run(
    `const mode = arguments[0];
    window.__switched = 0;
    window.__until = 0;
    // One switching loop at a time: the one of an earlier measure ends.
    const run = (window.__run = (window.__run ?? 0) + 1);
    let i = 0;
    const next = () => {
      if (window.__run !== run) return;
      if (window.__switched >= window.__until) return setTimeout(next, 50);
      if (mode === "markup") document.getElementById("app").innerHTML = window.__markups[i++ % window.__markups.length];
      else if (mode === "kept") document.getElementById("app").replaceChildren(...window.__kept[i++ % window.__kept.length]);
      else {
        const buttons = document.querySelectorAll(".page-btn");
        buttons[i++ % buttons.length].click();
      }
      window.__switched++;
      setTimeout(next, 0);
    };
    next();`,
    mode,
  );
  const pid = app.programPid();
  const mib = { 0: Math.round(webResidentMiB(pid)) };
  for (let until = step; until <= total; until += step) {
    await app.run(`window.__until = ${until}`);
    while ((await app.run("return window.__switched")) < until) await sleep(500);
    await sleep(300);
    mib[until] = Math.round(webResidentMiB(pid));
  }
  await app.run("window.__run++");
  // The growth a switch in the first and in the second half, past the first step's warming.
  const half = step * Math.round(total / step / 2);
  const perSwitchKiB = (from, to) => Math.round(((mib[to] - mib[from]) * 1024) / (to - from));
  return {
    mib,
    firstHalfKiBASwitch: perSwitchKiB(step, half),
    secondHalfKiBASwitch: perSwitchKiB(half, total),
  };
}

// The session's first "Load from GRF" against the median of the later ones.
async function firstOpenFigures(app) {
  // The first open of the session comes first.
  const small = spriteArchive("small.grf", 1, 200);
  await watchCalls(app);
  const opens = [];
  const cpus = [];
  for (let i = 0; i < rounds; i++) {
    const before = webCpuByThread(app.programPid());
    opens.push(await loadFromGrf(app, small));
    const after = webCpuByThread(app.programPid());
    cpus.push(
      Object.fromEntries(Object.keys(after).map((kind) => [kind, after[kind] - (before[kind] ?? 0)])),
    );
    await app.click("#grfSpriteCancel");
  }
  const later = opens.slice(1);
  // Where the first open's CPU went, against a later one: the kinds of thread that spent a tenth
  // of a second or more in either.
  const cpuS = {};
  for (const kind of Object.keys(cpus[0])) {
    const [first, laterS] = [cpus[0][kind], median(cpus.slice(1).map((c) => c[kind] ?? 0))];
    if (first >= 0.1 || laterS >= 0.1) cpuS[kind] = { first: round1(first), later: round1(laterS) };
  }
  const out = { cpuS };
  for (const [name, key] of [
    ["Tree", "tree"],
    ["Painted", "painted"],
    ["Preview", "preview"],
    ["Pick", "pick"],
    ["Listing", "listing"],
  ]) {
    const first = opens[0][key];
    const laterMs = median(later.map((o) => o[key]));
    Object.assign(out, {
      [`first${name}Ms`]: round1(first),
      [`later${name}Ms`]: round1(laterMs),
      [`${key}Ratio`]: round1(first / laterMs),
    });
  }
  return out;
}

// The figures of the window at speed: the sprite browser's opens, the preview's steps, the
// listing and the readers.
async function speedFigures(app, figures) {
  await app.click(".page-btn[data-page='add-mob']");
  // A user looks at the page before pressing anything.
  await sleep(1000);
  figures.firstOpen = await firstOpenFigures(app);
  if (opensOnly) return;

  figures.tick = {};
  for (const folders of [1, 100, 1000, 5000]) {
    const grfPath = spriteArchive(`folders-${folders}.grf`, folders, Math.max(folders, 200));
    figures.tick[`${folders} folders`] = round1(await tickMs(app, grfPath));
  }

  figures.listing = {};
  await app.runModule(
    'import { pairsOfColumns } from "./frontend/src/grf/sprite-model.js"; window.__pairsOfColumns = pairsOfColumns;',
  );
  for (const pairs of [1000, 10000, 30000]) {
    const grfPath = spriteArchive(`pairs-${pairs}.grf`, 100, pairs);
    const bridge = [];
    const runner = [];
    for (let i = 0; i < rounds; i++) {
      const [ms, count] = await bridgeMs(app, grfPath);
      if (ms === null) throw new Error(`grf_list_all_sprites in the window: ${count}`);
      bridge.push(ms);
      runner.push(runnerMs(grfPath));
    }
    const b = median(bridge);
    const r = median(runner);
    figures.listing[`${pairs} pairs`] = {
      bridgeMs: Math.round(b),
      runnerMs: Math.round(r),
      ratio: round1(b / r),
      bridgeUsAPair: round1((b * 1000) / pairs),
    };
  }

  if (fs.existsSync(corpusGrf)) {
    const readers = await readersInPage(app);
    if (readers.error) throw new Error(readers.error);
    figures.readers = {
      ...readers,
      sprToFloor: round1(readers.sprMs / readers.sprFloorMs),
      actToFloor: round1(readers.actMs / readers.actFloorMs),
    };
  }
}

// The web process's memory over the switches. Our pages first: the markup's switches leave the
// frame's render root to the engine.
async function memoryFigures(app) {
  const step = switches / 12;
  return {
    pages: await switchMemory(app, "pages", switches, step),
    markup: await switchMemory(app, "markup", switches, step),
    kept: await switchMemory(app, "kept", switches, step),
    markupWithoutClass: await switchMemory(app, "markup", switches, step, "class"),
    markupWithoutStyle: await switchMemory(app, "markup", switches, step, "style"),
  };
}

const { app, figures: startFigures } = await start();
const figures = { start: startFigures };
try {
  if (!memoryOnly) await speedFigures(app, figures);
  if (!opensOnly) figures.memory = await memoryFigures(app);
} finally {
  await app.close();
}
try {
  if (!memoryOnly && !opensOnly) figures.splash = await splashFigures();
  console.log(JSON.stringify(figures, null, 1));
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
