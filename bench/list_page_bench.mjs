// The headgear list in the real window, one session: a row selection and a sprite rename on 10
// and on 1,000 rows, timed from the event to the page laid out again (`offsetHeight`); opening a
// description editor on 1,000 rows; the import of 1,000 picture files through the scripted folder
// dialog, timed from the click to the laid-out success box. Not a test; run by hand:
//   TOVIK_BINARY_DIR=build node bench/list_page_bench.mjs
// Goals: the 1,000-row edit within 3x the 10-row edit and under 64 ms, the editor under 100 ms,
// the import under 2 s.
import fs from "node:fs";
import path from "node:path";

import { openApp } from "../tests/e2e/app-session.mjs";
import { bmpFixtures } from "../tests/e2e/items-support.mjs";

const RUNS = 21;
const WARM_UP = 3;
// Frames come slowly on a loaded machine: fewer rounds keep the frame timing within the
// driver's script time-out.
const FRAME_RUNS = 7;
const app = await openApp();

// Median and worst of `runs` timings of `act(k)` in the page: the event is dispatched inside
// `act`, the clock stops once the laid-out height is read.
const timed = (rows, act) =>
  app.run(
    `const t = __tovikTest, rows = arguments[0], runs = arguments[1];
     t.AppState.currentPage = "headgears";
     t.AppState.selectedHeadgearRow = null;
     t.AppState.headgearRows = Array.from({ length: rows }, (_, i) => ({ sprite_name: "Sprite_" + i,
       display_name: "Sprite " + i, position: "U", slot: "1", defense: "2", weight: "10", armor_level: "1",
       refineable: "1", image_path: null }));
     t.renderApp();
     const app = document.getElementById("app");
     void app.offsetHeight;
     const act = ${act};
     const times = [];
     let first = null;
     for (let k = -arguments[2]; k < runs; k++) {
       const start = performance.now();
       act(k + arguments[2], rows);
       void app.offsetHeight;
       const took = performance.now() - start;
       if (k >= 0) times.push(took);
       else first ??= took;
       for (const e of document.querySelectorAll(".modal-overlay, [data-floating-modal]")) e.remove();
     }
     times.sort((a, b) => a - b);
     return { first, median: times[runs >> 1], worst: times[runs - 1], shown: app.querySelectorAll("tbody tr").length };`,
    rows,
    RUNS,
    WARM_UP,
  );

// The row in the middle of the list; a run k picks a different one each time.
const ROW = "(k, rows) => (Math.floor(rows / 2) + k) % rows";

const select = `(k, rows) => {
  const i = (${ROW})(k, rows);
  const tr = document.querySelector("table.item-grid tbody tr[data-idx='" + i + "']")
    ?? document.querySelector("table.item-grid tbody tr");
  tr.dispatchEvent(new MouseEvent("click", { bubbles: true }));
}`;

const rename = `(k, rows) => {
  const i = (${ROW})(k, rows);
  const input = document.querySelector("input[data-col='sprite'][data-row='" + i + "']")
    ?? document.querySelector("input[data-col='sprite']");
  input.value = "Renamed_" + k;
  input.dispatchEvent(new Event("change", { bubbles: true }));
}`;

const describe = `(k, rows) => {
  const i = (${ROW})(k, rows);
  const cell = document.querySelector("[data-desc='" + i + "']") ?? document.querySelector("[data-desc]");
  cell.dispatchEvent(new MouseEvent("click", { bubbles: true }));
}`;

// The editor opened `runs` times, each timed from the click to the next animation frame, beside
// as many idle waits for a frame (what the machine's frame clock costs by itself). The list of
// 1,000 rows is still there from the timing before.
const editorToFrame = (runs) =>
  app.runAsync(
    `const done = arguments[arguments.length - 1], runs = arguments[0], times = { open: [], idle: [] };
     const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
     const once = (k) => {
       if (k === 2 * runs) return done({ open: median(times.open), idle: median(times.idle) });
       for (const e of document.querySelectorAll(".modal-overlay, [data-floating-modal]")) e.remove();
       const start = performance.now();
       if (k % 2 === 0) {
         const cell = document.querySelector("[data-desc='" + (500 + k) + "']") ?? document.querySelector("[data-desc]");
         cell.dispatchEvent(new MouseEvent("click", { bubbles: true }));
       }
       requestAnimationFrame(() => {
         times[k % 2 === 0 ? "open" : "idle"].push(performance.now() - start);
         setTimeout(() => once(k + 1), 50);
       });
     };
     once(0);`,
    runs,
  );

// The import of `count` files: the click on Import to the success box laid out.
async function importFiles(count) {
  const dir = path.join(app.home, "bench-import");
  fs.rmSync(dir, { recursive: true, force: true });
  const files = bmpFixtures(
    dir,
    Array.from({ length: count }, (_, i) => `Bench_Hat_${i}`),
  );
  await app.run(
    `const t = __tovikTest; t.AppState.currentPage = "headgears"; t.AppState.headgearRows = []; t.renderApp();`,
  );
  await app.queuePicks(files);
  return app.runAsync(
    `const done = arguments[arguments.length - 1];
     const start = performance.now();
     document.getElementById("btnImport").click();
     const poll = () => {
       const box = [...document.querySelectorAll(".modal-front .modal p")].pop();
       if (!box) return setTimeout(poll, 1);
       void document.getElementById("app").offsetHeight;
       done({ ms: performance.now() - start, text: box.textContent,
         rows: __tovikTest.AppState.headgearRows.length });
     };
     poll();`,
  );
}

const ms = (v) => `${v.toFixed(1)} ms`;
try {
  const small = { select: await timed(10, select), rename: await timed(10, rename) };
  const large = { select: await timed(1000, select), rename: await timed(1000, rename) };
  const editor = await timed(1000, describe);
  const editorFrame = await editorToFrame(FRAME_RUNS);
  for (const what of ["select", "rename"]) {
    const ratio = large[what].median / small[what].median;
    const ok = ratio <= 3 && large[what].median < 64;
    console.log(
      `${what === "select" ? "row selection" : "sprite rename"}: 10 rows median ${ms(small[what].median)} ` +
        `(worst ${ms(small[what].worst)}), 1,000 rows median ${ms(large[what].median)} (worst ${ms(large[what].worst)}, ` +
        `${large[what].shown} rows in the DOM): ${ratio.toFixed(1)}x (${ok ? "within" : "OVER"} 3x and 64 ms)`,
    );
  }
  console.log(
    `description editor on 1,000 rows: median ${ms(editor.median)}, worst ${ms(editor.worst)} ` +
      `(${editor.median < 100 ? "within" : "OVER"} 100 ms); the session's first open ${ms(editor.first)}; ` +
      `to the next frame median ${ms(editorFrame.open)} (an idle wait for a frame: ${ms(editorFrame.idle)})`,
  );
  await app.closeOverlays();
  const imported = await importFiles(1000);
  console.log(
    `import of 1,000 files: ${ms(imported.ms)} to the success box, ${imported.rows} rows ` +
      `(${imported.ms < 2000 ? "within" : "OVER"} 2 s): ${imported.text.slice(0, 60)}`,
  );
} finally {
  await app.close();
}
