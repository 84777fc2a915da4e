// Draws the program's logo (1024 x 512 RGBA PNG): a gold ring and the word TOVIK on a clear
// ground. Run once to refresh frontend/public/Tovik.png:  node tools/make-logo.mjs OUT.png
import fs from "node:fs";
import zlib from "node:zlib";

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

function crc32(buf) {
  let c,
    crc = 0xffffffff;
  for (const byte of buf) {
    c = (crc ^ byte) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
const raw = Buffer.alloc((W * 4 + 1) * H);
for (let y = 0; y < H; y++) {
  raw[y * (W * 4 + 1)] = 0;
  Buffer.from(px.buffer, y * W * 4, W * 4).copy(raw, y * (W * 4 + 1) + 1);
}
const ihdr = Buffer.alloc(13);
ihdr.writeUInt32BE(W, 0);
ihdr.writeUInt32BE(H, 4);
ihdr[8] = 8;
ihdr[9] = 6;
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk("IHDR", ihdr),
  chunk("IDAT", zlib.deflateSync(raw, { level: 9 })),
  chunk("IEND", Buffer.alloc(0)),
]);
fs.writeFileSync(process.argv[2] ?? "Tovik.png", png);
