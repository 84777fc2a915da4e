// The GRF content browser on a 250,000-entry archive in the real window: the time from asking for
// the listing to the first rows in the page (the listing's first piece drawn; target: within 5
// times the listing command itself, tovik-invoke on the same archive, best of three), to the
// whole listing in the page and to its whole order; for a scroll to the end, the rows drawn and
// laid out (target: under 50 ms); and the page's stall when Extract selected hands all the files
// to the back end. Not run by ctest; the load of the machine counts, so run it on a quiet one.
//   TOVIK_BINARY_DIR=build node bench/grf-browser.bench.mjs [ENTRIES]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { writeBigArchive } from "./grf-archive.mjs";

const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const { openApp } = await import(path.join(repoRoot, "tests/e2e/app-session.mjs"));
const entries = Number(process.argv[2] ?? 250000);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-bench-"));
const archive = writeBigArchive(path.join(work, "big.grf"), entries);
// The listing command alone, as a runner process: best of three, in ms.
function listingCommandMs(grfPath) {
  const runner = path.join(process.env.TOVIK_BINARY_DIR ?? path.join(repoRoot, "build"), "tovik-invoke");
  const times = [];
  for (let i = 0; i < 3; i++) {
    const t0 = process.hrtime.bigint();
    const run = spawnSync(runner, ["grf_list_all_files", JSON.stringify({ grfPath })], {
      maxBuffer: 1 << 30,
      stdio: ["ignore", "ignore", "inherit"],
    });
    if (run.status !== 0) throw new Error(`tovik-invoke grf_list_all_files: exit ${run.status}`);
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  return Math.min(...times);
}
const listingMs = listingCommandMs(archive);
const app = await openApp();
try {
  const opened = Date.now();
  await app.queuePicks([archive]);
  await app.click("#btnGrfRenamer");
  await app.waitFor("return performance.getEntriesByName('grf-sorted').length > 0", { timeoutMs: 120000 });
  const marks =
    await app.run(`const from = performance.getEntriesByName("grf-listing-asked").at(-1).startTime;
    const at = (n) => Math.round(performance.getEntriesByName(n).at(-1).startTime - from);
    return { firstPiece: at("grf-first-piece-arrived"), modelStart: at("grf-model-start"),
      modelBuilt: at("grf-model-built"), firstRows: at("grf-first-rows"),
      firstRowsDrawn: at("grf-first-rows-drawn"), wholeListing: at("grf-listing-arrived"),
      listed: at("grf-listed"), sorted: at("grf-sorted"), pressed: at("grf-open-pressed") };`);
  const askedToFirstRows = marks.firstRows;
  const openMs = Date.now() - opened;
  // Each timing ends with a forced layout of the rows, so it covers drawing them, not only the
  // script. The scroll event is sent at once instead of waiting for the next frame.
  const scrolls = [];
  for (const to of ["end", "start", "end", "middle", "end"]) {
    scrolls.push(
      await app.run(
        `const s = document.querySelector("#grfContentsScroll");
         const rows = document.querySelector("#grfContentsRows");
         const target = { end: s.scrollHeight, start: 0, middle: s.scrollHeight / 2 }[arguments[0]];
         const t0 = performance.now();
         s.scrollTop = target;
         s.dispatchEvent(new Event("scroll"));
         void rows.getBoundingClientRect().height;
         void rows.lastElementChild?.offsetTop;
         return performance.now() - t0;`,
        to,
      ),
    );
  }
  const searchMs = await app.run(`const input = document.querySelector("#grfContentsSearch");
    const t0 = performance.now();
    input.value = "Texture_1234"; input.dispatchEvent(new Event("input", { bubbles: true }));
    void document.querySelector("#grfContentsRows").lastElementChild?.offsetTop;
    return performance.now() - t0;`);
  // Extract selected with every file checked: the page's stall from the folder's answer to the
  // call posted (naming the files and sending them). The folder lies under a file, so the command
  // fails at its first entry instead of writing them all.
  await app.run(`const input = document.querySelector("#grfContentsSearch");
    input.value = "data"; input.dispatchEvent(new Event("input", { bubbles: true }));`);
  await app.click("#grfContentsSelectAllSearched");
  const blocker = path.join(work, "not-a-folder");
  fs.writeFileSync(blocker, "");
  await app.queuePicks([path.join(blocker, "out")]);
  await app.click("#grfContentsExtract");
  await app.waitFor("return performance.getEntriesByName('grf-extract-posted').length > 0", {
    timeoutMs: 60000,
  });
  const extractStallMs = await app.run(`const at = (n) => performance.getEntriesByName(n).at(-1).startTime;
    return at("grf-extract-posted") - at("grf-extract-asked");`);
  console.log(
    JSON.stringify({
      entries,
      listingCommandMs: Math.round(listingMs),
      askedToFirstRowsMs: askedToFirstRows,
      // From the button's press: the file dialog (answered at once here) comes before asking.
      pressedToFirstRowsMs: askedToFirstRows - marks.pressed,
      ratioToListingCommand: Number((askedToFirstRows / listingMs).toFixed(1)),
      askedToFirstPieceMs: marks.firstPiece,
      askedToWindowStartMs: marks.modelStart,
      askedToWindowBuiltMs: marks.modelBuilt,
      askedToFirstRowsDrawnMs: marks.firstRowsDrawn,
      askedToWholeListingMs: marks.wholeListing,
      askedToListedMs: marks.listed,
      askedToSortedMs: marks.sorted,
      clickToSortedMs: openMs,
      scrollMs: scrolls.map(Math.round),
      searchMs: Math.round(searchMs),
      extractStallMs: Math.round(extractStallMs),
    }),
  );
  console.log(
    askedToFirstRows < 5 * listingMs
      ? "asked to first rows: within 5x the listing command"
      : "asked to first rows: OVER 5x the listing command",
  );
  console.log(Math.max(...scrolls) < 50 ? "scroll: within 50 ms" : "scroll: OVER 50 ms");
} finally {
  await app.close();
  fs.rmSync(work, { recursive: true, force: true });
}
