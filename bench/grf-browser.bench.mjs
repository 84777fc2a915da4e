// The GRF content browser on a 250,000-entry archive in the real window: time from the listing's
// arrival to the first rows on screen (target: under 1 s) and from a scroll to the end until the
// last rows are drawn (target: under 50 ms). Not run by ctest.
//   TOVIK_BINARY_DIR=build node bench/grf-browser.bench.mjs [ENTRIES]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { writeBigArchive } from "./grf-archive.mjs";

const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const { openApp } = await import(path.join(repoRoot, "tests/e2e/app-session.mjs"));
const entries = Number(process.argv[2] ?? 250000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-bench-"));
const archive = writeBigArchive(path.join(work, "big.grf"), entries);
const app = await openApp();
try {
  const opened = Date.now();
  await app.queuePicks([archive]);
  await app.click("#btnGrfRenamer");
  await app.waitFor("return performance.getEntriesByName('grf-first-rows').length > 0", { timeoutMs: 120000 });
  const firstRows = await app.run(`const at = (n) => performance.getEntriesByName(n).at(-1).startTime;
    return at("grf-first-rows") - at("grf-listing-arrived");`);
  const openMs = Date.now() - opened;
  const scrolls = [];
  for (const to of ["end", "start", "end", "middle", "end"]) {
    scrolls.push(
      await app.runAsync(
        `const done = arguments[arguments.length - 1];
         const s = document.querySelector("#grfContentsScroll");
         const rows = document.querySelector("#grfContentsRows");
         const target = { end: s.scrollHeight, start: 0, middle: s.scrollHeight / 2 }[arguments[0]];
         const t0 = performance.now();
         s.scrollTop = target;
         const want = Math.floor(Math.max(0, s.scrollTop - rows.offsetTop) / 30);
         const check = () => {
           const drawn = [...rows.children].some((r) => Math.round(new DOMMatrix(getComputedStyle(r).transform).m42 / 30) === want);
           if (drawn) done(performance.now() - t0);
           else requestAnimationFrame(check);
         };
         requestAnimationFrame(check);`,
        to,
      ),
    );
  }
  const searchMs = await app.runAsync(`const done = arguments[arguments.length - 1];
    const input = document.querySelector("#grfContentsSearch");
    const t0 = performance.now();
    input.value = "Texture_1234"; input.dispatchEvent(new Event("input", { bubbles: true }));
    requestAnimationFrame(() => done(performance.now() - t0));`);
  console.log(JSON.stringify({ entries, listingToFirstRowsMs: Math.round(firstRows), clickToFirstRowsMs: openMs, scrollMs: scrolls.map(Math.round), searchMs: Math.round(searchMs) }));
  console.log(firstRows < 1000 ? "first rows: within 1 s" : "first rows: OVER 1 s");
  console.log(Math.max(...scrolls) < 50 ? "scroll: within 50 ms" : "scroll: OVER 50 ms");
} finally {
  await app.close();
  fs.rmSync(work, { recursive: true, force: true });
}
