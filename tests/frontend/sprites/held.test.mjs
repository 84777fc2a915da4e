// What the readers and the renderer give, held as digests: every corpus frame's record and RGBA,
// every layer, and the outcome (record or refusal text) of cut and mutated files.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { parseAct } from "../../../frontend/src/sprites/act.js";
import { ReadBudget } from "../../../frontend/src/sprites/bytes.js";
import { sprFramePixels } from "../../../frontend/src/sprites/geometry.js";
import { parseSpr } from "../../../frontend/src/sprites/spr.js";
import {
  buildAct,
  buildSpr,
  corpusDir,
  grfEntries,
  seededRandom,
  syntheticAct,
  syntheticSpr,
} from "./fixtures.mjs";

// One text for a record whatever its keys' order: typed arrays as their bytes, numbers with NaN,
// infinities and -0 told apart.
function canonical(value) {
  if (value === null || value === undefined) return String(value);
  if (typeof value === "number") return Object.is(value, -0) ? "-0" : String(value);
  if (typeof value !== "object") return JSON.stringify(value);
  if (ArrayBuffer.isView(value)) return `${value.constructor.name}(${Buffer.from(value).toString("hex")})`;
  if (Array.isArray(value)) return `[${value.map(canonical).join(",")}]`;
  const keys = Object.keys(value).sort();
  return `{${keys.map((k) => `${k}:${canonical(value[k])}`).join(",")}}`;
}

const digest = (text) => crypto.createHash("sha256").update(text).digest("hex").slice(0, 16);

function sprPixels(spr) {
  const hash = crypto.createHash("sha256");
  for (let i = 0; i < spr.frames.length; i++) hash.update(canonical(sprFramePixels(spr, i)));
  return hash.digest("hex").slice(0, 16);
}

function outcome(read, bytes, budget) {
  try {
    return digest(canonical(read(bytes, budget)));
  } catch (error) {
    return `${error.constructor.name}: ${error.message}`;
  }
}

// Cuts, single bytes, and counts or sizes set to their extremes, more of them near the header.
function mutations(bytes, count, seed) {
  const pick = seededRandom(seed);
  const out = [];
  const extremes = [0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fff, 0x8000, 0xffffffff, 0x7fffffff];
  for (let i = 0; i < count; i++) {
    const kind = i % 4;
    if (kind === 0) {
      out.push(bytes.slice(0, Math.floor(pick(bytes.length))));
      continue;
    }
    const copy = bytes.slice();
    const span = kind === 3 ? Math.min(64, copy.length) : copy.length;
    const at = Math.floor(pick(span));
    if (kind === 1) copy[at] = Math.floor(pick(256));
    else {
      const value = extremes[Math.floor(pick(extremes.length))];
      const view = new DataView(copy.buffer);
      if (value > 0xffff && at + 4 <= copy.length) view.setUint32(at, value, true);
      else if (at + 2 <= copy.length) view.setUint16(at, value & 0xffff, true);
    }
    out.push(copy);
  }
  return out;
}

const sweepDigest = (read, files, budget) =>
  digest(files.map((bytes) => outcome(read, bytes, budget ? new ReadBudget(budget) : undefined)).join("\n"));

// Built files of each version whose every field holds a value of its own.
const builtSpr = [
  buildSpr({ major: 1, minor: 0, indexed: [{ width: 3, height: 2, data: [1, 2, 3, 4, 5, 6] }] }),
  buildSpr({
    major: 2,
    minor: 0,
    indexed: [{ width: 2, height: 2, data: [9, 8, 7, 6] }],
    rgba: [{ width: 2, height: 1, data: [255, 1, 2, 3, 128, 4, 5, 6] }],
  }),
  buildSpr({
    major: 2,
    minor: 1,
    indexed: [
      { width: 4, height: 3, code: [1, 0, 3, 2, 0, 0, 5, 6, 7, 0, 1, 8] },
      { width: 2, height: 2, code: [0, 9, 4] },
    ],
    rgba: [{ width: 1, height: 2, data: [255, 10, 20, 30, 0, 40, 50, 60] }],
  }),
];
const layer = (n) => ({
  x: -n,
  y: n * 3,
  spriteIndex: n % 3,
  flags: n,
  color: [n, 255 - n, 7, 200],
  xScale: 0.5 + n,
  yScale: 2 - n,
  rotation: n * 15,
  sprType: n % 2,
});
const builtAct = [
  [1, 0],
  [2, 0],
  [2, 1],
  [2, 3],
  [2, 4],
  [2, 5],
].map(([major, minor]) =>
  buildAct({
    major,
    minor,
    events: 2,
    actions: [
      { frames: [{ layers: [layer(1), layer(2)], eventId: 5, anchors: 1 }], factor: 3.5 },
      { frames: [{ layers: [] }, { layers: [layer(3)], eventId: -2 }], factor: 1 },
    ],
  }),
);

test("built files: every cut and a sweep of mutated files meet the same records and refusals", () => {
  const cuts = (files) =>
    files.flatMap((bytes) => Array.from({ length: bytes.length }, (_, n) => bytes.slice(0, n)));
  const mutated = (files, seed) => files.flatMap((bytes, i) => mutations(bytes, 200, seed + i));
  const cases = [
    ["SPR cut", parseSpr, cuts(builtSpr), "31fbf9f4652746d8"],
    ["ACT cut", parseAct, cuts(builtAct), "0597291003f9b3f0"],
    ["SPR mutated", parseSpr, mutated(builtSpr, 11), "497488f6376b5849"],
    ["ACT mutated", parseAct, mutated(builtAct, 23), "c8e4882669b2a76f"],
  ];
  assert.deepEqual(
    cases.map(([name, read, files]) => [name, sweepDigest(read, files)]),
    cases.map(([name, , , expected]) => [name, expected]),
  );
});

test("refusal texts of cut and mutated files", () => {
  const v21 = (indexed, extra = {}) => buildSpr({ major: 2, minor: 1, indexed, ...extra });
  const cut = (bytes, length) => bytes.slice(0, length);
  const twoCoded = v21([
    { width: 2, height: 2, code: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] },
    { width: 1, height: 1, code: [5] },
  ]);
  const coded = v21([{ width: 2, height: 2, code: [1, 2, 3, 4] }]);
  const withLayers = { layers: [{}, {}], eventId: 1, anchors: 1 };
  const act = buildAct({ events: 1, actions: [{ frames: [withLayers] }, { frames: [{ layers: [] }] }] });
  const twoFrames = buildAct({ actions: [{ frames: [withLayers, { layers: [] }] }] });
  const mib = (n) => new ReadBudget(n);
  const cases = [
    [parseSpr, cut(twoCoded, 25), "SPR: frame 1 width needs 2 byte(s) at offset 24, the file has 25"],
    [parseSpr, cut(twoCoded, 27), "SPR: frame 1 height needs 2 byte(s) at offset 26, the file has 27"],
    [parseSpr, cut(twoCoded, 29), "SPR: frame 1 code length needs 2 byte(s) at offset 28, the file has 29"],
    [parseSpr, cut(coded, 5), "SPR: indexed frame count needs 2 byte(s) at offset 4, the file has 5"],
    [parseSpr, cut(coded, 11), "SPR: 1 indexed and 0 RGBA frame(s) need at least 6 bytes, 3 left"],
    [parseSpr, cut(coded, 15), "SPR: frame 0 code needs 4 byte(s) at offset 14, the file has 15"],
    [
      parseSpr,
      v21([{ width: 2, height: 2, code: [3, 0] }], { palette: null }),
      "SPR: frame 0 zero count needs 1 byte(s) at offset 16, the file has 16",
    ],
    [
      parseSpr,
      v21([{ width: 300, height: 300, code: [0, 0, 0, 0] }]),
      "SPR: frame 0 claims 300 x 300 pixels, more than its 4 byte(s) of code can hold",
    ],
    [
      parseSpr,
      buildSpr({ major: 2, minor: 0, indexed: [{ width: 4, height: 4, data: [1] }], palette: null }),
      "SPR: frame 0 pixels needs 16 byte(s) at offset 12, the file has 13",
    ],
    [
      parseSpr,
      buildSpr({ rgba: [{ width: 2, height: -3, data: [] }] }),
      "SPR: frame 0 has a negative size 2 x -3",
    ],
    [
      parseSpr,
      buildSpr({ rgba: [{ width: 2, height: 3, data: [1, 2, 3] }], palette: null }),
      "SPR: frame 0 pixels needs 24 byte(s) at offset 12, the file has 15",
    ],
    [
      parseSpr,
      buildSpr({ major: 2, minor: 1, indexed: [], rgbaCount: 2, palette: null }),
      "SPR: 0 indexed and 2 RGBA frame(s) need at least 8 bytes, 0 left",
    ],
    [
      parseSpr,
      v21([{ width: 1, height: 1, code: [5] }], { palette: new Uint8Array(100) }),
      "SPR: palette needs the last 1024 bytes, the file has 115",
    ],
    [
      parseSpr,
      v21(Array(20).fill({ width: 256, height: 256, code: [] })),
      "SPR: frame 16: more than the 1 MiB a sprite import may keep",
      mib(1),
    ],
    [parseAct, cut(act, 5), "ACT: action count needs 2 byte(s) at offset 4, the file has 5"],
    [parseAct, cut(act, 12), "ACT: reserved header needs 10 byte(s) at offset 6, the file has 12"],
    [parseAct, buildAct({ actionCount: 3 }), "ACT: 3 action(s) need at least 12 bytes, 4 left"],
    [parseAct, cut(act, 30), "ACT: action 0 claims 1 frame(s), at least 44 bytes, 10 left"],
    [
      parseAct,
      cut(twoFrames, 170),
      "ACT: action 0 frame 1 header needs 32 byte(s) at offset 168, the file has 170",
    ],
    [
      parseAct,
      cut(twoFrames, 202),
      "ACT: action 0 frame 1 layer count needs 4 byte(s) at offset 200, the file has 202",
    ],
    [parseAct, cut(act, 100), "ACT: action 0 frame 0 claims 2 layer(s), 88 bytes, 44 left"],
    [
      parseAct,
      cut(act, 145),
      "ACT: action 0 frame 0 event id needs 4 byte(s) at offset 144, the file has 145",
    ],
    [
      parseAct,
      cut(act, 148),
      "ACT: action 0 frame 0 anchor count needs 4 byte(s) at offset 148, the file has 148",
    ],
    [
      parseAct,
      cut(act, 160),
      "ACT: action 0 frame 0 1 anchor(s) needs 16 byte(s) at offset 152, the file has 160",
    ],
    [
      parseAct,
      buildAct({ actions: [{ frames: [{ layers: [], anchorCount: 9 }] }] }),
      "ACT: action 0 frame 0 9 anchor(s) needs 144 byte(s) at offset 64, the file has 72",
    ],
    [parseAct, cut(act, 208), "ACT: action 1 claims 1 frame(s), at least 44 bytes, 36 left"],
    [parseAct, cut(act, 223), "ACT: 1 event(s) needs 40 byte(s) at offset 220, the file has 223"],
    [parseAct, cut(act, 266), "ACT: action 1 speed factor needs 4 byte(s) at offset 264, the file has 266"],
    [parseAct, act, "ACT: actions: more than the 0 MiB a sprite import may keep", mib(0)],
    [
      parseAct,
      buildAct({ actions: Array(3).fill({ frames: Array(3000).fill({ layers: [] }) }) }),
      "ACT: action 2 frames: more than the 1 MiB a sprite import may keep",
      mib(1),
    ],
    [
      parseAct,
      buildAct({ actions: [{ frames: [{ layers: Array(2100).fill({}) }] }] }),
      "ACT: action 0 frame 0 layers: more than the 1 MiB a sprite import may keep",
      mib(1),
    ],
  ];
  for (const [read, bytes, text, budget] of cases)
    assert.equal(outcome(read, bytes, budget), `Error: ${text}`);
});

test("synthetic sprites of many frames and layers", () => {
  const spr = parseSpr(syntheticSpr(12, 96));
  const act = parseAct(syntheticAct(20, 6, 5, 12));
  assert.deepEqual(
    [digest(canonical(spr)), sprPixels(spr), digest(canonical(act))],
    ["2b0acf526768a766", "21b3eb3b48fa9280", "e5cb11a60a032ccc"],
  );
});

const corpus = corpusDir();

function corpusSprites() {
  const dir = path.join(corpus, "sprites");
  const files = fs
    .readdirSync(dir)
    .filter((name) => /\.(spr|act)$/.test(name))
    .sort()
    .map((name) => ({ name, data: fs.readFileSync(path.join(dir, name)) }));
  const archive = grfEntries(fs.readFileSync(path.join(corpus, "grf", "rpatchur_200-small.grf")));
  for (const ext of ["spr", "act"]) {
    const entry = archive.find((e) => e.name.toLowerCase().endsWith(`high_orc.${ext}`));
    files.push({ name: `high_orc.${ext}`, data: entry.data() });
  }
  return files;
}

test("corpus frames, their RGBA and every layer", { skip: !corpus && "shared corpus not available" }, () => {
  const expected = {
    "high_orc.act": "0fba910b53fc27c4",
    "high_orc.spr": "eec408a7bca89ff8 89e09ea8d93cc4b6",
    "korangar_missing.act": "71f21294d6006578",
    "korangar_missing.spr": "54578ed61e6daa03 292c3e5bcddf8ef7",
    "raglite_bmp-paletted.spr": "91973cad5921a26c 5d88674911d5f4de",
    "raglite_bmp-tga-paletted.spr": "bde360b31e2b707a d5dedea69e72d708",
    "raglite_rle-bmp-tga-paletted.spr": "4945d0b0a2b63d25 b3a48e23caeaf7e0",
    "raglite_v0200.act": "bf52f06d496fca31",
    "raglite_v0201.act": "0974e388dd41f62e",
    "raglite_v0203.act": "b0cc5939ba6f12c8",
    "raglite_v0204.act": "6b1d0bf45fa81297",
    "raglite_v0205.act": "b4f8ca61641835f5",
  };
  const got = {};
  for (const { name, data } of corpusSprites()) {
    if (name.endsWith(".spr")) {
      const spr = parseSpr(data);
      got[name] = `${digest(canonical(spr))} ${sprPixels(spr)}`;
    } else got[name] = digest(canonical(parseAct(data)));
  }
  assert.deepEqual(got, expected);
});

test("mutated corpus sprites meet the same records and refusals", {
  skip: !corpus && "shared corpus not available",
}, () => {
  const files = corpusSprites();
  const take = (name) => files.find((f) => f.name === name).data;
  const cases = [
    ["high_orc.spr", parseSpr, 300, 0, "de625296ec4d42b5"],
    ["high_orc.spr", parseSpr, 60, 1, "6da23c9be54fe550"],
    ["high_orc.act", parseAct, 300, 0, "34f18bdd69802052"],
    ["high_orc.act", parseAct, 60, 1, "1076ce1d5f1d948a"],
    ["raglite_v0204.act", parseAct, 200, 0, "9806a90ef1255560"],
    ["raglite_rle-bmp-tga-paletted.spr", parseSpr, 200, 0, "d336ffb6780c22e7"],
  ];
  const got = cases.map(([name, read, count, budget]) =>
    sweepDigest(read, mutations(Uint8Array.from(take(name)), count, count + budget), budget),
  );
  assert.deepEqual(
    got,
    cases.map((c) => c[4]),
  );
});
