// What the renderer draws, as plain data: a frame's pixels in canvas byte order, the boxes of an
// action frame's layers and the thumbnail's plan. No canvas here, so node can check it.
import { MIN_INTERVAL_MS, DEFAULT_INTERVAL_MS, MAX_LAYERS_DRAWN } from "./act.js";
import { codeOf, runCode } from "./spr.js";

export { MAX_LAYERS_DRAWN };

export const PLACEHOLDER_SIZE = 64;
// Larger than any real sprite; a frame or composition past it is hostile or broken.
export const MAX_CANVAS_SIDE = 4096;
export const THUMBNAIL_ACTION = 8;
const LITTLE_ENDIAN = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;
// The palette of the frame being drawn, converted again for each draw into one table of canvas
// pixels, a 32-bit word an entry in the machine's byte order. Signed words: an opaque colour
// stays a small integer for the engine, never a boxed number.
const paletteWords = new Int32Array(256);

function packPalette(palette, words) {
  for (let i = 0, at = 0; i < 256; i++, at += 4) {
    const red = palette[at];
    const green = palette[at + 1];
    const blue = palette[at + 2];
    words[i] = LITTLE_ENDIAN
      ? red | (green << 8) | (blue << 16) | (255 << 24)
      : (red << 24) | (green << 16) | (blue << 8) | 255;
  }
  words[0] &= LITTLE_ENDIAN ? 0x00ffffff : ~255;
  return words;
}

// 256 colours as canvas bytes (red, green, blue, alpha); entry 0 transparent, the rest opaque.
export function paletteToArgb(palette, colours = new Uint8ClampedArray(256 * 4)) {
  for (let i = 0; i < 256 * 4; i += 4) {
    colours[i] = palette[i];
    colours[i + 1] = palette[i + 1];
    colours[i + 2] = palette[i + 2];
    colours[i + 3] = 255;
  }
  colours[3] = 0;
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

// Whether a drawable frame has colours: an indexed frame of an SPR without a palette has none.
export function frameHasColours(spr, frame) {
  return frame.type === 1 || Boolean(spr.palette);
}

// A drawable frame's pixels written into `rgba` (canvas byte order, width x height x 4 bytes,
// its buffer aligned as an ImageData's is), a 32-bit word a pixel: the word views of the canvas
// bytes and of the palette's share one byte order, whatever the machine's. `cleared`: every
// pixel of `rgba` is already colours[0].
export function writeFramePixels(spr, index, rgba, colours = null, cleared = false) {
  const frame = spr.frames[index];
  const { width, height } = frame;
  if (frame.type === 1) {
    const { data } = frame;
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
    return;
  }
  colours ??= packPalette(spr.palette, paletteWords);
  const pixels = new Int32Array(rgba.buffer, rgba.byteOffset, width * height);
  // A coded frame's code goes to the pixels in one pass, its indexes never made.
  const coded = codeOf(spr.frames, index);
  if (coded) {
    runCode(coded, index, pixels, colours, cleared);
    return;
  }
  const { data } = frame;
  let p = 0;
  if (LITTLE_ENDIAN && data.byteOffset % 4 === 0) {
    // Four indexes a read, the first pixel's in the word's low byte; four clear pixels at once.
    const indexes = new Int32Array(data.buffer, data.byteOffset, pixels.length >> 2);
    const clear = colours[0];
    for (let q = 0; q < indexes.length; q++, p += 4) {
      const word = indexes[q];
      if (word === 0) {
        pixels[p] = clear;
        pixels[p + 1] = clear;
        pixels[p + 2] = clear;
        pixels[p + 3] = clear;
        continue;
      }
      pixels[p] = colours[word & 255];
      pixels[p + 1] = colours[(word >>> 8) & 255];
      pixels[p + 2] = colours[(word >>> 16) & 255];
      pixels[p + 3] = colours[word >>> 24];
    }
  }
  for (; p < pixels.length; p++) pixels[p] = colours[data[p]];
}

// What sprFramePixels keeps of each SPR while the SprFile lives: its palette as canvas pixels,
// packed once, and where its small frames' images go. Neighbouring small frames share one buffer
// (up to GROUP_BYTES), so a file of many small pictures costs a few allocations, not one a frame;
// each place is given out once (asked again, a frame gets a buffer of its own), and a group's
// buffer is kept by the images cut from it, not by the SprFile.
const SMALL_IMAGE_BYTES = 4096;
const GROUP_BYTES = 64 * 1024;
const decodings = new WeakMap();

function decodingOf(spr) {
  let decoding = decodings.get(spr);
  if (decoding?.frames !== spr.frames) {
    decoding = { frames: spr.frames, palette: null, colours: null, places: [] };
    decodings.set(spr, decoding);
  }
  if (spr.palette && decoding.palette !== spr.palette) {
    decoding.palette = spr.palette;
    decoding.colours = packPalette(spr.palette, new Int32Array(256));
  }
  return decoding;
}

const smallImageBytes = (spr, frame) =>
  isDrawableFrame(frame) && frameHasColours(spr, frame) ? frame.width * frame.height * 4 : Infinity;

// The places of a group of small frames from `first` on, none of them placed before.
function placeGroup(spr, { places }, first) {
  const group = { size: 0, buffer: null, clear: null };
  for (let i = first; i < spr.frames.length && places[i] === undefined; i++) {
    const frame = spr.frames[i];
    const size = smallImageBytes(spr, frame);
    if (size > SMALL_IMAGE_BYTES || group.size + size > GROUP_BYTES) break;
    places[i] = { group, offset: group.size, frame };
    group.size += size;
  }
}

// An indexed frame's image starts clear, every pixel the palette's colour 0: a copy of one image
// kept clear in the last such colour, which costs less than filling a new array. Larger images
// come as fresh pages from the system, where filling in place costs less than a copy: those are
// made new and cleared by their decoding.
const CLEAR_IMAGE_BYTES = 120 * 1024;
const clearImage = { colour: 0, bytes: new Uint8ClampedArray(0), filled: 0 };
// Whether the image imageBytes gave last holds colours[0] in every pixel already: a module slot,
// so that no record is made a frame.
let imageClear = false;

function newImage(size, colours) {
  imageClear = colours !== null && (size <= CLEAR_IMAGE_BYTES || colours[0] === 0);
  if (colours === null || size > CLEAR_IMAGE_BYTES) return new Uint8ClampedArray(size);
  const colour = colours[0];
  if (colour === 0) return new Uint8ClampedArray(size);
  if (clearImage.colour !== colour) {
    clearImage.colour = colour;
    clearImage.filled = 0;
  }
  if (clearImage.bytes.length < size) {
    const grown = Math.min(CLEAR_IMAGE_BYTES, Math.max(size, 2 * clearImage.bytes.length));
    clearImage.bytes = new Uint8ClampedArray(grown);
    clearImage.filled = 0;
  }
  if (clearImage.filled < size) {
    new Int32Array(clearImage.bytes.buffer).fill(colour, clearImage.filled >> 2, size >> 2);
    clearImage.filled = size;
  }
  return clearImage.bytes.slice(0, size);
}

// A group's buffer is made clear in the colour 0 of the palette its first frame asked for, and
// a place in it cleared again for a frame of another palette.
function imageBytes(spr, decoding, index, size, colours) {
  if (size > SMALL_IMAGE_BYTES) return newImage(size, colours);
  if (decoding.places[index] === undefined) placeGroup(spr, decoding, index);
  const place = decoding.places[index];
  if (place.group === null || place.frame !== spr.frames[index]) return newImage(size, colours);
  const { group, offset } = place;
  place.group = null;
  if (group.buffer === null) {
    group.buffer = newImage(group.size, decoding.colours).buffer;
    group.clear = imageClear ? decoding.colours[0] : null;
  }
  const bytes = new Uint8ClampedArray(group.buffer, offset, size);
  if (colours !== null && colours[0] !== group.clear)
    new Int32Array(group.buffer, offset, size >> 2).fill(colours[0]);
  imageClear = colours !== null;
  return bytes;
}

// The image of one SPR frame: null when it has none to show (the "?" placeholder),
// `rgba` null when an indexed frame has no palette (an empty canvas of the frame's size).
export function sprFramePixels(spr, index) {
  const frame = spr?.frames?.[index];
  if (!isDrawableFrame(frame)) return null;
  const { width, height } = frame;
  if (!frameHasColours(spr, frame)) return { width, height, rgba: null };
  const decoding = decodingOf(spr);
  const size = width * height * 4;
  const colours = frame.type === 1 ? null : decoding.colours;
  const rgba = imageBytes(spr, decoding, index, size, colours);
  writeFramePixels(spr, index, rgba, colours, imageClear);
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
