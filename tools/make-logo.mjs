// Draws the program's logo (1024 x 512 RGBA PNG): a gold ring and the word TOVIK on a clear
// ground. Run once to refresh frontend/public/Tovik.png:  node tools/make-logo.mjs OUT.png
import fs from "node:fs";
import { png } from "./png.mjs";

const W = 1024,
  H = 512;
const px = new Uint8Array(W * H * 4);

// 5 x 7 letter shapes, one string per row.
const GLYPHS = {
  T: ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
  O: [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
  V: ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
  I: ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
  K: ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
};

function blend(x, y, r, g, b, a) {
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  const i = (y * W + x) * 4;
  const sa = a / 255,
    da = px[i + 3] / 255,
    oa = sa + da * (1 - sa);
  if (oa === 0) return;
  px[i] = Math.round((r * sa + px[i] * da * (1 - sa)) / oa);
  px[i + 1] = Math.round((g * sa + px[i + 1] * da * (1 - sa)) / oa);
  px[i + 2] = Math.round((b * sa + px[i + 2] * da * (1 - sa)) / oa);
  px[i + 3] = Math.round(oa * 255);
}

// Gold that lightens towards the top of a shape.
const gold = (t) => [Math.round(184 + 71 * t), Math.round(134 + 81 * t), Math.round(11 + 40 * t)];

// The ring behind the word.
const cx = 512,
  cy = 256;
for (let y = 0; y < H; y++) {
  for (let x = 0; x < W; x++) {
    const d = Math.hypot(x - cx, (y - cy) * 1.0);
    const ring = Math.abs(d - 220);
    if (ring < 10) {
      const [r, g, b] = gold(1 - y / H);
      blend(x, y, r, g, b, Math.round(255 * Math.min(1, (10 - ring) / 3)));
    }
    if (d < 210) blend(x, y, 46, 30, 4, Math.round(90 * (1 - d / 210)));
  }
}

// The word, each letter cell 24 px, letters 6 cells apart.
const cell = 24,
  word = "TOVIK";
const wordW = (word.length * 6 - 1) * cell,
  x0 = Math.round((W - wordW) / 2),
  y0 = Math.round((H - 7 * cell) / 2);
[...word].forEach((ch, n) => {
  GLYPHS[ch].forEach((row, gy) => {
    [...row].forEach((on, gx) => {
      if (on !== "#") return;
      for (let y = 0; y < cell; y++) {
        for (let x = 0; x < cell; x++) {
          const X = x0 + (n * 6 + gx) * cell + x,
            Y = y0 + gy * cell + y;
          const [r, g, b] = gold(1 - (gy * cell + y) / (7 * cell));
          blend(X + 4, Y + 5, 0, 0, 0, 110); // shadow
          blend(X, Y, r, g, b, 255);
        }
      }
    });
  });
});

fs.writeFileSync(process.argv[2] ?? "Tovik.png", png(W, H, px));
