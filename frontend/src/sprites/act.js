// ACT reader: actions of frames of layers that place SPR pictures, event ids, and the per-action
// speed factors of 2.2 and later.
import { ByteReader, ReadBudget, readHeader } from "./bytes.js";

export const DEFAULT_INTERVAL_MS = 150;
export const MIN_INTERVAL_MS = 33;
// Real frames hold a handful of layers; a file claiming more than this has the rest skipped
// unread (never drawn), so one frame never costs the page more than this many records.
export const MAX_LAYERS_DRAWN = 4096;
// What one layer record with its colour costs the page, about: charged to the read's budget.
export const LAYER_BYTES = 512;
// What a frame (even an empty one) and an action cost the page, about: a small file can claim
// millions of empty frames.
export const FRAME_BYTES = 128;
export const ACTION_BYTES = 64;
const EVENT_SIZE = 40;
const ANCHOR_SIZE = 16;

// Layer fields in file order; `since` is the first version (in tenths) that has the field.
const LAYER_FIELDS = [
  { name: "x", read: "i32" },
  { name: "y", read: "i32" },
  { name: "spriteIndex", read: "i32" },
  { name: "flags", read: "u32" },
  { name: "color", size: 4 },
  { name: "xScale", read: "f32" },
  { name: "yScale", read: "f32", since: 24 },
  { name: "rotation", read: "f32" },
  { name: "sprType", read: "i32" },
  { name: "size", skip: 8, since: 25 },
];

function layerSize(tenths) {
  let size = 0;
  for (const field of LAYER_FIELDS)
    if (!field.since || tenths >= field.since) size += field.size ?? field.skip ?? 4;
  return size;
}

function readLayer(reader, tenths, where) {
  const raw = {};
  for (const field of LAYER_FIELDS) {
    if (field.since && tenths < field.since) continue;
    const label = `${where} ${field.name}`;
    if (field.skip) reader.skip(field.skip, label);
    else if (field.size) raw[field.name] = reader.bytesCopy(field.size, label);
    else raw[field.name] = reader[field.read](label);
  }
  return {
    x: raw.x,
    y: raw.y,
    spriteIndex: raw.spriteIndex,
    sprType: raw.sprType,
    flipped: (raw.flags & 1) === 1,
    color: raw.color,
    xScale: raw.xScale,
    yScale: "yScale" in raw ? raw.yScale : raw.xScale,
    rotation: raw.rotation,
  };
}

function frameMinSize(tenths) {
  return 32 + 4 + (tenths >= 20 ? 4 : 0) + (tenths >= 23 ? 4 : 0);
}

function readFrame(reader, tenths, where, budget) {
  reader.skip(32, `${where} header`);
  const layerCount = reader.u32(`${where} layer count`);
  const size = layerSize(tenths);
  if (layerCount * size > reader.left)
    reader.fail(`${where} claims ${layerCount} layer(s), ${layerCount * size} bytes, ${reader.left} left`);
  const kept = Math.min(layerCount, MAX_LAYERS_DRAWN);
  budget.take(kept * LAYER_BYTES, `ACT: ${where} layers`);
  const layers = [];
  for (let i = 0; i < kept; i++) layers.push(readLayer(reader, tenths, `${where} layer ${i}`));
  reader.skip((layerCount - kept) * size, `${where} layers past ${MAX_LAYERS_DRAWN}`);
  const eventId = tenths >= 20 ? reader.i32(`${where} event id`) : -1;
  if (tenths >= 23) {
    const anchors = reader.u32(`${where} anchor count`);
    reader.skip(anchors * ANCHOR_SIZE, `${where} ${anchors} anchor(s)`);
  }
  return { layers, eventId };
}

// A factor of f gives f x 24 ms rounded, at least 33; a factor that gives no finite positive
// time (NaN, infinite, negative) takes the minimum rather than a timer of 0 ms.
export function intervalFromFactor(factor) {
  const ms = Math.round(factor * 24);
  return Number.isFinite(ms) && ms > MIN_INTERVAL_MS ? ms : MIN_INTERVAL_MS;
}

export function parseAct(buffer, budget = new ReadBudget()) {
  const reader = new ByteReader(buffer, "ACT");
  const { version, tenths } = readHeader(reader, "AC");
  const actionCount = reader.u16("action count");
  reader.skip(10, "reserved header");
  if (actionCount * 4 > reader.left)
    reader.fail(`${actionCount} action(s) need at least ${actionCount * 4} bytes, ${reader.left} left`);

  budget.take(actionCount * ACTION_BYTES, "ACT: actions");
  const minFrame = frameMinSize(tenths);
  const actions = [];
  for (let a = 0; a < actionCount; a++) {
    const frameCount = reader.u32(`action ${a} frame count`);
    if (frameCount * minFrame > reader.left)
      reader.fail(
        `action ${a} claims ${frameCount} frame(s), at least ${frameCount * minFrame} bytes, ${reader.left} left`,
      );
    budget.take(frameCount * FRAME_BYTES, `ACT: action ${a} frames`);
    const frames = [];
    for (let f = 0; f < frameCount; f++)
      frames.push(readFrame(reader, tenths, `action ${a} frame ${f}`, budget));
    actions.push({ frames, interval: DEFAULT_INTERVAL_MS });
  }
  if (tenths >= 21) {
    const events = reader.u32("event count");
    reader.skip(events * EVENT_SIZE, `${events} event(s)`);
  }
  if (tenths >= 22)
    for (const [a, action] of actions.entries())
      action.interval = intervalFromFactor(reader.f32(`action ${a} speed factor`));
  return { version, actions };
}
