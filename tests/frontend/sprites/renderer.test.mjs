// The renderer's geometry and pixels on small built records, and the thumbnail timers.
import assert from "node:assert/strict";
import test from "node:test";

import {
  composeLayout,
  MAX_CANVAS_SIDE,
  MAX_LAYERS_DRAWN,
  paletteToArgb,
  sprFramePixels,
  thumbnailPlan,
} from "../../../frontend/src/sprites/geometry.js";
import {
  animateSpriteThumbnail,
  drawSprFrame,
  runningSpriteAnimations,
  stopAllSpriteAnimations,
} from "../../../frontend/src/sprites/render.js";
import { parseSpr } from "../../../frontend/src/sprites/spr.js";
import { buildSpr, testPalette } from "./fixtures.mjs";

const indexed = (width, height, fill = 1) => ({
  type: 0,
  width,
  height,
  data: new Uint8Array(width * height).fill(fill),
});
const rgba = (width, height, data) => ({ type: 1, width, height, data: Uint8Array.from(data) });
const sprOf = (
  frames,
  indexedCount = frames.filter((f) => f.type === 0).length,
  palette = testPalette(),
) => ({
  version: 2,
  frames,
  palette,
  indexed_count: indexedCount,
  rgba_index: indexedCount,
});
const layer = (fields) => ({
  x: 0,
  y: 0,
  spriteIndex: 0,
  sprType: 0,
  flipped: false,
  xScale: 1,
  yScale: 1,
  rotation: 0,
  ...fields,
});
const actOf = (...actions) => ({
  version: 2.5,
  actions: actions.map((frames) => ({
    frames: frames.map((layers) => ({ layers, eventId: -1 })),
    interval: 150,
  })),
});

test("palette entries become opaque colours, entry 0 transparent", () => {
  const colours = paletteToArgb(testPalette());
  assert.deepEqual([...colours.slice(0, 4)], [0, 255, 7, 0]);
  assert.deepEqual([...colours.slice(4 * 200, 4 * 201)], [200, 55, 7, 255]);
});

test("frame pixels", () => {
  const cases = [
    { name: "index beyond the frames", spr: sprOf([indexed(2, 2)]), index: 1, out: null },
    { name: "empty frame", spr: sprOf([indexed(0, 5)]), index: 0, out: null },
    { name: "wider than any canvas", spr: sprOf([indexed(MAX_CANVAS_SIDE + 1, 1)]), index: 0, out: null },
    {
      name: "no palette",
      spr: sprOf([indexed(3, 2)], 1, null),
      index: 0,
      out: { width: 3, height: 2, rgba: null },
    },
    {
      name: "indexed",
      spr: sprOf([{ type: 0, width: 2, height: 1, data: Uint8Array.from([0, 3]) }]),
      index: 0,
      out: [0, 255, 7, 0, 3, 252, 7, 255],
    },
    {
      // Words of four indexes: one all clear, one of colours, then a pixel past the last word.
      name: "indexed, four pixels a word",
      spr: sprOf([{ type: 0, width: 3, height: 3, data: Uint8Array.from([0, 0, 0, 0, 1, 2, 0, 3, 4]) }]),
      index: 0,
      out: [
        ...[0, 255, 7, 0],
        ...[0, 255, 7, 0],
        ...[0, 255, 7, 0],
        ...[0, 255, 7, 0],
        ...[1, 254, 7, 255],
        ...[2, 253, 7, 255],
        ...[0, 255, 7, 0],
        ...[3, 252, 7, 255],
        ...[4, 251, 7, 255],
      ],
    },
    {
      name: "RGBA opaque red",
      spr: sprOf([rgba(1, 1, [0xff, 0, 0, 0xff])]),
      index: 0,
      out: [255, 0, 0, 255],
    },
    {
      name: "RGBA transparent red",
      spr: sprOf([rgba(1, 1, [0, 0, 0, 0xff])]),
      index: 0,
      out: [255, 0, 0, 0],
    },
    {
      name: "RGBA rows bottom first",
      spr: sprOf([rgba(1, 2, [1, 2, 3, 4, 5, 6, 7, 8])]),
      index: 0,
      out: [8, 7, 6, 5, 4, 3, 2, 1],
    },
  ];
  for (const c of cases) {
    const got = sprFramePixels(c.spr, c.index);
    if (Array.isArray(c.out)) assert.deepEqual([...got.rgba], c.out, c.name);
    else assert.deepEqual(got, c.out, c.name);
  }
});

// An image is the caller's own, and shows the frames and the palette the SPR holds when asked.
test("frame images: their own memory each time, of the SPR's frames and palette as they are", () => {
  const coded = (n) => ({ width: 4, height: 2, code: [n, 0, 2, n + 1, n + 2, 0, 3] });
  const spr = parseSpr(buildSpr({ major: 2, minor: 1, indexed: [coded(1), coded(4), coded(7)] }));
  const expected = (frame) => {
    const colours = paletteToArgb(spr.palette);
    return [...frame.data].flatMap((i) => [...colours.slice(i * 4, i * 4 + 4)]);
  };
  const first = sprFramePixels(spr, 0);
  const again = sprFramePixels(spr, 0);
  first.rgba.fill(1);
  assert.deepEqual([...again.rgba], expected(spr.frames[0]), "asked twice");
  spr.frames[1] = spr.frames[2];
  assert.deepEqual([...sprFramePixels(spr, 1).rgba], expected(spr.frames[2]), "a frame put in");
  spr.palette = testPalette().reverse();
  assert.deepEqual([...sprFramePixels(spr, 2).rgba], expected(spr.frames[2]), "another palette");
});

// Clear pixels (runs of 0 and those past a short code) take the colour 0 of the SPR drawn, for
// small, middling and large frames, whichever SPR of another colour 0 was drawn before.
test("frame images: clear pixels in the colour 0 of their own SPR, SPR after SPR", () => {
  const sizes = [
    [4, 2],
    [64, 64],
    [200, 200],
  ];
  const coded = ([width, height]) => ({ width, height, code: [5, 0, 3, 6, 7, 0, 0, 9] });
  const sprWith = (red, green, blue) => {
    const palette = testPalette();
    palette.set([red, green, blue, 60]);
    return parseSpr(buildSpr({ major: 2, minor: 1, indexed: sizes.map(coded), palette }));
  };
  const expected = (spr, frame) => {
    const colours = paletteToArgb(spr.palette);
    return [...frame.data].flatMap((i) => [...colours.slice(i * 4, i * 4 + 4)]);
  };
  const sprs = [sprWith(10, 40, 50), sprWith(20, 40, 50), sprWith(0, 0, 0), sprWith(10, 40, 50)];
  for (const [n, spr] of sprs.entries())
    for (const index of [2, 0, 1]) {
      const { rgba: pixels } = sprFramePixels(spr, index);
      assert.deepEqual([...pixels], expected(spr, spr.frames[index]), `SPR ${n} frame ${index}`);
    }
});

// The canvas gets the frame's pixels written straight into the image it made for them.
test("a frame is drawn as its pixels", () => {
  const spr = sprOf([
    { type: 0, width: 5, height: 2, data: Uint8Array.from([9, 0, 0, 0, 0, 7, 1, 2, 3, 0]) },
    rgba(1, 2, [1, 2, 3, 4, 5, 6, 7, 8]),
  ]);
  for (const index of [0, 1]) {
    let put = null;
    const ctx = {
      createImageData: (width, height) => ({
        width,
        height,
        data: new Uint8ClampedArray(width * height * 4),
      }),
      putImageData: (image, x, y) => {
        put = { width: image.width, height: image.height, rgba: image.data, at: [x, y] };
      },
    };
    const canvas = { width: 0, height: 0, getContext: () => ctx };
    drawSprFrame(spr, index, canvas);
    const { width, height, rgba: pixels } = sprFramePixels(spr, index);
    assert.deepEqual(put, { width, height, rgba: pixels, at: [0, 0] }, String(index));
    assert.deepEqual([canvas.width, canvas.height], [width, height], String(index));
  }
});

test("action frame layout", () => {
  const spr = sprOf([indexed(40, 60), indexed(10, 10), rgba(4, 2, new Array(32).fill(1))]);
  const boxes = (layout) =>
    layout && {
      width: layout.width,
      height: layout.height,
      boxes: layout.placements.map((p) => [p.sprIndex, p.left, p.top, p.width, p.height]),
    };
  const cases = [
    { name: "no such action", act: actOf([[layer()]]), action: 1, out: null },
    { name: "action without frames", act: actOf([]), action: 0, out: null },
    { name: "frame without layers", act: actOf([[]]), action: 0, out: { width: 64, height: 64, boxes: [] } },
    {
      name: "layers all skipped",
      act: actOf([
        [
          layer({ spriteIndex: -1 }),
          layer({ spriteIndex: 9 }),
          layer({ sprType: 1, spriteIndex: 1 }),
          layer({ xScale: NaN }),
        ],
      ]),
      action: 0,
      out: { width: 64, height: 64, boxes: [] },
    },
    {
      name: "scale 0.5",
      act: actOf([[layer({ xScale: 0.5, yScale: 0.5 })]]),
      action: 0,
      out: { width: 20, height: 30, boxes: [[0, 0, 0, 20, 30]] },
    },
    {
      name: "negative scale unmirrored",
      act: actOf([[layer({ xScale: -1, yScale: -2 })]]),
      action: 0,
      out: { width: 40, height: 120, boxes: [[0, 0, 0, 40, 120]] },
    },
    {
      name: "RGBA layer",
      act: actOf([[layer({ sprType: 1, spriteIndex: 0, x: 3 })]]),
      action: 0,
      out: { width: 4, height: 2, boxes: [[2, 0, 0, 4, 2]] },
    },
    {
      name: "union of two layers, later over earlier",
      act: actOf([[layer({ x: 0, y: 0 }), layer({ spriteIndex: 1, x: 30, y: -40 })]]),
      action: 0,
      out: {
        width: 55,
        height: 75,
        boxes: [
          [0, 0, 15, 40, 60],
          [1, 45, 0, 10, 10],
        ],
      },
    },
    {
      name: "frame 10 of 4 is frame 2",
      act: actOf([
        [layer({ spriteIndex: 0 })],
        [layer({ spriteIndex: 0 })],
        [layer({ spriteIndex: 1 })],
        [layer({ spriteIndex: 0 })],
      ]),
      action: 0,
      frame: 10,
      out: { width: 10, height: 10, boxes: [[1, 0, 0, 10, 10]] },
    },
  ];
  for (const c of cases)
    assert.deepEqual(boxes(composeLayout(spr, c.act, c.action, c.frame ?? 0)), c.out, c.name);
});

test("layers spread past the canvas limit are shrunk together", () => {
  const spr = sprOf([indexed(10, 10)]);
  const layout = composeLayout(spr, actOf([[layer({ x: -2e9 }), layer({ x: 2e9, y: 7 })]]), 0, 0);
  assert.ok(layout.width <= MAX_CANVAS_SIDE && layout.height <= MAX_CANVAS_SIDE);
  assert.equal(layout.width, MAX_CANVAS_SIDE);
  for (const p of layout.placements) assert.ok(p.left >= 0 && p.left + p.width <= MAX_CANVAS_SIDE + 1e-6);
});

test("a frame of very many layers draws only the first few thousand", () => {
  const spr = sprOf([indexed(2, 2)]);
  const layers = Array.from({ length: 300000 }, (_, i) => layer({ x: i < MAX_LAYERS_DRAWN ? 0 : 500 }));
  const layout = composeLayout(spr, actOf([layers]), 0, 0);
  assert.deepEqual([layout.width, layout.height, layout.placements.length], [2, 2, MAX_LAYERS_DRAWN]);
});

test("thumbnail plan", () => {
  const spr = sprOf([indexed(1, 1), indexed(1, 1), indexed(1, 1)]);
  const actions = (n, eighth) => ({
    actions: Array.from({ length: n }, (_, i) =>
      i === 8 ? eighth : { frames: [{ layers: [] }], interval: 150 },
    ),
  });
  const cases = [
    { name: "no ACT", act: null, out: { action: null, count: 3, stepMs: 150 } },
    { name: "8 actions", act: actions(8), out: { action: null, count: 3, stepMs: 150 } },
    {
      name: "9 actions",
      act: actions(9, { frames: [{}, {}], interval: 96 }),
      out: { action: 8, count: 2, stepMs: 96 },
    },
    {
      name: "action 8 without frames",
      act: actions(9, { frames: [], interval: 96 }),
      out: { action: null, count: 3, stepMs: 150 },
    },
    {
      name: "broken interval",
      act: actions(9, { frames: [{}, {}], interval: NaN }),
      out: { action: 8, count: 2, stepMs: 33 },
    },
    {
      name: "zero interval",
      act: actions(9, { frames: [{}, {}], interval: 0 }),
      out: { action: 8, count: 2, stepMs: 33 },
    },
  ];
  for (const c of cases) assert.deepEqual(thumbnailPlan(spr, c.act), c.out, c.name);
});

test("one timer per canvas, none for a single frame, all stopped at once", () => {
  const ctx = {
    clearRect() {},
    fillText() {},
    putImageData() {},
    createImageData: (w, h) => ({ data: new Uint8ClampedArray(w * h * 4) }),
  };
  const canvas = () => ({ width: 0, height: 0, getContext: () => ctx });
  const single = sprOf([indexed(2, 3)]);
  const many = sprOf([indexed(2, 3), indexed(4, 5)]);
  const a = canvas();
  animateSpriteThumbnail(a, single, null);
  assert.deepEqual([a.width, a.height, runningSpriteAnimations()], [2, 3, 0]);
  animateSpriteThumbnail(a, many, null);
  animateSpriteThumbnail(a, many, null);
  animateSpriteThumbnail(canvas(), many, null);
  assert.equal(runningSpriteAnimations(), 2);
  stopAllSpriteAnimations();
  assert.equal(runningSpriteAnimations(), 0);
});
