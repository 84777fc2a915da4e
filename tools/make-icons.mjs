// Draws the program's icon (a gold ring around a gold T on a dark rounded square) and writes the
// bundle icons and the 16 x 16 window icon source. Run from the repository root:  node tools/make-icons.mjs
// Deterministic: only +, *, / and sqrt, so every run gives the same bytes.
import fs from "node:fs";
import { png } from "./png.mjs";

const SAMPLES = 8; // per axis, per pixel

// The colour (RGB) of the topmost shape under (u, v) in the unit square, or null.
function shade(u, v) {
  const gold = [
    Math.round(184 + 71 * (1 - v)),
    Math.round(134 + 81 * (1 - v)),
    Math.round(11 + 40 * (1 - v)),
  ];
  const inT =
    (u >= 0.3 && u <= 0.7 && v >= 0.3 && v <= 0.42) || (u >= 0.43 && u <= 0.57 && v >= 0.3 && v <= 0.72);
  if (inT) return gold;
  const d = Math.sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
  if (d >= 0.33 && d <= 0.42) return gold;
  // Rounded square: inset 0.04, corner radius 0.2.
  const r = 0.2,
    lo = 0.04 + r,
    hi = 0.96 - r;
  const dx = u < lo ? lo - u : u > hi ? u - hi : 0,
    dy = v < lo ? lo - v : v > hi ? v - hi : 0;
  if (u < 0.04 || u > 0.96 || v < 0.04 || v > 0.96 || dx * dx + dy * dy > r * r) return null;
  return [Math.round(40 + 30 * v), Math.round(26 + 18 * v), Math.round(8 + 4 * v)];
}

// Straight (not premultiplied) RGBA, rows top to bottom.
function render(size) {
  const px = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let r = 0,
        g = 0,
        b = 0,
        hits = 0;
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          const c = shade((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size);
          if (!c) continue;
          r += c[0];
          g += c[1];
          b += c[2];
          hits++;
        }
      }
      const i = (y * size + x) * 4;
      if (hits === 0) continue;
      px[i] = Math.round(r / hits);
      px[i + 1] = Math.round(g / hits);
      px[i + 2] = Math.round(b / hits);
      px[i + 3] = Math.round((255 * hits) / (SAMPLES * SAMPLES));
    }
  }
  return px;
}

// ICO with PNG entries (allowed since Windows Vista); a width or height byte of 0 means 256.
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, data }, n) => {
    const e = 6 + 16 * n;
    header[e] = size % 256;
    header[e + 1] = size % 256;
    header.writeUInt16LE(1, e + 4); // planes
    header.writeUInt16LE(32, e + 6); // bits per pixel
    header.writeUInt32LE(data.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([header, ...images.map((i) => i.data)]);
}

// ICNS: big-endian type and length (header included) before each PNG entry.
function icns(entries) {
  const parts = entries.map(({ type, data }) => {
    const head = Buffer.alloc(8);
    head.write(type, 0, "ascii");
    head.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([head, data]);
  });
  const head = Buffer.alloc(8);
  head.write("icns", 0, "ascii");
  head.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

function windowIconSource(rgba) {
  const rows = [];
  for (let i = 0; i < rgba.length; i += 16)
    rows.push("    " + [...rgba.subarray(i, i + 16)].join(", ") + ",");
  return `// The window icon's pixels, written by tools/make-icons.mjs (run it again rather than editing).
#include "lib/window_icon.hpp"

namespace tovik {
namespace {

constexpr std::uint8_t kPixels[kWindowIconBytes] = {
${rows.join("\n")}
};

}  // namespace

std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba() { return std::span(kPixels); }

}  // namespace tovik
`;
}

const sizes = [16, 32, 64, 128, 256];
const pngs = Object.fromEntries(sizes.map((s) => [s, png(s, s, render(s))]));
fs.mkdirSync("icons", { recursive: true });
fs.writeFileSync("icons/32x32.png", pngs[32]);
fs.writeFileSync("icons/128x128.png", pngs[128]);
fs.writeFileSync("icons/128x128@2x.png", pngs[256]);
fs.writeFileSync("icons/icon.ico", ico([16, 32, 128, 256].map((size) => ({ size, data: pngs[size] }))));
fs.writeFileSync(
  "icons/icon.icns",
  icns([
    { type: "icp4", data: pngs[16] },
    { type: "icp5", data: pngs[32] },
    { type: "ic11", data: pngs[32] },
    { type: "ic12", data: pngs[64] },
    { type: "ic07", data: pngs[128] },
    { type: "ic13", data: pngs[256] },
    { type: "ic08", data: pngs[256] },
  ]),
);
fs.writeFileSync("src/lib/window_icon.cpp", windowIconSource(render(16)));
