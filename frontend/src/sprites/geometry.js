// What the renderer draws, as plain data: a frame's pixels in canvas byte order, the boxes of an
// action frame's layers and the thumbnail's plan. No canvas here, so node can check it.
import { MIN_INTERVAL_MS, DEFAULT_INTERVAL_MS, MAX_LAYERS_DRAWN } from "./act.js";

export { MAX_LAYERS_DRAWN };

export const PLACEHOLDER_SIZE = 64;
// Larger than any real sprite; a frame or composition past it is hostile or broken.
export const MAX_CANVAS_SIDE = 4096;
export const THUMBNAIL_ACTION = 8;

// 256 colours as canvas bytes (red, green, blue, alpha); entry 0 transparent, the rest opaque.
export function paletteToArgb(palette) {
  const colours = new Uint8ClampedArray(256 * 4);
  for (let i = 0; i < 256; i++) {
    colours[i * 4] = palette[i * 4];
    colours[i * 4 + 1] = palette[i * 4 + 1];
    colours[i * 4 + 2] = palette[i * 4 + 2];
    colours[i * 4 + 3] = i === 0 ? 0 : 255;
  }
  return colours;
}

export function isDrawableFrame(frame) {
  return (
    Boolean(frame) &&
    frame.width > 0 &&
    frame.height > 0 &&
    frame.width <= MAX_CANVAS_SIDE &&
    frame.height <= MAX_CANVAS_SIDE
  );
}

// The image of one SPR frame: null when it has none to show (the "?" placeholder),
// `rgba` null when an indexed frame has no palette (an empty canvas of the frame's size).
export function sprFramePixels(spr, index) {
  const frame = spr?.frames?.[index];
  if (!isDrawableFrame(frame)) return null;
  const { width, height, data } = frame;
  if (frame.type === 1) {
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let r = 0; r < height; r++) {
      const source = r * width * 4;
      const target = (height - 1 - r) * width * 4;
      for (let x = 0; x < width * 4; x += 4) {
        rgba[target + x] = data[source + x + 3];
        rgba[target + x + 1] = data[source + x + 2];
        rgba[target + x + 2] = data[source + x + 1];
        rgba[target + x + 3] = data[source + x];
      }
    }
    return { width, height, rgba };
  }
  if (!spr.palette) return { width, height, rgba: null };
  const colours = paletteToArgb(spr.palette);
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    const c = data[p] * 4;
    rgba[p * 4] = colours[c];
    rgba[p * 4 + 1] = colours[c + 1];
    rgba[p * 4 + 2] = colours[c + 2];
    rgba[p * 4 + 3] = colours[c + 3];
  }
  return { width, height, rgba };
}

// The layout of one action frame: null leaves the canvas untouched (no such action or no
// frames); otherwise the canvas size and each drawn layer's SPR frame and box on it.
export function composeLayout(spr, act, actionIndex, frameIndex) {
  const action = act?.actions?.[actionIndex];
  if (!action || action.frames.length === 0) return null;
  const count = action.frames.length;
  const frame = action.frames[((frameIndex % count) + count) % count];
  const empty = { width: PLACEHOLDER_SIZE, height: PLACEHOLDER_SIZE, placements: [] };
  const boxes = [];
  for (const layer of frame.layers.slice(0, MAX_LAYERS_DRAWN)) {
    if (layer.spriteIndex < 0) continue;
    const sprIndex = layer.sprType === 1 ? spr.indexed_count + layer.spriteIndex : layer.spriteIndex;
    const picture = spr.frames[sprIndex];
    if (!picture || picture.width <= 0 || picture.height <= 0) continue;
    const width = picture.width * Math.abs(layer.xScale);
    const height = picture.height * Math.abs(layer.yScale);
    const left = layer.x - width / 2;
    const top = layer.y - height / 2;
    // A scale of NaN or infinity gives no box to draw.
    if (![width, height, left, top].every(Number.isFinite)) continue;
    boxes.push({ sprIndex, left, top, width, height });
  }
  if (boxes.length === 0) return empty;
  // A loop, not Math.min(...): a frame may hold more layers than a call takes arguments.
  let unionLeft = Infinity;
  let unionTop = Infinity;
  let unionRight = -Infinity;
  let unionBottom = -Infinity;
  for (const b of boxes) {
    unionLeft = Math.min(unionLeft, b.left);
    unionTop = Math.min(unionTop, b.top);
    unionRight = Math.max(unionRight, b.left + b.width);
    unionBottom = Math.max(unionBottom, b.top + b.height);
  }
  const unionWidth = unionRight - unionLeft;
  const unionHeight = unionBottom - unionTop;
  let width = Math.max(1, Math.ceil(unionWidth));
  let height = Math.max(1, Math.ceil(unionHeight));
  // Layers spread wider than any canvas should be are shrunk together to fit.
  const shrink = Math.min(1, MAX_CANVAS_SIDE / width, MAX_CANVAS_SIDE / height);
  if (shrink < 1) {
    width = Math.min(MAX_CANVAS_SIDE, Math.max(1, Math.ceil(width * shrink)));
    height = Math.min(MAX_CANVAS_SIDE, Math.max(1, Math.ceil(height * shrink)));
  }
  const placements = boxes.map((b) => ({
    sprIndex: b.sprIndex,
    left: (b.left - unionLeft) * shrink,
    top: (b.top - unionTop) * shrink,
    width: b.width * shrink,
    height: b.height * shrink,
  }));
  return { width, height, placements };
}

export function safeInterval(ms) {
  return Number.isFinite(ms) && ms > 0 ? Math.max(ms, MIN_INTERVAL_MS) : MIN_INTERVAL_MS;
}

// Which frames a list thumbnail cycles: action 8 of an ACT that has it with frames, else every
// SPR frame at 150 ms.
export function thumbnailPlan(spr, act) {
  const action = act?.actions?.length > THUMBNAIL_ACTION ? act.actions[THUMBNAIL_ACTION] : null;
  if (action && action.frames.length > 0)
    return { action: THUMBNAIL_ACTION, count: action.frames.length, stepMs: safeInterval(action.interval) };
  return { action: null, count: spr?.frames?.length ?? 0, stepMs: DEFAULT_INTERVAL_MS };
}
