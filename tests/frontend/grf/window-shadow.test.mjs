// The GRF windows' shadow image: a box-shadow's shade, drawn by the stylesheet where the image
// puts it, and written as a PNG that holds those pixels.
import assert from "node:assert/strict";
import fs from "node:fs";
import test from "node:test";
import zlib from "node:zlib";

import { WINDOW_SHADOW, shadowSlices, windowShadowPng } from "../../../tools/window-shadow.mjs";

const shadow = shadowSlices(WINDOW_SHADOW);
const at = (x, y) => shadow.alpha[y * shadow.size + x];
// The window's box in the image: the pixels at `reach` from the image's left and right, and
// moved up by the offset from the top and bottom.
const reach = -shadow.inset[1] - WINDOW_SHADOW.border;
const box = {
  left: reach,
  right: shadow.size - reach,
  top: reach - WINDOW_SHADOW.offsetY,
  bottom: shadow.size - reach - WINDOW_SHADOW.offsetY,
};

test("the stylesheet draws the image against the window as the image is made", () => {
  const css = fs.readFileSync(new URL("../../../frontend/src/grf/grf.css", import.meta.url), "utf8");
  const rule = (selector) => {
    const start = css.indexOf(`${selector} {`);
    assert.ok(start >= 0, selector);
    return css.slice(start, css.indexOf("}", start));
  };
  const theme = fs.readFileSync(new URL("../../../frontend/src/styles/theme.css", import.meta.url), "utf8");
  const [r, g, b] = WINDOW_SHADOW.colour;
  assert.match(theme, new RegExp(`--shadow-deep: rgba\\(${r}, ${g}, ${b}, ${WINDOW_SHADOW.opacity}\\);`));
  const window = rule(".grf-window");
  assert.match(window, new RegExp(`border: ${WINDOW_SHADOW.border}px solid`));
  assert.match(window, new RegExp(`border-radius: ${WINDOW_SHADOW.radius}px;`));
  assert.doesNotMatch(window, /box-shadow|overflow/);
  const before = rule(".grf-window::before");
  assert.match(before, new RegExp(`inset: ${shadow.inset.map((n) => `${n}px`).join(" ")};`));
  assert.match(before, new RegExp(`border: ${shadow.slice}px solid transparent;`));
  assert.match(before, new RegExp(`border-image: url\\("/grf-window-shadow.png"\\) ${shadow.slice};`));
});

test("the image is the window's box-shadow: offset down, blurred, nothing under the box", () => {
  const { size, slice } = shadow;
  const sigma = WINDOW_SHADOW.blur / 2;
  // The shade of a large box's shadow at a pixel, summed from the Gaussian pixel by pixel.
  const weight = (d) => Math.exp(-(d * d) / (2 * sigma * sigma)) / (sigma * Math.sqrt(2 * Math.PI));
  const risen = (i, edge) => {
    let sum = 0;
    for (let u = edge; u < edge + 20 * sigma; u++) sum += weight(u - i);
    return sum;
  };
  const shadowTop = box.top + WINDOW_SHADOW.offsetY;
  for (const [x, y] of [
    [0, 0],
    [reach - 40, reach - 40],
    [reach - 1, box.top + 60],
    [slice, box.top - 1],
    [slice, box.bottom + 5],
    [reach - 10, box.bottom + 30],
  ]) {
    const fromLeft = risen(x, reach);
    const fromTop =
      y < size / 2 ? risen(y, shadowTop) : risen(size - 1 - y, size - box.bottom - WINDOW_SHADOW.offsetY);
    const expected = 255 * WINDOW_SHADOW.opacity * fromLeft * fromTop;
    assert.ok(Math.abs(at(x, y) - expected) <= 1, `(${x}, ${y}): ${at(x, y)} against ${expected.toFixed(2)}`);
  }
  // Offset down: darker below the window than above it.
  assert.ok(at(slice, box.bottom) > 2 * at(slice, box.top - 1));
  // Nothing under the box but in its round corners' cut-off pixels.
  let under = 0;
  for (let y = box.top; y < box.bottom; y++) {
    for (let x = box.left; x < box.right; x++) under += at(x, y) > 0 ? 1 : 0;
  }
  assert.ok(under > 0 && under < 4 * WINDOW_SHADOW.radius * WINDOW_SHADOW.radius, `${under} pixels`);
  assert.ok(at(box.left, box.top) > 0, "the corner's cut-off pixel is shaded");
  assert.equal(at(box.left + WINDOW_SHADOW.radius, box.top + 1), 0);
  // The stretched middle row and column run on into their neighbours, and left mirrors right.
  for (let i = 0; i < size; i++) {
    assert.ok(
      Math.abs(at(slice, i) - at(slice - 1, i)) <= 1 && Math.abs(at(i, slice) - at(i, slice + 1)) <= 1,
      `${i}`,
    );
    for (let x = 0; x < size; x++) assert.equal(at(x, i), at(size - 1 - x, i));
  }
});

test("the PNG holds the image's pixels in the shadow's colour", () => {
  const png = windowShadowPng();
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const chunks = {};
  for (let offset = 8; offset < png.length; ) {
    const length = png.readUInt32BE(offset);
    const type = png.toString("latin1", offset + 4, offset + 8);
    assert.equal(
      png.readUInt32BE(offset + 8 + length),
      zlib.crc32(png.subarray(offset + 4, offset + 8 + length)),
      type,
    );
    chunks[type] = png.subarray(offset + 8, offset + 8 + length);
    offset += 12 + length;
  }
  assert.deepEqual(Object.keys(chunks), ["IHDR", "IDAT", "IEND"]);
  assert.equal(chunks.IHDR.readUInt32BE(0), shadow.size);
  assert.equal(chunks.IHDR.readUInt32BE(4), shadow.size);
  const raw = zlib.inflateSync(chunks.IDAT);
  const stride = 1 + 4 * shadow.size;
  assert.equal(raw.length, stride * shadow.size);
  for (let y = 0; y < shadow.size; y++) {
    assert.equal(raw[y * stride], 0, "no row filter");
    for (let x = 0; x < shadow.size; x++) {
      const pixel = raw.subarray(y * stride + 1 + 4 * x, y * stride + 5 + 4 * x);
      assert.deepEqual([...pixel], [...WINDOW_SHADOW.colour, at(x, y)]);
    }
  }
});
