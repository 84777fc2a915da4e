// A headgear list of 1,000 rows in the real window: after one edit, how long the page takes to
// rebuild #app and bind it again (renderApp). Goal: under 50 ms. The layout that follows is
// reported apart. Not a test; run by hand:
//   TOVIK_BINARY_DIR=build node bench/frame_render_bench.mjs
// When the headgear page renders no grid yet, a grid of the same shape (ten inputs a row, the
// drag handle, data-idx/data-col/data-row) stands in through the page table.
import { openApp } from "../tests/e2e/app-session.mjs";

const ROWS = 1000;
const RUNS = 11;
const app = await openApp();
try {
  const result = await app.run(
    `const t = __tovikTest, rows = arguments[0], runs = arguments[1];
     t.AppState.currentPage = "headgears";
     t.AppState.headgearRows = Array.from({ length: rows }, (_, i) => ({ sprite_name: "Sprite_" + i, display_name: "Name " + i,
       position: "U", slot: "1", defense: "2", weight: "10", armor_level: "1", refineable: "1", image_path: null }));
     t.renderApp();
     let synthetic = false;
     if (document.querySelectorAll("table.item-grid tbody tr").length < rows) {
       synthetic = true;
       const page = t.PAGES.find((p) => p.key === "headgears");
       const cols = ["sprite_name", "display_name", "position", "slot", "defense", "weight", "armor_level", "refineable"];
       const keys = ["sprite", "display", "position", "slot", "defense", "weight", "armor", "refine"];
       page.render = () => t.html\`<div class="card grp-items"><div class="list-body"><table class="item-grid"><tbody>\${
         t.AppState.headgearRows.map((row, i) => t.html\`<tr data-idx="\${i}" data-selectable><td><button class="row-remove">×</button></td>
           <td data-drag-handle data-idx="\${i}">≡</td><td></td>\${cols.map((c, k) =>
           t.html\`<td><input type="text" data-col="\${keys[k]}" data-row="\${i}" value="\${row[c]}"></td>\`)}</tr>\`)
       }</tbody></table></div></div>\`;
       const bind = page.bind;
       page.bind = (root) => {
         bind(root);
         for (const input of root.querySelectorAll("input[data-col]")) input.addEventListener("change", () => {});
       };
     }
     const times = [], layouts = [];
     for (let r = 0; r < runs; r++) {
       t.AppState.headgearRows[r].display_name = "Edited " + r;
       const start = performance.now();
       t.renderApp();
       const rendered = performance.now();
       void document.getElementById("app").offsetHeight; // the layout of the new content
       times.push(rendered - start);
       layouts.push(performance.now() - rendered);
     }
     times.sort((a, b) => a - b);
     layouts.sort((a, b) => a - b);
     return { synthetic, inputs: document.querySelectorAll("#app input").length, median: times[runs >> 1],
       worst: times[runs - 1], layout: layouts[runs >> 1] };`,
    ROWS,
    RUNS,
  );
  const verdict = result.median < 50 ? "within" : "OVER";
  console.log(
    `${ROWS} headgear rows${result.synthetic ? " (stand-in grid)" : ""}, ${result.inputs} inputs: ` +
      `re-render and re-bind after one edit median ${result.median.toFixed(1)} ms, worst ${result.worst.toFixed(1)} ms ` +
      `(${verdict} the 50 ms goal); the web view's layout of it afterwards median ${result.layout.toFixed(1)} ms`,
  );
} finally {
  await app.close();
}
