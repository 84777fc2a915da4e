// Small SPR and ACT files built byte by byte, and the shared corpus folder (null when absent).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");

export function corpusDir() {
  const dir = path.join(process.env.TOVIK_SHARED_DIR ?? path.join(repoRoot, "../shared"), "corpus");
  return fs.existsSync(dir) ? dir : null;
}

class Writer {
  constructor() {
    this.parts = [];
  }
  u8(...values) {
    this.parts.push(Uint8Array.from(values));
    return this;
  }
  number(size, setter, value) {
    const b = new Uint8Array(size);
    new DataView(b.buffer)[setter](0, value, true);
    this.parts.push(b);
    return this;
  }
  u16(value) {
    return this.number(2, "setUint16", value);
  }
  i16(value) {
    return this.number(2, "setInt16", value);
  }
  u32(value) {
    return this.number(4, "setUint32", value >>> 0);
  }
  i32(value) {
    return this.number(4, "setInt32", value);
  }
  f32(value) {
    return this.number(4, "setFloat32", value);
  }
  bytes(data) {
    this.parts.push(Uint8Array.from(data));
    return this;
  }
  zeros(count) {
    this.parts.push(new Uint8Array(count));
    return this;
  }
  done() {
    const total = this.parts.reduce((n, p) => n + p.length, 0);
    const out = new Uint8Array(total);
    let at = 0;
    for (const p of this.parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }
}

// A palette whose entry i is (i, 255 - i, 7, 9).
export function testPalette() {
  const p = new Uint8Array(1024);
  for (let i = 0; i < 256; i++) p.set([i, 255 - i, 7, 9], i * 4);
  return p;
}

// indexed: [{ width, height, data }] (data: pixel indexes, or `code` for 2.1 and later);
// rgba: [{ width, height, data }] with data as stored.
export function buildSpr({
  major = 2,
  minor = 0,
  indexed = [],
  rgba = [],
  palette = testPalette(),
  rgbaCount,
} = {}) {
  const w = new Writer().u8(0x53, 0x50, minor, major).u16(indexed.length);
  const tenths = major * 10 + minor;
  if (tenths > 11) w.u16(rgbaCount ?? rgba.length);
  for (const f of indexed) {
    w.u16(f.width).u16(f.height);
    if (tenths >= 21) {
      const code = f.code ?? f.data;
      w.u16(f.codeLength ?? code.length).bytes(code);
    } else w.bytes(f.data);
  }
  for (const f of rgba) w.i16(f.width).i16(f.height).bytes(f.data);
  if (tenths > 10 && palette) w.bytes(palette);
  return w.done();
}

// actions: [{ frames: [{ layers: [layer], eventId, anchors }], factor }]; layer fields as the
// reader's records (color as 4 bytes).
export function buildAct({ major = 2, minor = 5, actions = [], events = 0, actionCount } = {}) {
  const tenths = major * 10 + minor;
  const w = new Writer()
    .u8(0x41, 0x43, minor, major)
    .u16(actionCount ?? actions.length)
    .zeros(10);
  for (const action of actions) {
    w.u32(action.frameCount ?? action.frames.length);
    for (const frame of action.frames) {
      w.zeros(32).u32(frame.layerCount ?? frame.layers.length);
      for (const l of frame.layers) {
        w.i32(l.x ?? 0)
          .i32(l.y ?? 0)
          .i32(l.spriteIndex ?? 0)
          .u32(l.flags ?? 0)
          .bytes(l.color ?? [255, 255, 255, 255]);
        w.f32(l.xScale ?? 1);
        if (tenths >= 24) w.f32(l.yScale ?? l.xScale ?? 1);
        w.f32(l.rotation ?? 0).i32(l.sprType ?? 0);
        if (tenths >= 25) w.zeros(8);
      }
      if (tenths >= 20) w.i32(frame.eventId ?? -1);
      if (tenths >= 23) {
        w.u32(frame.anchorCount ?? frame.anchors ?? 0);
        w.zeros(16 * (frame.anchors ?? 0));
      }
    }
  }
  if (tenths >= 21) w.u32(events).zeros(40 * events);
  if (tenths >= 22) for (const action of actions) w.f32(action.factor ?? 6.25);
  return w.done();
}

// The entries of a GRF 0x200 archive as { name (latin1 of the stored bytes), data }, for taking
// real sprites out of the corpus archives.
export function grfEntries(bytes) {
  const buf = Buffer.from(bytes);
  const tableAt = 46 + buf.readUInt32LE(30);
  const table = zlib.inflateSync(buf.subarray(tableAt + 8, tableAt + 8 + buf.readUInt32LE(tableAt)));
  const out = [];
  for (let p = 0; p < table.length; ) {
    const end = table.indexOf(0, p);
    const name = table.toString("latin1", p, end);
    const stored = table.readUInt32LE(end + 1);
    const flags = table[end + 13];
    const offset = 46 + table.readUInt32LE(end + 14);
    if (flags & 1) out.push({ name, data: () => zlib.inflateSync(buf.subarray(offset, offset + stored)) });
    p = end + 18;
  }
  return out;
}

// A generator of its own, so a seed gives the same file at every run: numbers below `limit`.
export function seededRandom(seed) {
  let state = seed >>> 0;
  return (limit) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) / 4294967296) * limit;
  };
}

// Palette indexes run-length coded as the client's files are: a 0 and a count for each run of
// up to 255 zeros, every other index as itself.
export function rleCode(pixels) {
  const code = [];
  for (let p = 0; p < pixels.length; ) {
    if (pixels[p] !== 0) {
      code.push(pixels[p++]);
      continue;
    }
    let run = 0;
    while (p < pixels.length && pixels[p] === 0 && run < 255) {
      run++;
      p++;
    }
    code.push(0, run);
  }
  return code;
}

// A picture shaped like a monster's: each row clear at both ends around a body of colours with a
// few clear holes.
export function syntheticPicture(width, height, random) {
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    const margin = Math.floor(random(width / 3));
    for (let x = margin; x < width - margin; x++)
      pixels[y * width + x] = random(12) < 1 ? 0 : 1 + Math.floor(random(255));
  }
  return pixels;
}

// An SPR 2.1 of `frameCount` coded frames of `width` x `height` pixels.
export function syntheticSpr(frameCount, width, height = width, seed = 1) {
  const random = seededRandom(seed);
  const indexed = Array.from({ length: frameCount }, () => {
    const code = rleCode(syntheticPicture(width, height, random));
    if (code.length > 0xffff)
      throw new Error(`${width} x ${height} pixels take more code than a frame holds`);
    return { width, height, code };
  });
  return buildSpr({ major: 2, minor: 1, indexed });
}

// An ACT 2.5 of `actionCount` actions of `frameCount` frames of `layerCount` layers, each layer
// placing one of `spriteCount` pictures somewhere near the origin.
export function syntheticAct(actionCount, frameCount, layerCount, spriteCount, seed = 1) {
  const random = seededRandom(seed);
  const layer = () => ({
    x: Math.floor(random(41)) - 20,
    y: Math.floor(random(41)) - 40,
    spriteIndex: Math.floor(random(spriteCount)),
    flags: random(2) < 1 ? 1 : 0,
    color: [255, 255, 255, 255 - Math.floor(random(64))],
    xScale: 1,
    yScale: 1,
    rotation: 0,
  });
  const frame = () => ({
    layers: Array.from({ length: layerCount }, layer),
    eventId: -1,
    anchors: random(4) < 1 ? 1 : 0,
  });
  const actions = Array.from({ length: actionCount }, () => ({
    frames: Array.from({ length: frameCount }, frame),
    factor: 4,
  }));
  return buildAct({ major: 2, minor: 5, actions });
}
