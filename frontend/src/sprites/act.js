// ACT reader: actions of frames of layers that place SPR pictures, event ids, and the per-action
// speed factors of 2.2 and later.
import { ByteReader, ReadBudget, readHeader, lazyField } from "./bytes.js";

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

// Layer fields in file order and their widths; `since` is the first version (in tenths) that has
// the field.
const LAYER_FIELDS = [
  { name: "x", size: 4 },
  { name: "y", size: 4 },
  { name: "spriteIndex", size: 4 },
  { name: "flags", size: 4 },
  { name: "color", size: 4 },
  { name: "xScale", size: 4 },
  { name: "yScale", size: 4, since: 24 },
  { name: "rotation", size: 4 },
  { name: "sprType", size: 4 },
  { name: "imageSize", size: 8, since: 25 },
];

// Where each field of a layer sits at this version (-1: not in the file), and the layer's size.
function layerLayout(tenths) {
  const at = { size: 0 };
  for (const field of LAYER_FIELDS) {
    const present = !field.since || tenths >= field.since;
    at[field.name] = present ? at.size : -1;
    if (present) at.size += field.size;
  }
  return at;
}

const frameName = (a, f) => `action ${a} frame ${f}`;

// A frame's layers as records, read from the bytes where parseAct found them. Layers of
// one colour share one array of its bytes (`colours`, by their 32-bit value, for the whole
// file): a colour is read, never written, and most layers of a file have one or two.
function readLayers(file, at, count) {
  const { view, colours } = file;
  const { size, x, y, spriteIndex, flags, color, xScale, yScale, rotation, sprType } = file.layout;
  const layers = new Array(count);
  let lastKey = 0;
  let lastColour = null;
  for (let i = 0; i < count; i++, at += size) {
    const key = view.getInt32(at + color, true);
    if (key !== lastKey || lastColour === null) {
      lastKey = key;
      lastColour = colours.get(key);
      if (lastColour === undefined) {
        lastColour = file.bytes.slice(at + color, at + color + 4);
        colours.set(key, lastColour);
      }
    }
    const scale = view.getFloat32(at + xScale, true);
    layers[i] = {
      x: view.getInt32(at + x, true),
      y: view.getInt32(at + y, true),
      spriteIndex: view.getInt32(at + spriteIndex, true),
      sprType: view.getInt32(at + sprType, true),
      flipped: (view.getUint8(at + flags) & 1) === 1,
      color: lastColour,
      xScale: scale,
      yScale: yScale < 0 ? scale : view.getFloat32(at + yScale, true),
      rotation: view.getFloat32(at + rotation, true),
    };
  }
  return layers;
}

// parseAct walks and checks the whole file, and keeps of each frame only where its drawn layers
// lie and its event id; an action's frames become records when first read, so a file of many
// thousand layers costs the page nothing a layer until a frame of it is shown.
function actFile({ bytes, view }, layout) {
  return {
    bytes,
    view,
    layout,
    colours: new Map(),
    layersAt: [],
    layerCounts: [],
    eventIds: [],
  };
}

function readFrames(file, first, count) {
  const frames = new Array(count);
  for (let f = 0, i = first; f < count; f++, i++)
    frames[f] = {
      layers: readLayers(file, file.layersAt[i], file.layerCounts[i]),
      eventId: file.eventIds[i],
    };
  return frames;
}

// Each action's frames are made when first read, so showing one action of a large file never
// makes the records of the others.
const giveFrames = lazyField("frames", ({ file, first, count }) => readFrames(file, first, count));

function actionRecords({ file, firsts, intervals }) {
  const actions = new Array(intervals.length);
  for (let a = 0; a < actions.length; a++) {
    actions[a] = giveFrames({}, { file, first: firsts[a], count: firsts[a + 1] - firsts[a] });
    actions[a].interval = intervals[a];
  }
  return actions;
}

const giveActions = lazyField("actions", actionRecords);

function frameMinSize(tenths) {
  return 32 + 4 + frameTailSize(tenths);
}

// The event id (2.0 on) and the anchor count (2.3 on) after the layers.
function frameTailSize(tenths) {
  return (tenths >= 20 ? 4 : 0) + (tenths >= 23 ? 4 : 0);
}

function readFrame(reader, tenths, layout, a, f, budget, file) {
  if (reader.left < 36) {
    // Cut inside the frame's head: the labelled reads name the field that is missing.
    reader.skip(32, `${frameName(a, f)} header`);
    reader.u32(`${frameName(a, f)} layer count`);
  }
  const layerCount = reader.view.getUint32(reader.offset + 32, true);
  reader.offset += 36;
  const { size } = layout;
  if (layerCount * size > reader.left)
    reader.fail(
      `${frameName(a, f)} claims ${layerCount} layer(s), ${layerCount * size} bytes, ${reader.left} left`,
    );
  const kept = Math.min(layerCount, MAX_LAYERS_DRAWN);
  if (!budget.charge(kept * LAYER_BYTES)) budget.refuse(`ACT: ${frameName(a, f)} layers`);
  file.layersAt.push(reader.offset);
  file.layerCounts.push(kept);
  // The layers past those drawn are never read; the check above holds them too.
  reader.offset += layerCount * size;
  if (reader.left < frameTailSize(tenths)) {
    if (tenths >= 20) reader.i32(`${frameName(a, f)} event id`);
    reader.u32(`${frameName(a, f)} anchor count`);
  }
  let eventId = -1;
  if (tenths >= 20) {
    eventId = reader.view.getInt32(reader.offset, true);
    reader.offset += 4;
  }
  file.eventIds.push(eventId);
  if (tenths >= 23) {
    const anchors = reader.view.getUint32(reader.offset, true);
    reader.offset += 4;
    if (anchors * ANCHOR_SIZE > reader.left)
      reader.cut(anchors * ANCHOR_SIZE, `${frameName(a, f)} ${anchors} anchor(s)`);
    reader.offset += anchors * ANCHOR_SIZE;
  }
}

// A factor of f gives f x 24 ms rounded, at least 33; a factor that gives no finite positive
// time (NaN, infinite, negative) takes the minimum rather than a timer of 0 ms.
export function intervalFromFactor(factor) {
  const ms = Math.round(factor * 24);
  return Number.isFinite(ms) && ms > MIN_INTERVAL_MS ? ms : MIN_INTERVAL_MS;
}

// The record keeps reading `buffer` (the layers of a frame not yet shown): the caller hands it
// over unchanged.
export function parseAct(buffer, budget = new ReadBudget()) {
  const reader = new ByteReader(buffer, "ACT");
  const { version, tenths } = readHeader(reader, "AC");
  const actionCount = reader.u16("action count");
  reader.skip(10, "reserved header");
  if (actionCount * 4 > reader.left)
    reader.fail(`${actionCount} action(s) need at least ${actionCount * 4} bytes, ${reader.left} left`);

  budget.take(actionCount * ACTION_BYTES, "ACT: actions");
  const minFrame = frameMinSize(tenths);
  const layout = layerLayout(tenths);
  const file = actFile(reader, layout);
  // Where each action's frames start, and one past the last frame.
  const firsts = [0];
  for (let a = 0; a < actionCount; a++) {
    const frameCount = reader.u32(`action ${a} frame count`);
    if (frameCount * minFrame > reader.left)
      reader.fail(
        `action ${a} claims ${frameCount} frame(s), at least ${frameCount * minFrame} bytes, ${reader.left} left`,
      );
    if (!budget.charge(frameCount * FRAME_BYTES)) budget.refuse(`ACT: action ${a} frames`);
    for (let f = 0; f < frameCount; f++) readFrame(reader, tenths, layout, a, f, budget, file);
    firsts.push(file.eventIds.length);
  }
  if (tenths >= 21) {
    const events = reader.u32("event count");
    reader.skip(events * EVENT_SIZE, `${events} event(s)`);
  }
  const intervals = new Array(actionCount).fill(DEFAULT_INTERVAL_MS);
  if (tenths >= 22)
    for (let a = 0; a < actionCount; a++)
      intervals[a] = intervalFromFactor(reader.f32(`action ${a} speed factor`));
  return giveActions({ version }, { file, firsts, intervals });
}
