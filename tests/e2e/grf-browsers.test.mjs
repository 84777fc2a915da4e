// The GRF content browser and the GRF sprite browser in the real window, on the corpus archives
// and on a generated 250,000-entry archive (made once per run): open, browse, preview, rename,
// save (also over an outside change), extract, and Load from GRF handing its rows to the page.
//   TOVIK_BINARY_DIR=build node tests/e2e/grf-browsers.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test, { afterEach } from "node:test";

const here = path.dirname(new URL(import.meta.url).pathname);
const repoRoot = path.resolve(here, "../..");
const harness = path.join(here, "app-session.mjs");
const corpus = path.join(process.env.TOVIK_SHARED_DIR ?? path.join(repoRoot, "../shared"), "corpus", "grf");
if (!fs.existsSync(harness)) {
  console.log("SKIP: the shared window harness is not there");
  process.exit(77);
}
if (!fs.existsSync(corpus)) {
  console.log("SKIP: shared corpus not available");
  process.exit(77);
}
const { openApp } = await import(harness);
const { removeWhenDone } = await import(path.join(here, "webdriver.mjs"));
const { bigArchiveEntries, grfBytes, writeBigArchive } = await import(
  path.join(repoRoot, "bench/grf-archive.mjs")
);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-e2e-"));
const app = await openApp();
test.after(async () => {
  await app.close();
  removeWhenDone(work);
});

const copyArchive = (name) => {
  const to = path.join(work, `${Date.now()}-${name}`);
  fs.copyFileSync(path.join(corpus, name), to);
  return to;
};
const status = () => app.text("#status");
const waitStatus = (text) =>
  app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", { args: [text] });
const rowNames = () =>
  app.run(
    "return [...document.querySelectorAll('#grfContentsRows .grf-contents-name')].map((n) => n.textContent)",
  );
const listedFiles = async (grfPath) => {
  const reply = await app.invoke("grf_list_all_files", { grfPath });
  assert.ok(reply.ok, reply.error);
  return reply.value.map((f) => f.path);
};
const search = (text) => app.type("#grfContentsSearch", text, { commit: false });

// A double click on the row of that file name.
const startRename = (name) =>
  app.run(
    "[...document.querySelectorAll('#grfContentsRows .grf-contents-row')].find((r) => r.querySelector('.grf-contents-name')?.textContent === arguments[0]).dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))",
    name,
  );

// The first rows show first; the search opens once the whole listing is in.
const WHOLE_LISTING = "return document.querySelector('#grfContentsSearch')?.disabled === false";

async function openContents(grfPath) {
  await app.queuePicks([grfPath]);
  await app.click("#btnGrfRenamer");
  await app.waitFor(
    "return !!document.querySelector('#grfContentsOverlay #grfContentsRows .grf-contents-row')",
    { timeoutMs: 30000 },
  );
  await app.waitFor(WHOLE_LISTING, { timeoutMs: 60000 });
}

async function closeContents() {
  await app.click("#grfContentsClose");
  if (await app.exists("#grfDiscardOk")) await app.click("#grfDiscardOk");
  await app.waitFor("return !document.querySelector('#grfContentsOverlay')");
}

// A case that failed half way leaves no window for the next one.
afterEach(async () => {
  await app.run("for (const e of document.querySelectorAll('.grf-dialog-overlay')) e.remove();");
  if (await app.exists("#grfContentsClose")) {
    await app.click("#grfContentsClose");
    if (await app.exists("#grfDiscardOk")) await app.click("#grfDiscardOk");
  }
  if (await app.exists("#grfSpriteCancel")) await app.click("#grfSpriteCancel");
  await app.closeOverlays();
});

test("a cancelled archive dialog opens nothing", async () => {
  await app.queuePicks([]);
  await app.click("#btnGrfRenamer");
  await waitStatus("Ready");
  assert.equal(await app.exists("#grfContentsOverlay"), false);
});

test("content browser: browse, preview, rename, save, save over an outside change, extract", async () => {
  const grfPath = copyArchive("rpatchur_200-small.grf");
  const before = await listedFiles(grfPath);
  await openContents(grfPath);
  assert.equal(
    await app.text("#grfContentsOverlay .grf-subtitle"),
    `${path.basename(grfPath)}  ·  ${before.length} file(s)`,
  );
  assert.equal(await app.text("#grfContentsCounter"), `0 / ${before.length} selected`);
  assert.equal(await app.text("#grfContentsHeading"), "FILES — (all)");
  assert.equal(await app.count("#grfContentsRows .grf-contents-row"), before.length);
  // Each row is a listed file, its name put back together from the page's listing.
  const fileName = (p) => p.slice(Math.max(p.lastIndexOf("\\"), p.lastIndexOf("/")) + 1);
  assert.deepEqual((await rowNames()).sort(), before.map(fileName).sort());
  // The folder tree follows the first rows.
  await app.waitFor("return document.querySelectorAll('#grfContentsTree .grf-tree-row').length > 1");
  const tree = await app.run(
    "return [...document.querySelectorAll('#grfContentsTree .grf-tree-row')].map((r) => r.textContent.trim())",
  );
  assert.equal(tree[0], "📂(All files)");
  assert.ok(
    tree.some((t) => t.includes("data")),
    JSON.stringify(tree),
  );

  // The Korean monster folder shows its English name beside it.
  await search("high_orc");
  assert.equal(await app.text("#grfContentsHeading"), 'FILES — Search: "high_orc" (2 matches)');
  assert.deepEqual((await rowNames()).sort(), ["high_orc.act", "high_orc.spr"]);
  await app.run(
    "[...document.querySelectorAll('#grfContentsTree .grf-tree-row')].find((r) => r.textContent.includes('sprite')).querySelector('[data-chevron]').click()",
  );
  assert.ok(
    (await app.text("#grfContentsTree")).includes("몬스터 → Monster"),
    await app.text("#grfContentsTree"),
  );
  await search("");

  // A .bmp previews; another file shows the empty state.
  const bmp = before.find((p) => /\.bmp$/i.test(p));
  if (bmp) {
    await search(path.win32.basename(bmp));
    await app.click("#grfContentsRows .grf-contents-row .grf-contents-name");
    await app.waitFor(
      "const i = document.querySelector('#grfPreviewImage'); return !i.hidden && i.complete && i.naturalWidth > 0",
      { timeoutMs: 10000 },
    );
    assert.match(await app.text("#grfPreviewTitle"), /^Image : .*\.bmp$/);
    await search("");
  }

  // With a search the field holds the whole name, the searched text selected, and the rename
  // is that file's alone: it stays listed, marked, and the tree stays drawn.
  await search("orc.a");
  await startRename("high_orc.act");
  await app.waitFor(
    "const i = document.querySelector('.grf-contents-rename-input'); return i && i.value === 'high_orc.act' && document.activeElement === i",
  );
  assert.deepEqual(
    await app.run("const i = document.activeElement; return [i.selectionStart, i.selectionEnd]"),
    [5, 10],
  );
  await app.keys("\uE00C");
  await app.waitFor("return !document.querySelector('.grf-contents-rename-input')");
  assert.equal(await app.exists("#grfContentsOverlay"), true, "Escape in the field keeps the browser");
  await search("high_orc");
  await startRename("high_orc.act");
  await app.waitFor("return document.activeElement?.classList.contains('grf-contents-rename-input')");
  await app.run("const i = document.activeElement; i.value = 'orc_lord.act'; i.blur();");
  assert.deepEqual((await rowNames()).sort(), ["high_orc.spr", "orc_lord.act"]);
  assert.equal(await app.text("#grfContentsHeading"), 'FILES — Search: "high_orc" (2 matches)');
  assert.deepEqual(
    await app.run(
      "return [...document.querySelectorAll('#grfContentsRows .grf-contents-renamed')].map((n) => n.title)",
    ),
    ["orc_lord.act (renamed from high_orc.act; not saved yet)"],
  );
  assert.ok((await app.count("#grfContentsTree .grf-tree-row")) > 1, "the tree is drawn");
  await app.click("#grfContentsUndo");
  assert.equal(await app.count("#grfContentsRows .grf-contents-renamed"), 0);
  await search("");
  await startRename("high_orc.act");
  await app.waitFor(
    "const i = document.querySelector('.grf-contents-rename-input'); return i && i.value === 'high_orc.act' && document.activeElement === i",
  );
  assert.deepEqual(
    await app.run("const i = document.activeElement; return [i.selectionStart, i.selectionEnd]"),
    [0, 8],
  );
  await app.run(
    "const i = document.querySelector('.grf-contents-rename-input'); i.value = 'orc_king'; i.blur();",
  );
  await search("orc_king");
  assert.deepEqual((await rowNames()).sort(), ["orc_king.act", "orc_king.spr"]);
  assert.equal(await app.run("return document.querySelector('#grfContentsUndo').disabled"), false);

  await app.click("#grfContentsSave");
  await waitStatus("Saved 2 rename(s) to GRF.");
  const after = await listedFiles(grfPath);
  assert.equal(after.filter((p) => p.endsWith("orc_king.act") || p.endsWith("orc_king.spr")).length, 2);
  assert.equal(after.filter((p) => p.includes("high_orc")).length, 0);

  // Another program touches the archive: the save asks, and "Save anyway" forces it.
  await search("");
  await startRename("orc_king.spr");
  await app.waitFor("return document.activeElement?.classList.contains('grf-contents-rename-input')");
  await app.run("const i = document.activeElement; i.value = 'ork'; i.blur();");
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(grfPath, later, later);
  await app.click("#grfContentsSave");
  await app.waitFor("return !!document.querySelector('#grfModifiedDialog')");
  assert.match(await app.text("#grfModifiedDialog"), /modified by another application/);
  await app.click("#grfSaveAnyway");
  await waitStatus("Saved 2 rename(s) to GRF.");
  assert.equal((await listedFiles(grfPath)).filter((p) => /\\ork\.(act|spr)$/.test(p)).length, 2);

  // Nothing pending: Save says so and calls nothing.
  await app.click("#grfContentsSave");
  await waitStatus("No renames to save.");

  // Extract the checked files into a folder.
  await search("ork.");
  await app.click("#grfContentsRows .grf-contents-check");
  await app.waitFor("return document.querySelector('#grfContentsCounter').textContent.startsWith('1 / ')");
  const out = path.join(work, "extracted");
  fs.mkdirSync(out);
  await app.queuePicks([out]);
  await app.click("#grfContentsExtract");
  await app.waitFor(
    "return [...document.querySelectorAll('.modal p')].some((p) => p.textContent === 'Extracted 1 file(s) to folder.') || document.querySelector('#status').textContent === 'Extracted 1 file(s) to folder.'",
  );
  await app.closeOverlays();
  const written = fs.readdirSync(out, { recursive: true }).filter((p) => /ork\.(act|spr)$/.test(p));
  assert.equal(written.length, 1);

  // Closing with an unsaved rename asks first; keeping edits leaves the browser open.
  await search("");
  await startRename("ork.act");
  await app.waitFor("return document.activeElement?.classList.contains('grf-contents-rename-input')");
  await app.run("const i = document.activeElement; i.value = 'zz_renamed'; i.blur();");
  await app.keys("\uE00C");
  await app.waitFor("return !!document.querySelector('#grfDiscardDialog')");
  await app.click("#grfDiscardCancel");
  assert.equal(await app.exists("#grfContentsOverlay"), true);
  await closeContents();
  assert.equal(await status(), "Ready");
});

// The tree of files under a folder: relative path -> bytes as hex.
const filesUnder = (root) =>
  Object.fromEntries(
    fs
      .readdirSync(root, { recursive: true })
      .filter((p) => fs.statSync(path.join(root, p)).isFile())
      .sort()
      .map((p) => [p, fs.readFileSync(path.join(root, p)).toString("hex")]),
  );

test("content browser: Extract selected writes what the paths write; refused after an outside change", async () => {
  const grfPath = copyArchive("rpatchur_200-small.grf");
  const listed = await listedFiles(grfPath);
  await openContents(grfPath);
  await search("orc");
  await app.click("#grfContentsSelectAllSearched");
  const checked = listed.filter((p) => p.toLowerCase().includes("orc"));
  assert.ok(checked.length >= 2, JSON.stringify(checked));
  await app.waitFor(
    "return document.querySelector('#grfContentsCounter').textContent.startsWith(arguments[0])",
    {
      args: [`${checked.length} / `],
    },
  );
  await search("");
  await startRename("high_orc.act");
  await app.waitFor("return document.activeElement?.classList.contains('grf-contents-rename-input')");
  await app.run("const i = document.activeElement; i.value = 'orc_x'; i.blur();");

  const byBrowser = path.join(work, "by-browser");
  await app.queuePicks([byBrowser]);
  await app.click("#grfContentsExtract");
  await waitStatus("Ready");
  await app.closeOverlays();
  const renameMap = Object.fromEntries(
    checked
      .filter((p) => /\\high_orc\.(act|spr)$/.test(p))
      .map((p) => [p, p.replace(/high_orc(\.\w+)$/, "orc_x$1")]),
  );
  assert.equal(Object.keys(renameMap).length, 2);
  const byPaths = path.join(work, "by-paths");
  const reply = await app.invoke("grf_extract_files", {
    grfPath,
    outputDir: byPaths,
    paths: checked,
    renameMap,
  });
  assert.ok(reply.ok, reply.error);
  const expected = filesUnder(byPaths);
  assert.equal(Object.keys(expected).length, reply.value);
  assert.ok(Object.keys(expected).some((p) => p.endsWith("orc_x.act")));
  assert.deepEqual(filesUnder(byBrowser), expected);

  // Another archive of other names copied over it with its time (cp -p): the listed places would
  // name other files now, whatever the time says.
  const { mtime } = fs.statSync(grfPath);
  fs.writeFileSync(
    grfPath,
    grfBytes([
      { name: "data\\secret_key.txt", data: Buffer.from("key") },
      { name: "data\\a_first.txt", data: Buffer.from("first") },
    ]),
  );
  fs.utimesSync(grfPath, mtime, mtime);
  const refused = path.join(work, "refused");
  await app.queuePicks([refused]);
  await app.click("#grfContentsExtract");
  await waitStatus("Error: The GRF was changed since it was listed; open it again to extract from it");
  assert.equal(fs.existsSync(refused), false);
  await closeContents();
});

test("content browser: the row menu and the bulk rename of a search", async () => {
  const grfPath = copyArchive("rpatchur_200-small.grf");
  await openContents(grfPath);
  await search("high_orc");
  await app.run(
    "document.querySelector('#grfContentsRows .grf-contents-row').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, clientX: 300, clientY: 200 }))",
  );
  assert.deepEqual(
    await app.run(
      "const m = document.querySelector('.grf-context-menu'); return [m.style.left, m.style.top, [...m.querySelectorAll('button')].map((b) => b.textContent)]",
    ),
    ["300px", "200px", ["Rename (F2)", "Include in extraction"]],
  );
  await app.click(".grf-context-menu [data-grf-menu=toggle]");
  assert.equal(await app.exists(".grf-context-menu"), false);
  assert.match(await app.text("#grfContentsCounter"), /^1 \/ /);

  await app.click("#grfContentsBulkRename");
  assert.equal(await app.value("#grfBulkPattern"), "high_orc");
  await app.type("#grfBulkPattern", "  ", { commit: false });
  assert.equal(await app.run("return document.querySelector('#grfBulkOk').disabled"), true);
  await app.type("#grfBulkPattern", "big_orc", { commit: false });
  assert.equal(await app.run("return document.querySelector('#grfBulkOk').disabled"), false);
  await app.run(
    "document.querySelector('#grfBulkPattern').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))",
  );
  assert.equal(
    await app.waitFor("return document.querySelector('.modal-front .modal p')?.textContent"),
    "Renamed 2 file(s) for extraction.",
  );
  await app.closeOverlays();
  await search("big_orc");
  assert.deepEqual((await rowNames()).sort(), ["big_orc.act", "big_orc.spr"]);
  await closeContents();
});

test("content browser on 250,000 entries: first rows first, then every entry: scroll to the end, search", async () => {
  const big = writeBigArchive(path.join(work, "big.grf"), 250000);
  await app.queuePicks([big]);
  await app.click("#btnGrfRenamer");
  await app.waitFor(
    "return !!document.querySelector('#grfContentsOverlay #grfContentsRows .grf-contents-row')",
    {
      timeoutMs: 30000,
    },
  );
  // The first rows (the listing's first piece, ordered by the back end) are the first of the
  // page's own order of every entry.
  const first = await rowNames();
  assert.ok(first.length >= 10, `first rows: ${first.length}`);
  assert.deepEqual(first.slice(0, 3), ["mob_000000.act", "mob_000000.spr", "mob_000010.act"]);
  assert.equal(await app.text("#grfContentsCounter"), "0 / 250000 selected");
  await app.waitFor(WHOLE_LISTING, { timeoutMs: 60000 });
  await app.waitFor("return performance.getEntriesByName('grf-sorted').length > 0", { timeoutMs: 60000 });
  assert.deepEqual((await rowNames()).slice(0, first.length), first);
  const drawn = await app.count("#grfContentsRows .grf-contents-row");
  assert.ok(drawn > 0 && drawn < 200, `rows in the page: ${drawn}`);
  // The scroll event is sent at once: under Xvfb the view may hold frames back. The last row
  // shows once the whole order is made, shortly after opening.
  await app.waitFor(
    `const s = document.querySelector('#grfContentsScroll'); s.scrollTop = s.scrollHeight; s.dispatchEvent(new Event('scroll'));
     return [...document.querySelectorAll('#grfContentsRows .grf-contents-name')].some((n) => n.textContent === 'Texture_249999.bmp')`,
    { timeoutMs: 60000 },
  );
  assert.ok((await app.count("#grfContentsRows .grf-contents-row")) < 200);
  const matches = bigArchiveEntries(250000).filter(
    (e) => typeof e.name === "string" && e.name.toLowerCase().includes("texture_12345"),
  ).length;
  await search("Texture_12345");
  assert.equal(await app.text("#grfContentsHeading"), `FILES — Search: "Texture_12345" (${matches} matches)`);
  await app.click("#grfContentsSelectAllSearched");
  assert.equal(await app.text("#grfContentsCounter"), `${matches} / 250000 selected`);
  await closeContents();
});

// The page's own Load from GRF buttons belong to the page modules; the browser is driven here
// through its entry point, bundled on its own into the page.
async function injectSpriteBrowser() {
  await app.runModule(
    'import { openGrfSpriteBrowser } from "./frontend/src/grf/sprite-browser.js"; window.__grfSpriteTest = { openGrfSpriteBrowser };',
  );
}

// The page lays out a sample sprite browser once while idle, ahead of the session's first open,
// and draws the overlay's blur on one pixel: the first open must draw what a later one draws, and
// neither may leave anything behind. The window's shadow is the image the build wrote.
test("the session's first Load from GRF draws what a later one draws", async () => {
  await app.click(".page-btn[data-page='add-mob']");
  assert.equal(await app.count(".grf-overlay"), 0);
  const grfPath = copyArchive("rpatchur_200-small.grf");
  const open = async () => {
    await app.queuePicks([grfPath]);
    await app.click("#btnMobFromGrf");
    await app.waitFor("return !!document.querySelector('#grfSpriteOverlay .grf-sprite-row')", {
      timeoutMs: 15000,
    });
    const browser = await app.run("return document.querySelector('#grfSpriteOverlay').outerHTML");
    const shadow = await app.runAsync(`const done = arguments[0];
      const window = document.querySelector("#grfSpriteOverlay .grf-window");
      const image = new Image();
      const source = getComputedStyle(window, "::before").borderImageSource;
      image.onload = () => done([source, image.naturalWidth, image.naturalHeight]);
      image.onerror = () => done([source, "not loaded"]);
      image.src = "/grf-window-shadow.png";`);
    assert.match(shadow[0], /^url\(".*\/grf-window-shadow\.png"\)$/);
    assert.deepEqual(shadow.slice(1), [361, 361]);
    await app.click("#grfSpriteRows .grf-sprite-name");
    await app.waitFor("return !document.querySelector('#grfSpriteCanvas').hidden", { timeoutMs: 10000 });
    const preview = await app.run(`const c = document.querySelector("#grfSpriteCanvas");
      return [c.width, c.height, document.querySelector("#grfSpriteName").textContent,
        document.querySelectorAll("#grfSpriteAction option").length]`);
    // Escape reaches the browser itself: the sample took no place among the overlays.
    await app.keys("\uE00C");
    await app.waitFor("return !document.querySelector('.grf-overlay')");
    return { browser, preview };
  };
  assert.equal(await app.count(".grf-warm-blur"), 0);
  const first = await open();
  assert.match(first.browser, /high_orc/);
  assert.deepEqual(await open(), first);
});

test("Load from GRF: browse pairs, preview animated, add the ticked pairs", async () => {
  await injectSpriteBrowser();
  const grfPath = copyArchive("rpatchur_200-small.grf");
  await app.queuePicks([grfPath]);
  await app.run(`window.__added = [];
    window.__grfSpriteTest.openGrfSpriteBrowser({ kind: "mob", addRow: (item) => {
      window.__added.push({ name: item.name, frames: item.spr.frames.length, actions: item.act.actions.length, spr_name: item.spr_name, act_name: item.act_name, data: item.spr_data.length > 0 });
    } });`);
  await app.waitFor("return !!document.querySelector('#grfSpriteOverlay .grf-sprite-row')", {
    timeoutMs: 15000,
  });
  assert.equal(await app.text("#grfSpriteOverlay .grf-title"), "GRF SPRITE BROWSER — MOB");
  assert.equal(
    await app.text("#grfSpriteOverlay .grf-subtitle"),
    `${path.basename(grfPath)}  ·  1 sprite pair(s) across 1 folder(s)`,
  );
  assert.equal(await app.text("#grfSpriteRows .grf-sprite-name"), "high_orc");
  assert.equal(await app.text("#grfSpriteAdd"), "Add Selected (0)");

  await app.click("#grfSpriteAdd");
  await waitStatus("No sprites selected.");

  await app.click("#grfSpriteRows .grf-sprite-name");
  await app.waitFor("return !document.querySelector('#grfSpriteCanvas').hidden", { timeoutMs: 10000 });
  assert.equal(await app.count("#grfSpriteAction option"), 72);
  assert.equal(await app.text("#grfSpriteAction option"), "Idle  (0)");
  assert.match(await app.text("#grfSpriteFrame"), /^Frame \d+ \/ \d+$/);
  const size = await app.run(
    "const c = document.querySelector('#grfSpriteCanvas'); return [c.width, c.height]",
  );
  assert.ok(size[0] > 1 && size[1] > 1, JSON.stringify(size));
  // The animation's steps change the frame line and the canvas, nothing else of the window.
  const touched = await app.runAsync(
    `const done = arguments[arguments.length - 1];
     const overlay = document.querySelector("#grfSpriteOverlay");
     const line = document.querySelector("#grfSpriteFrame").textContent;
     const seen = new Set();
     const watch = new MutationObserver((records) => {
       for (const r of records) {
         const at = r.target.nodeType === 1 ? r.target : r.target.parentElement;
         seen.add(at.closest("#grfSpriteFrameHost") ? "frame line" : at.id || at.className);
       }
     });
     watch.observe(overlay, { subtree: true, childList: true, attributes: true, characterData: true });
     const wait = () => document.querySelector("#grfSpriteFrame").textContent !== line
       ? setTimeout(() => { watch.disconnect(); done([...seen].sort()); }, 500)
       : setTimeout(wait, 20);
     wait();`,
  );
  assert.deepEqual(
    touched.filter((t) => t !== "grfSpriteCanvas"),
    ["frame line"],
  );

  await app.type("#grfSpriteSearch", "zzz", { commit: false });
  assert.equal(await app.text("#grfSpriteEmpty"), "No sprites match your search.");
  await app.type("#grfSpriteSearch", "", { commit: false });
  await app.click("#grfSpriteSelectVisible");
  assert.equal(await app.text("#grfSpriteAdd"), "Add Selected (1)");
  await app.click("#grfSpriteAdd");
  await waitStatus("Loaded 1 mob from GRF.");
  assert.equal(await app.exists("#grfSpriteOverlay"), false);
  assert.deepEqual(await app.run("return window.__added"), [
    {
      name: "high_orc",
      frames: 83,
      actions: 72,
      spr_name: "high_orc.spr",
      act_name: "high_orc.act",
      data: true,
    },
  ]);
});

test("Load from GRF on 250,000 entries: 25,000 pairs in one folder", async () => {
  const big = path.join(work, "big.grf");
  await app.queuePicks([big]);
  await app.run(
    `window.__added = []; window.__grfSpriteTest.openGrfSpriteBrowser({ kind: "garment", addRow: (item) => { window.__added.push(item.name); return window.__added.length === 1; } });`,
  );
  await app.waitFor("return !!document.querySelector('#grfSpriteOverlay .grf-sprite-row')", {
    timeoutMs: 30000,
  });
  assert.match(
    await app.text("#grfSpriteOverlay .grf-subtitle"),
    /25000 sprite pair\(s\) across 1 folder\(s\)$/,
  );
  assert.ok((await app.count("#grfSpriteRows .grf-sprite-row")) < 200);
  for (const name of ["mob_000010", "mob_000020"]) {
    await app.type("#grfSpriteSearch", name, { commit: false });
    await app.click("#grfSpriteSelectVisible");
  }
  assert.equal(await app.text("#grfSpriteAdd"), "Add Selected (2)");
  await app.click("#grfSpriteAdd");
  await waitStatus("Loaded 1 garment from GRF (1 skipped — mob_000020: already in the list).");
  assert.deepEqual(await app.run("return window.__added"), ["mob_000010", "mob_000020"]);
});

test("the monster page's Load from GRF appends its row with an animated thumbnail", async (t) => {
  await app.click(".page-btn[data-page='add-mob']");
  if (!(await app.exists("#btnMobFromGrf"))) {
    t.skip("the monster page has no Load from GRF button");
    return;
  }
  const names = () =>
    app.run("return [...document.querySelectorAll('input[data-mob-col=mob_name]')].map((e) => e.value)");
  const before = await names();
  await app.queuePicks([copyArchive("rpatchur_200-small.grf")]);
  await app.click("#btnMobFromGrf");
  await app.waitFor("return !!document.querySelector('#grfSpriteOverlay .grf-sprite-row')", {
    timeoutMs: 15000,
  });
  await app.click("#grfSpriteRows .grf-sprite-check");
  await app.click("#grfSpriteAdd");
  await waitStatus("Loaded 1 mob from GRF.");
  assert.deepEqual(await names(), [...before, "high_orc"]);
  await app.waitFor(
    "return [...document.querySelectorAll('canvas.mob-thumb-canvas')].some((c) => c.width > 1)",
  );

  // The client defines JT_HIGH_ORC already: Generate offers the row a name of its own; Cancel
  // sends nothing.
  const start = 20100;
  await app.type("#mobIdStart", String(start));
  await app.click("#btnMobGenerate");
  assert.equal(
    await app.waitFor("return document.querySelector('.modal-sprite-rename li p')?.textContent"),
    `Row ${before.length + 1}: JT_HIGH_ORC is already the client's sprite 1213; this list would write it as ${start + before.length}.`,
  );
  assert.equal(await app.value(`[data-sprite-rename='${before.length}']`), "high_orc_2");
  await app.click("#modalSpriteRenameCancel");
  assert.equal(fs.existsSync(path.join(app.resourceDir, "generated", "mob")), false, "Cancel sends nothing");
});
