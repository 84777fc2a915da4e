// The SPR and ACT readers on built files, on the corpus sprites and on hostile files.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { MAX_UNCODED_PIXELS, parseSpr } from "../../../frontend/src/sprites/spr.js";
import { MAX_LAYERS_DRAWN, parseAct } from "../../../frontend/src/sprites/act.js";
import { ReadBudget } from "../../../frontend/src/sprites/bytes.js";
import { sprFramePixels } from "../../../frontend/src/sprites/geometry.js";
import { buildAct, buildSpr, corpusDir, grfEntries, testPalette } from "./fixtures.mjs";

test("SPR versions: frame counts, palette and raw or coded frames", () => {
  const raw = { width: 2, height: 2, data: [1, 2, 3, 4] };
  const cases = [
    { name: "1.0", spr: { major: 1, minor: 0, indexed: [raw] }, palette: false, frames: 1 },
    { name: "1.1", spr: { major: 1, minor: 1, indexed: [raw] }, palette: true, frames: 1 },
    {
      name: "2.0",
      spr: { major: 2, minor: 0, indexed: [raw], rgba: [{ width: 1, height: 1, data: [255, 0, 0, 255] }] },
      palette: true,
      frames: 2,
    },
    {
      name: "2.1",
      spr: { major: 2, minor: 1, indexed: [{ width: 2, height: 2, code: [1, 2, 3, 4] }] },
      palette: true,
      frames: 1,
    },
  ];
  for (const c of cases) {
    const spr = parseSpr(buildSpr(c.spr));
    assert.equal(spr.version, Number(c.name), c.name);
    assert.equal(spr.frames.length, c.frames, c.name);
    assert.equal(spr.indexed_count, 1, c.name);
    assert.equal(spr.rgba_index, 1, c.name);
    assert.deepEqual([...spr.frames[0].data], [1, 2, 3, 4], c.name);
    assert.equal(spr.palette !== null, c.palette, c.name);
    if (c.palette) assert.deepEqual(spr.palette, testPalette(), c.name);
  }
});

test("SPR run-length code", () => {
  const cases = [
    { code: [5], size: 4, out: [5, 0, 0, 0] },
    { code: [0, 1, 7], size: 3, out: [0, 7, 0] },
    { code: [0, 5, 9], size: 6, out: [0, 0, 0, 0, 0, 9] },
    { code: [0, 0, 9], size: 3, out: [0, 0, 9] },
    { code: [1, 2, 3, 4, 5, 6], size: 4, out: [1, 2, 3, 4] },
  ];
  for (const c of cases) {
    const spr = parseSpr(
      buildSpr({ major: 2, minor: 1, indexed: [{ width: c.size, height: 1, code: c.code }] }),
    );
    assert.deepEqual([...spr.frames[0].data], c.out, JSON.stringify(c.code));
  }
  // A 0 that ends the code still takes its count byte, which belongs to the stream.
  const spr = parseSpr(
    buildSpr({
      major: 2,
      minor: 1,
      indexed: [
        { width: 3, height: 1, code: [4, 0, 2], codeLength: 2 },
        { width: 1, height: 1, code: [8] },
      ],
    }),
  );
  assert.deepEqual([...spr.frames[0].data], [4, 0, 0]);
  assert.deepEqual([...spr.frames[1].data], [8]);
});

test("RGBA frames are copied as stored", () => {
  const data = [1, 2, 3, 4, 5, 6, 7, 8];
  const spr = parseSpr(buildSpr({ rgba: [{ width: 2, height: 1, data }] }));
  assert.equal(spr.frames[0].type, 1);
  assert.equal(spr.rgba_index, 0);
  assert.deepEqual([...spr.frames[0].data], data);
});

test("ACT versions: event ids, anchors, events and intervals", () => {
  const layer = {
    x: -3,
    y: 4,
    spriteIndex: 2,
    flags: 3,
    color: [1, 2, 3, 4],
    xScale: 0.5,
    yScale: 2,
    rotation: 90,
    sprType: 1,
  };
  const frame = { layers: [layer], eventId: 7, anchors: 2 };
  const cases = [
    { v: [1, 0], eventId: -1, interval: 150, yScale: 0.5 },
    { v: [2, 0], eventId: 7, interval: 150, yScale: 0.5 },
    { v: [2, 1], eventId: 7, interval: 150, yScale: 0.5, events: 2 },
    { v: [2, 2], eventId: 7, interval: 96, yScale: 0.5, factor: 4 },
    { v: [2, 3], eventId: 7, interval: 33, yScale: 0.5, factor: 1 },
    { v: [2, 4], eventId: 7, interval: 960, yScale: 2, factor: 40 },
    { v: [2, 5], eventId: 7, interval: 35, yScale: 2, factor: 1.4375 },
  ];
  for (const c of cases) {
    const bytes = buildAct({
      major: c.v[0],
      minor: c.v[1],
      events: c.events ?? 0,
      actions: [{ frames: [frame, frame], factor: c.factor }],
    });
    const act = parseAct(bytes);
    const name = c.v.join(".");
    assert.equal(act.version, c.v[0] + c.v[1] / 10, name);
    assert.equal(act.actions.length, 1, name);
    assert.equal(act.actions[0].interval, c.interval, name);
    assert.equal(act.actions[0].frames.length, 2, name);
    const got = act.actions[0].frames[1];
    assert.equal(got.eventId, c.eventId, name);
    const { flags, ...fields } = layer;
    assert.deepEqual(
      got.layers[0],
      { ...fields, color: Uint8Array.from(layer.color), flipped: (flags & 1) === 1, yScale: c.yScale },
      name,
    );
  }
  assert.deepEqual(parseAct(buildAct({ actions: [] })).actions, []);
});

// The records read the file's bytes when first asked: a file held inside a larger buffer reads
// as the file alone, pixels first (straight from the code), then the records themselves.
test("a file inside a larger buffer reads as the file alone", () => {
  const inside = (bytes) => {
    const buffer = new Uint8Array(bytes.length + 7).fill(0xa5);
    buffer.set(bytes, 3);
    return buffer.subarray(3, 3 + bytes.length);
  };
  const spr = buildSpr({
    major: 2,
    minor: 1,
    indexed: [
      { width: 5, height: 3, code: [1, 2, 3, 4, 5, 6, 0, 2, 7, 8, 9, 10, 11] },
      { width: 3, height: 1, code: [4, 0, 2], codeLength: 2 },
      { width: 2, height: 2, code: [0, 0, 9, 3] },
    ],
    rgba: [{ width: 1, height: 2, data: [255, 10, 20, 30, 0, 40, 50, 60] }],
  });
  const act = buildAct({
    actions: [
      { frames: [{ layers: [{ x: 5, y: -6, spriteIndex: 2, color: [1, 2, 3, 4], xScale: 0.5 }] }] },
      { frames: [{ layers: [] }, { layers: [{ x: -7, rotation: 30, sprType: 1 }], eventId: 3 }] },
    ],
  });
  const pixels = (read) => read.frames.map((_, i) => sprFramePixels(read, i));
  assert.deepEqual(pixels(parseSpr(inside(spr))), pixels(parseSpr(spr)));
  assert.deepEqual(parseSpr(inside(spr)), parseSpr(spr));
  assert.deepEqual(parseAct(inside(act)), parseAct(act));
});

test("an interval factor that gives no finite positive time takes the minimum", () => {
  for (const factor of [NaN, Infinity, -Infinity, -5, 0, 1e-30]) {
    const act = parseAct(buildAct({ major: 2, minor: 2, actions: [{ frames: [], factor }] }));
    assert.equal(act.actions[0].interval, 33, String(factor));
  }
});

test("signatures are checked first, in the file's own letters", () => {
  assert.throws(() => parseSpr(Uint8Array.from([0x73, 0x70, 0, 2, 0, 0])), {
    message: 'Invalid SPR signature: "sp"',
  });
  assert.throws(() => parseAct(Uint8Array.from([0x41, 0x42])), { message: 'Invalid ACT signature: "AB"' });
  assert.throws(() => parseSpr(new Uint8Array(0)), { message: 'Invalid SPR signature: ""' });
});

// Every cut of a valid file fails cleanly with the reader's own error (never a RangeError or a
// result read from beyond the bytes); the palette makes short SPRs fail on their own line.
test("files cut short at every byte fail with a named field", () => {
  const spr = buildSpr({
    major: 2,
    minor: 1,
    indexed: [{ width: 2, height: 2, code: [0, 2, 5, 6] }],
    rgba: [{ width: 1, height: 1, data: [1, 2, 3, 4] }],
    palette: null,
  });
  const act = buildAct({
    major: 2,
    minor: 5,
    events: 1,
    actions: [{ frames: [{ layers: [{}, {}], anchors: 1 }] }, { frames: [{ layers: [] }] }],
  });
  for (const [reader, bytes, what] of [
    [parseSpr, spr, "SPR"],
    [parseAct, act, "ACT"],
  ]) {
    for (let cut = 2; cut < bytes.length; cut++) {
      assert.throws(
        () => reader(bytes.subarray(0, cut)),
        (error) =>
          error instanceof Error && !(error instanceof RangeError) && error.message.startsWith(`${what}: `),
        `${what} cut at ${cut}`,
      );
    }
  }
  assert.throws(() => parseSpr(buildSpr({ major: 1, minor: 1, indexed: [], palette: null })), {
    message: "SPR: palette needs the last 1024 bytes, the file has 6",
  });
});

test("huge counts and sizes are refused before anything is allocated", () => {
  const cases = [
    [
      "SPR frame of 65535 x 65535 coded in 2 bytes",
      () =>
        parseSpr(buildSpr({ major: 2, minor: 1, indexed: [{ width: 65535, height: 65535, code: [0, 0] }] })),
      /frame 0 claims 65535 x 65535 pixels/,
    ],
    [
      "SPR raw frame of 65535 x 65535",
      () => parseSpr(buildSpr({ major: 2, minor: 0, indexed: [{ width: 65535, height: 65535, data: [] }] })),
      /frame 0 pixels needs 4294836225 byte/,
    ],
    [
      "SPR RGBA frame of 32767 x 32767",
      () => parseSpr(buildSpr({ rgba: [{ width: 32767, height: 32767, data: [] }] })),
      /frame 0 pixels needs/,
    ],
    [
      "SPR RGBA negative size",
      () => parseSpr(buildSpr({ rgba: [{ width: -4, height: 2, data: [] }] })),
      /negative size -4 x 2/,
    ],
    [
      "SPR 65535 RGBA frames",
      () => parseSpr(buildSpr({ rgba: [], rgbaCount: 65535 })),
      /65535 RGBA frame\(s\) need at least/,
    ],
    ["ACT 65535 actions", () => parseAct(buildAct({ actionCount: 65535 })), /65535 action\(s\) need/],
    [
      "ACT 4 billion frames",
      () => parseAct(buildAct({ actions: [{ frameCount: 0xffffffff, frames: [] }] })),
      /action 0 claims 4294967295 frame/,
    ],
    [
      "ACT 4 billion layers",
      () => parseAct(buildAct({ actions: [{ frames: [{ layerCount: 0xffffffff, layers: [] }] }] })),
      /claims 4294967295 layer/,
    ],
    [
      "ACT 4 billion anchors",
      () =>
        parseAct(
          buildAct({ major: 2, minor: 3, actions: [{ frames: [{ layers: [], anchorCount: 0xffffffff }] }] }),
        ),
      /action 0 frame 0 4294967295 anchor\(s\) needs 68719476720 byte/,
    ],
  ];
  for (const [name, run, message] of cases) assert.throws(run, message, name);
  // Coded frames larger than their code are still taken up to a small size: a short code leaves
  // the rest transparent.
  const spr = parseSpr(buildSpr({ major: 2, minor: 1, indexed: [{ width: 256, height: 256, code: [] }] }));
  assert.equal(spr.frames[0].data.length, 65536);
});

test("odd versions read by their number and never hang", () => {
  for (const [major, minor] of [
    [0, 0],
    [9, 9],
    [1, 255],
    [255, 255],
  ]) {
    const spr = buildSpr({ major, minor, indexed: [] });
    try {
      parseSpr(spr);
    } catch (error) {
      assert.match(error.message, /^SPR: /);
    }
    try {
      parseAct(buildAct({ major, minor, actions: [{ frames: [{ layers: [{}] }] }] }));
    } catch (error) {
      assert.match(error.message, /^ACT: /);
    }
  }
});

const corpus = corpusDir();

test("corpus sprites", { skip: !corpus && "shared corpus not available" }, () => {
  const dir = path.join(corpus, "sprites");
  const read = (name) => fs.readFileSync(path.join(dir, name));
  const sprCases = [
    ["raglite_bmp-paletted.spr", 1.1, 2, 0],
    ["raglite_bmp-tga-paletted.spr", 2, 2, 1],
    ["raglite_rle-bmp-tga-paletted.spr", 2.1, 2, 1],
    ["korangar_missing.spr", 2, 1, 0],
  ];
  for (const [file, version, indexed, rgba] of sprCases) {
    const spr = parseSpr(read(file));
    assert.equal(spr.version, version, file);
    assert.equal(spr.indexed_count, indexed, file);
    assert.equal(spr.frames.length, indexed + rgba, file);
    assert.equal(spr.palette.length, 1024, file);
  }
  // The coded copy differs from the raw one only where its code holds "00 02" (two zeros).
  const raw = parseSpr(read("raglite_bmp-tga-paletted.spr"));
  const coded = parseSpr(read("raglite_rle-bmp-tga-paletted.spr"));
  assert.deepEqual(coded.frames[0], raw.frames[0]);
  assert.deepEqual(coded.frames[2], raw.frames[2]);
  assert.deepEqual([...raw.frames[1].data], [6, 5, 4, 3, 2, 1]);
  assert.deepEqual([...coded.frames[1].data], [6, 0, 0, 3, 2, 1]);
  assert.deepEqual(
    [
      parseSpr(read("korangar_missing.spr")).frames[0].width,
      parseSpr(read("korangar_missing.spr")).frames[0].height,
    ],
    [34, 96],
  );
  assert.equal(parseAct(read("korangar_missing.act")).actions.length, 8);
});

test("corpus ACTs decode as their snapshots", { skip: !corpus && "shared corpus not available" }, () => {
  const dir = path.join(corpus, "sprites");
  for (const name of ["v0200", "v0201", "v0203", "v0204", "v0205"]) {
    const act = parseAct(fs.readFileSync(path.join(dir, `raglite_${name}.act`)));
    const snap = JSON.parse(
      fs.readFileSync(path.join(dir, "act-snapshots", `raglite_${name}.act.json`), "utf8"),
    );
    assert.equal(act.version, snap.version, name);
    assert.equal(act.actions.length, snap.numAnimationClips, name);
    for (const [a, clip] of snap.animationClips.entries()) {
      const action = act.actions[a];
      // Below 2.2 the file has no speed factor and the reader keeps its 150 ms.
      if (snap.version >= 2.2)
        assert.equal(action.interval, Math.max(33, clip.frameDisplayTimeInMilliseconds), name);
      assert.equal(action.frames.length, clip.numAnimationFrames, name);
      for (const [f, frame] of clip.animationFrames.entries()) {
        const got = action.frames[f];
        assert.equal(got.eventId, frame.animationEventID, name);
        assert.equal(got.layers.length, frame.numSpriteLayers, name);
        for (const [l, layer] of frame.spriteLayers.entries()) {
          const g = got.layers[l];
          assert.deepEqual([g.x, g.y], [layer.position.u, layer.position.v], name);
          assert.equal(g.spriteIndex, layer.spritesheetCellIndex, name);
          assert.equal(g.sprType === 1 ? "TRUECOLOR" : "BITMAP", layer.imageType, name);
          assert.equal(g.flipped, layer.isMirroredV, name);
          assert.deepEqual([g.xScale, g.yScale], [layer.scale.u, layer.scale.v], name);
          assert.equal(g.rotation, layer.rotationInDegrees, name);
          const tint = layer.colorTint;
          assert.deepEqual(
            [...g.color].map((b) => b / 255),
            [tint.red, tint.green, tint.blue, tint.alpha],
            name,
          );
        }
      }
    }
  }
});

test("the High Orc of a corpus archive, the largest real sprite", {
  skip: !corpus && "shared corpus not available",
}, () => {
  const entries = grfEntries(fs.readFileSync(path.join(corpus, "grf", "rpatchur_200-small.grf")));
  const take = (ext) => entries.find((e) => e.name.toLowerCase().endsWith(`high_orc.${ext}`)).data();
  const spr = parseSpr(take("spr"));
  const act = parseAct(take("act"));
  assert.deepEqual([spr.version, spr.frames.length, spr.indexed_count], [2.1, 83, 83]);
  assert.deepEqual(
    [act.version, act.actions.length, act.actions.reduce((n, a) => n + a.frames.length, 0)],
    [2.5, 72, 1888],
  );
  for (const action of act.actions) assert.ok(Number.isFinite(action.interval) && action.interval >= 33);
});

test("layers past those drawn are skipped unread, the frame's other fields still in place", () => {
  const drawn = { x: 1 };
  const past = { x: 2, color: [9, 9, 9, 9] };
  for (const [major, minor] of [
    [2, 0],
    [2, 5],
  ]) {
    const frame = { layers: [...Array(MAX_LAYERS_DRAWN).fill(drawn), past, past], eventId: 3 };
    const act = parseAct(
      buildAct({ major, minor, actions: [{ frames: [frame, { layers: [past], eventId: 4 }] }] }),
    );
    const [first, second] = act.actions[0].frames;
    assert.equal(first.layers.length, MAX_LAYERS_DRAWN, `${major}.${minor}`);
    assert.ok(
      first.layers.every((l) => l.x === 1),
      `${major}.${minor}`,
    );
    assert.deepEqual([first.eventId, second.eventId, second.layers[0].x], [3, 4, 2], `${major}.${minor}`);
  }
});

// A budget of 1 MiB holds 2048 layer records, 8192 frames or 1 MiB of pictures, across every file
// read with it.
test("one budget bounds what all the files of an import keep", () => {
  const act = (layers, frames) =>
    buildAct({ actions: [{ frames: Array(frames).fill({ layers: Array(layers).fill({}) }) }] });
  const spr = (frames) =>
    buildSpr({
      major: 2,
      minor: 0,
      indexed: Array(frames).fill({ width: 512, height: 512, data: new Uint8Array(262144) }),
    });
  const cases = [
    [
      "ACT frames together",
      () => parseAct(act(1000, 3), new ReadBudget(1)),
      /^Error: ACT: action 0 frame 2 layers: more than the 1 MiB/,
    ],
    [
      "a frame past the drawn layers still costs its drawn ones",
      () => parseAct(act(5000, 1), new ReadBudget(1)),
      /frame 0 layers: more than/,
    ],
    [
      "empty frames, however many the file claims",
      () =>
        parseAct(
          buildAct({ actions: Array(2).fill({ frames: Array(5000).fill({ layers: [] }) }) }),
          new ReadBudget(1),
        ),
      /^Error: ACT: action 1 frames: more than the 1 MiB/,
    ],
    [
      "SPR frames together",
      () => parseSpr(spr(5), new ReadBudget(1)),
      /^Error: SPR: frame 4: more than the 1 MiB/,
    ],
    [
      "an ACT after an SPR of the same import",
      () => {
        const budget = new ReadBudget(1);
        parseSpr(spr(3), budget);
        parseAct(act(600, 1), budget);
      },
      /ACT: action 0 frame 0 layers: more than the 1 MiB/,
    ],
  ];
  for (const [name, run, message] of cases) assert.throws(run, (e) => message.test(String(e)), name);
  assert.equal(parseAct(act(1000, 2), new ReadBudget(1)).actions[0].frames.length, 2);
  assert.equal(parseSpr(spr(4), new ReadBudget(1)).frames.length, 4);
});

// Frames coded in a few bytes may claim a small picture each, but not many of them: a file of
// a few kilobytes never decodes to hundreds of megabytes.
test("pictures no code holds are bounded across the file", () => {
  const short = { width: 256, height: 256, code: [] };
  const fits = MAX_UNCODED_PIXELS / (256 * 256);
  assert.equal(
    parseSpr(buildSpr({ major: 2, minor: 1, indexed: Array(fits).fill(short) })).frames.length,
    fits,
  );
  const hostile = buildSpr({ major: 2, minor: 1, indexed: Array(4096).fill(short) });
  assert.ok(hostile.length < 30000);
  assert.throws(
    () => parseSpr(hostile),
    new RegExp(`SPR: frame ${fits} brings the pixels no code holds past`),
  );
});
