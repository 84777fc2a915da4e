// The SPR and ACT readers, the decoding to RGBA and an action frame's first draw, on the corpus
// monster (the High Orc of ../shared/corpus/grf/rpatchur_200-small.grf) and on synthetic files of
// growing size. Each measure is a ratio to a floor run in the same rounds: for a file, a loop that
// touches each of its bytes once; for a draw, a loop that writes each pixel of its pictures once
// into a buffer. Medians of paired rounds, each measure repeated in a block so the garbage it
// leaves is collected in its own time, and each case in a process of its own, so no case pays
// for another's heap.
//   node bench/sprite_bench.mjs [rounds]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { performance } from "node:perf_hooks";

import { parseAct } from "../frontend/src/sprites/act.js";
import { composeLayout, sprFramePixels } from "../frontend/src/sprites/geometry.js";
import { composeActFrame } from "../frontend/src/sprites/render.js";
import { parseSpr } from "../frontend/src/sprites/spr.js";
import { corpusDir, grfEntries, syntheticAct, syntheticSpr } from "../tests/frontend/sprites/fixtures.mjs";

const [roundsArgument, caseArgument] = process.argv.slice(2);
const rounds = Number(roundsArgument ?? 40);
// A block of runs of a measure takes about this long; warming one, blocks of this long until
// three in a row are no faster, for at most this long.
const BLOCK_MS = 10;
const WARM_BLOCK_MS = 20;
const WARM_MAX_MS = 3000;

function touchEachByte(bytes) {
  let sum = 0;
  for (let i = 0; i < bytes.length; i++) sum += bytes[i];
  return sum;
}

function toRgba(bytes) {
  const spr = parseSpr(bytes);
  let size = 0;
  for (let i = 0; i < spr.frames.length; i++) size += sprFramePixels(spr, i)?.rgba?.length ?? 0;
  return size;
}

// A canvas of the page as far as the renderer uses one: images are kept, never painted, and an
// image of a size asked for before is handed out again. The canvas's own memory is the web
// engine's; taken new each time in node, it would time the system's allocator, which on a busy
// machine gives fresh pages at very different speeds.
const page = { createElement: () => fakeCanvas() };
const images = new Map();
function fakeCanvas() {
  const canvas = { width: 0, height: 0, ownerDocument: page, image: null };
  const context = {
    clearRect() {},
    drawImage() {},
    putImageData(image) {
      canvas.image = image;
    },
    createImageData(width, height) {
      const key = `${width}x${height}`;
      let image = images.get(key);
      if (!image)
        images.set(key, (image = { width, height, data: new Uint8ClampedArray(width * height * 4) }));
      return image;
    },
  };
  canvas.getContext = () => context;
  return canvas;
}

// One action frame drawn first: a new SprFile each time, so no picture of it is drawn yet. Its
// floor writes each pixel of the frame's pictures once into one buffer.
function drawCase(name, sprBytes, actBytes, action) {
  const spr = parseSpr(sprBytes);
  const act = parseAct(actBytes);
  const layout = composeLayout(spr, act, action, 0);
  let pixels = 0;
  for (const place of layout.placements)
    pixels += spr.frames[place.sprIndex].width * spr.frames[place.sprIndex].height;
  const buffer = new Int32Array(pixels);
  return {
    name,
    kind: "draw",
    detail: `${layout.placements.length} layer(s), ${pixels} px`,
    floor: () => {
      for (let p = 0; p < buffer.length; p++) buffer[p] = -1;
    },
    measures: { draw: () => composeActFrame({ ...spr }, act, action, 0, fakeCanvas()) },
    per: { layer: layout.placements.length },
  };
}

function sprCase(name, bytes) {
  const spr = parseSpr(bytes);
  const pixels = spr.frames.reduce((n, f) => n + f.width * f.height, 0);
  return {
    name,
    kind: "SPR",
    detail: `${spr.frames.length} frame(s), ${pixels} px`,
    floor: () => touchEachByte(bytes),
    measures: { read: () => parseSpr(bytes), rgba: () => toRgba(bytes) },
    per: { frame: spr.frames.length },
  };
}

function actCase(name, bytes) {
  const act = parseAct(bytes);
  const frames = act.actions.reduce((n, a) => n + a.frames.length, 0);
  const layers = act.actions.reduce((n, a) => n + a.frames.reduce((m, f) => m + f.layers.length, 0), 0);
  return {
    name,
    kind: "ACT",
    detail: `${act.actions.length} action(s), ${frames} frame(s), ${layers} layer(s)`,
    floor: () => touchEachByte(bytes),
    measures: { read: () => parseAct(bytes) },
    per: { layer: layers },
  };
}

// Each case is made only in the process that times it.
const cases = [];
const corpus = corpusDir();
if (corpus) {
  const highOrc = () => {
    const archive = grfEntries(fs.readFileSync(path.join(corpus, "grf", "rpatchur_200-small.grf")));
    const take = (ext) => archive.find((e) => e.name.toLowerCase().endsWith(`high_orc.${ext}`)).data();
    return { spr: take("spr"), act: take("act") };
  };
  cases.push(
    () => sprCase("High Orc", highOrc().spr),
    () => actCase("High Orc", highOrc().act),
    () => drawCase("High Orc action 8", highOrc().spr, highOrc().act, 8),
  );
}
for (const frames of [10, 100, 1000])
  cases.push(() => sprCase(`${frames} x 64 x 64 px`, syntheticSpr(frames, 64)));
// A coded frame holds at most 64 KiB of code: the widest are less tall.
for (const [width, height] of [
  [32, 32],
  [128, 128],
  [512, 128],
])
  cases.push(() => sprCase(`10 x ${width} x ${height} px`, syntheticSpr(10, width, height)));
for (const [actions, frames, layers] of [
  [100, 8, 4],
  [500, 8, 4],
  [2000, 8, 4],
  [100, 10, 2],
  [100, 100, 2],
  [100, 1000, 2],
  [100, 4, 1],
  [100, 4, 16],
  [100, 4, 256],
])
  cases.push(() => actCase(`${actions} x ${frames} x ${layers}`, syntheticAct(actions, frames, layers, 10)));
for (const [layers, side] of [
  [4, 64],
  [16, 128],
])
  cases.push(() =>
    drawCase(`${layers} x ${side} px`, syntheticSpr(10, side), syntheticAct(9, 1, layers, 10), 8),
  );

// Milliseconds a run, from a block of `count` runs.
function block(run, count) {
  const start = performance.now();
  for (let i = 0; i < count; i++) run();
  return (performance.now() - start) / count;
}

// Runs a measure until its time a run stops falling: the engine has optimized it, and the
// process's heap has grown to what the measure keeps taking (the first pages a heap takes from
// the system cost far more than those it takes again). Gives the time a run.
function warm(run) {
  const start = performance.now();
  let count = 1;
  let best = block(run, count);
  while (best * count < WARM_BLOCK_MS) best = block(run, ++count);
  let steady = 0;
  while (steady < 3 && performance.now() - start < WARM_MAX_MS) {
    const ms = block(run, count);
    steady = ms < best * 0.9 ? 0 : steady + 1;
    best = Math.min(best, ms);
  }
  return best;
}

// One case's paired rounds: each measure warmed first and given a block size from its warmed
// time; then in each round every measure's block right after a block of the floor, its ratio
// taken to that floor, so a round the machine runs slower counts for both. The medians go back
// to the parent as a line of JSON.
function timeCase(c) {
  const counts = { floor: Math.max(1, Math.ceil(BLOCK_MS / Math.max(warm(c.floor), 0.001))) };
  for (const [name, run] of Object.entries(c.measures))
    counts[name] = Math.max(1, Math.ceil(BLOCK_MS / Math.max(warm(run), 0.001)));
  const floor = [];
  const measures = Object.fromEntries(Object.keys(c.measures).map((name) => [name, { ms: [], ratio: [] }]));
  for (let round = 0; round < rounds; round++)
    for (const [name, run] of Object.entries(c.measures)) {
      const floorMs = block(c.floor, counts.floor);
      const ms = block(run, counts[name]);
      floor.push(floorMs);
      measures[name].ms.push(ms);
      measures[name].ratio.push(ms / floorMs);
    }
  const median = (values) => values.toSorted((a, b) => a - b)[values.length >> 1];
  return {
    kind: c.kind,
    name: c.name,
    detail: c.detail,
    per: c.per,
    floor: median(floor),
    measures: Object.fromEntries(
      Object.entries(measures).map(([name, m]) => [name, { ms: median(m.ms), ratio: median(m.ratio) }]),
    ),
  };
}

if (caseArgument !== undefined) {
  console.log(JSON.stringify(timeCase(cases[Number(caseArgument)]())));
  process.exit(0);
}

if (!corpus) console.log("shared corpus not found: synthetic files only");
console.log(`${rounds} paired rounds; medians: ms a run (its ratio to the floor), us a frame or a layer`);
for (let i = 0; i < cases.length; i++) {
  const child = spawnSync(process.execPath, [process.argv[1], String(rounds), String(i)], {
    encoding: "utf8",
  });
  if (child.status !== 0) throw new Error(`case ${i} failed: ${child.stderr}`);
  const c = JSON.parse(child.stdout);
  const [unit, count] = Object.entries(c.per)[0];
  const parts = [`floor ${c.floor.toFixed(3)}`];
  for (const [name, m] of Object.entries(c.measures))
    parts.push(
      `${name} ${m.ms.toFixed(3)} (${m.ratio.toFixed(2)}x, ${((m.ms * 1000) / count).toFixed(3)} us a ${unit})`,
    );
  console.log(`${c.kind} ${c.name} [${c.detail}]: ${parts.join(", ")}`);
}
