// The window keeps painting and answering while a slow command runs: a web lookup whose host
// answers after 3 s, an extraction and a save on a 250,000-entry archive. Commands run one after
// another off the window's thread, in arrival order. A page's animation frames wait for the
// window's thread to take its last frame, so frames counted during a command show that thread free.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { writeBigArchive } from "../../bench/grf-archive.mjs";
import { openWithLoopback } from "./catalogue-loopback.mjs";

const SLOW_MS = 3000;
const { app } = await openWithLoopback((url) =>
  // What the answer holds does not matter here, only when it comes.
  url.startsWith("/images/") ? { delayMs: SLOW_MS, type: "image/png", body: "png" } : null,
);

test("a slow lookup leaves the window painting and answering", async () => {
  // Under Xvfb the page's animation frames start once the window was first drawn for a snapshot.
  await app.screenshot("shell-busy-before-lookup");
  await app.run(`
    window.__busy = { frames: [], calls: [] };
    const tick = (t) => { window.__busy.frames.push(performance.now()); if (!window.__busy.end) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const call = (name, args) => {
      const entry = { name, start: performance.now() };
      window.__busy.calls.push(entry);
      window.tovik.invokeCommand(name, args).then(
        () => { entry.end = performance.now(); entry.ok = true; },
        (e) => { entry.end = performance.now(); entry.error = String(e); });
    };
    call("fetch_divine_pride_item_icon", { itemId: 501 });
    // The lookup runs beside the queue: a call made after it is answered while it is out.
    call("get_bonus_templates_path", {});`);
  // A script call from the driver reaches the page while the lookup is still out.
  const probe = await app.run("return performance.now()");
  await app.screenshot("shell-busy-during-lookup");
  await app.waitFor("return window.__busy.calls.every((c) => c.end !== undefined)", { timeoutMs: 20000 });
  const busy = await app.run("window.__busy.end = true; return window.__busy");
  const [slow, queued] = busy.calls;
  assert.ok(queued.ok, `the queued call answered: ${queued.error}`);
  assert.ok(slow.end - slow.start >= SLOW_MS - 100, "the lookup waited for its slow host");
  assert.ok(probe < slow.end - 500, "the driver's script ran while the lookup was out");
  assert.ok(queued.end < slow.end - 500, "the call made second answered while the lookup was out");
  const during = busy.frames.filter((t) => t > slow.start + 500 && t < slow.end - 500);
  assert.ok(during.length >= 5, `the page painted ${during.length} frames during the lookup`);
});

// The frames drawn while the page's state was `busy`, and the longest time without a frame as a
// share of that time. A window whose thread waits on the command draws at most the frame
// already under way, and the next once the command is done.
function framesWhile({ frames, changes }, busy) {
  const start = changes.find(busy)?.t;
  assert.ok(start !== undefined, "the page showed the command running");
  const end = changes.find((c) => c.t > start && !busy(c))?.t ?? Number.POSITIVE_INFINITY;
  const during = frames.filter((f) => f.t > start && f.t < end);
  const times = [start, ...during.map((f) => f.t), end];
  const gap = Math.max(...times.slice(1).map((t, i) => t - times[i]));
  return { frames: during, ms: end - start, gap: Math.round((gap / (end - start)) * 100) / 100 };
}

test("a long extraction and a long save leave the window painting and the progress strip moving", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-busy-grf-"));
  try {
    const big = writeBigArchive(path.join(work, "big.grf"), 250000);
    await app.queuePicks([big]);
    await app.click("#btnGrfRenamer");
    await app.waitFor(
      "return !!document.querySelector('#grfContentsOverlay #grfContentsRows .grf-contents-row')",
      { timeoutMs: 60000 },
    );
    // The first rows come before the whole listing; search and selection wait for it.
    await app.waitFor("return document.querySelector('#grfContentsSearch')?.disabled === false", {
      timeoutMs: 60000,
    });
    // Every frame notes where the strip's sweep is; every change of the page notes the status
    // line and whether the strip shows, which dates each command's start and end.
    await app.run(`
      const sweep = () => document.querySelector(".grf-progress-sweep")?.getBoundingClientRect().left ?? null;
      window.__paint = { frames: [], changes: [] };
      const tick = () => {
        window.__paint.frames.push({ t: performance.now(), sweep: sweep() });
        if (!window.__paint.end) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      new MutationObserver(() => window.__paint.changes.push({
        t: performance.now(),
        status: document.querySelector("#status")?.textContent ?? "",
        strip: !!document.querySelector(".grf-progress-strip"),
      })).observe(document.body, { subtree: true, childList: true, characterData: true });`);

    for (const search of ["Texture_00", "Texture_01", "Texture_02"]) {
      await app.type("#grfContentsSearch", search, { commit: false });
      await app.click("#grfContentsSelectAllSearched");
    }
    const out = fs.mkdtempSync(path.join(work, "out-"));
    await app.queuePicks([out]);
    await app.click("#grfContentsExtract");
    await app.waitFor(
      "return [...document.querySelectorAll('.modal p')].some((p) => p.textContent === 'Extracted 23999 file(s) to folder.')",
      { timeoutMs: 120000 },
    );
    await app.closeOverlays();
    assert.equal(fs.readdirSync(out, { recursive: true }).filter((p) => p.endsWith(".bmp")).length, 23999);

    await app.type("#grfContentsSearch", "Texture_", { commit: false });
    await app.click("#grfContentsBulkRename");
    await app.type("#grfBulkPattern", "Renamed_", { commit: false });
    await app.click("#grfBulkOk");
    await app.waitFor(
      "return [...document.querySelectorAll('.modal p')].some((p) => p.textContent === 'Renamed 199999 file(s) for extraction.')",
      { timeoutMs: 60000 },
    );
    await app.closeOverlays();
    await app.click("#grfContentsSave");
    await app.waitFor(
      "return document.querySelector('#status').textContent === 'Saved 199999 rename(s) to GRF.'",
      {
        timeoutMs: 120000,
      },
    );
    const paint = await app.run("window.__paint.end = true; return window.__paint");

    // Under Xvfb an idle page draws only every 0.2-2 s, so an extraction that a quiet machine ends
    // within a few seconds says nothing about painting; on a loaded one it runs long enough to tell.
    const extracting = framesWhile(paint, (c) => c.status.startsWith("Extracting "));
    if (extracting.ms >= 3000) {
      assert.ok(
        extracting.frames.length >= 2 && extracting.gap <= 0.6,
        `${extracting.frames.length} frames during the extraction, at most ${extracting.gap} of it without one`,
      );
    }
    const saving = framesWhile(paint, (c) => c.strip);
    const places = new Set(saving.frames.map((f) => Math.round(f.sweep)));
    assert.ok(
      places.size >= 3 && saving.gap <= 0.6,
      `the strip drawn at ${places.size} places during the save, at most ${saving.gap} of it without a frame`,
    );
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
