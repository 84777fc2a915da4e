// SPR reader: palette-indexed frames (raw, or run-length coded from 2.1 on), RGBA frames and the
// 256-colour palette that always sits in the file's last 1024 bytes.
import { ByteReader, ReadBudget, readHeader, lazyField } from "./bytes.js";

export const PALETTE_SIZE = 1024;
// What one frame's code may expand to when the code itself cannot fill it (a short code leaves
// the rest transparent), and what all such frames of a file may add beyond their code together:
// a tiny file claiming many huge frames is refused before anything is allocated for them.
export const SMALL_FRAME_PIXELS = 65536;
export const MAX_UNCODED_PIXELS = 64 * SMALL_FRAME_PIXELS;

// "00 c" stands for c zeros (two for c = 0), so L coded bytes give at most 255 per pair.
function rleCapacity(codeLength) {
  return Math.ceil(codeLength / 2) * 255;
}

// Width and height, then the code's length for a coded frame: checked together, and read one by
// one only when they do not fit, so the refusal names the field that is cut.
function readSizes(reader, index, coded) {
  const size = coded ? 6 : 4;
  if (reader.left < size) {
    reader.u16(`frame ${index} width`);
    reader.u16(`frame ${index} height`);
    reader.u16(`frame ${index} code length`);
  }
  const { view, offset } = reader;
  reader.offset += size;
  return {
    width: view.getUint16(offset, true),
    height: view.getUint16(offset + 2, true),
    codeLength: coded ? view.getUint16(offset + 4, true) : 0,
  };
}

// Past a frame's code: a 0 takes the count byte after it, read even when it lies past the code's
// stated length (the next frame then starts one byte later). Only the code's last zeros tell:
// after a byte that is not 0 a new pair starts, so they pair up as "00 count" and an odd one
// left over is a 0 whose count lies past the code.
function skipCode(reader, index, end) {
  const start = reader.offset;
  let zeros = 0;
  while (end - zeros > start && reader.bytes[end - zeros - 1] === 0) zeros++;
  reader.offset = end;
  if (zeros % 2 === 0) return;
  if (end >= reader.length) reader.cut(1, `frame ${index} zero count`);
  reader.offset = end + 1;
}

// Coded frames keep where their code lies in the bytes read and decode it when asked: into
// palette indexes when a frame's `data` is first read, or straight into a canvas's pixels
// (geometry.js), so a frame that is only drawn never holds its indexes. Kept by the frames array
// they were read into, with the frame objects read there.
const codedFrames = new WeakMap();

function codedFile({ bytes, view }) {
  return { bytes, view, frames: [], starts: [], ends: [] };
}

const giveData = lazyField("data", ({ coded, index }, frame) =>
  runCode(coded, index, new Uint8Array(frame.width * frame.height), INDEXES),
);

// The coded file of frame `index` of `frames` while that frame is still the one read there.
export function codeOf(frames, index) {
  const coded = codedFrames.get(frames);
  return coded !== undefined && coded.frames[index] === frames[index] ? coded : null;
}

const INDEXES = Uint8Array.from({ length: 256 }, (_, i) => i);

// Where the word loop below stopped in the code: a module slot, as storing it needs nothing the
// engine learns from earlier runs.
let wordsStop = 0;

// The code from `at` four bytes a read while four are left, into `out` from its first pixel;
// gives the next pixel. Nothing after the loop but the store and the return: the engine may
// compile the loop while it runs, before any code past it has run, and code compiled so would
// leave its compiled form again at each frame's end.
function runWords(view, bytes, at, end, out, colours) {
  const pixels = out.length;
  let p = 0;
  while (p < pixels && at + 4 <= end) {
    const word = view.getInt32(at, true);
    const zeros = ((word - 0x01010101) | 0) & ~word & 0x80808080;
    if (zeros === 0) {
      out[p] = colours[word & 255];
      out[p + 1] = colours[(word >>> 8) & 255];
      out[p + 2] = colours[(word >>> 16) & 255];
      out[p + 3] = colours[word >>> 24];
      at += 4;
      p += 4;
      continue;
    }
    // A 0 ends the literal pixels before it and starts a run; the lowest byte flagged is the
    // first 0 (flags above it may be false). The literals go out with no loop: three pixels
    // from the word with the 0 and all after it masked to 0, so the pixels past the literals
    // are written clear, the run's first ones or ones a later step writes again.
    const literals = (31 - Math.clz32(zeros & -zeros)) >>> 3;
    const kept = word & ((1 << (literals << 3)) - 1);
    out[p] = colours[kept & 255];
    out[p + 1] = colours[(kept >>> 8) & 255];
    out[p + 2] = colours[kept >>> 16];
    const count = bytes[at + literals + 1];
    at += literals + 2;
    p += literals + (count === 0 ? 2 : count);
  }
  wordsStop = at;
  return p;
}

// The last few bytes of the code one at a time, from pixel `p` on.
function runBytes(bytes, at, end, out, p, colours) {
  const pixels = out.length;
  while (p < pixels && at < end) {
    const colour = bytes[at];
    if (colour !== 0) {
      out[p++] = colours[colour];
      at++;
      continue;
    }
    const count = bytes[at + 1];
    at += 2;
    p += count === 0 ? 2 : count;
  }
}

// Frame `index`'s code run into `out`, one element a pixel: each index through `colours`, each
// run of zeros and every pixel past the code's end as colours[0] (already there when `cleared`);
// what the code holds past the frame's pixels is dropped (the array drops writes past its end).
// The code was checked when the file was read, its zero counts too.
export function runCode(coded, index, out, colours, cleared = false) {
  const { bytes, view } = coded;
  const end = coded.ends[index];
  // All clear first, in one call: a run of zeros then only moves on.
  if (!cleared) out.fill(colours[0]);
  const p = runWords(view, bytes, coded.starts[index], end, out, colours);
  runBytes(bytes, wordsStop, end, out, p, colours);
  return out;
}

function readRleFrame(reader, index, decoding, coded) {
  const { width, height, codeLength } = readSizes(reader, index, true);
  const pixels = width * height;
  const uncoded = Math.max(0, pixels - rleCapacity(codeLength));
  if (pixels > Math.max(SMALL_FRAME_PIXELS, rleCapacity(codeLength)))
    reader.fail(
      `frame ${index} claims ${width} x ${height} pixels, more than its ${codeLength} byte(s) of code can hold`,
    );
  decoding.uncoded += uncoded;
  if (decoding.uncoded > MAX_UNCODED_PIXELS)
    reader.fail(`frame ${index} brings the pixels no code holds past ${MAX_UNCODED_PIXELS}`);
  decoding.take(pixels, index);
  if (codeLength > reader.left) reader.cut(codeLength, `frame ${index} code`);
  const frame = { type: 0, width, height };
  coded.frames.push(frame);
  coded.starts.push(reader.offset);
  coded.ends.push(reader.offset + codeLength);
  skipCode(reader, index, reader.offset + codeLength);
  return giveData(frame, { coded, index });
}

function readRawFrame(reader, index, decoding) {
  const { width, height } = readSizes(reader, index, false);
  reader.need(width * height, `frame ${index} pixels`);
  decoding.take(width * height, index);
  return { type: 0, width, height, data: reader.bytesCopy(width * height, `frame ${index} pixels`) };
}

function readRgbaFrame(reader, index, decoding) {
  const width = reader.i16(`frame ${index} width`);
  const height = reader.i16(`frame ${index} height`);
  const size = width * height * 4;
  if (size < 0) reader.fail(`frame ${index} has a negative size ${width} x ${height}`);
  reader.need(size, `frame ${index} pixels`);
  decoding.take(size, index);
  return { type: 1, width, height, data: reader.bytesCopy(size, `frame ${index} pixels`) };
}

// Decoded frames are charged to the read's budget (an import's, shared by its pairs).
function decodingState(budget) {
  return {
    uncoded: 0,
    take: (size, index) => {
      if (!budget.charge(size)) budget.refuse(`SPR: frame ${index}`);
    },
  };
}

// The record keeps reading `buffer` (a coded frame's code): the caller hands it over unchanged.
export function parseSpr(buffer, budget = new ReadBudget()) {
  const reader = new ByteReader(buffer, "SPR");
  const { version, tenths } = readHeader(reader, "SP");
  const indexedCount = reader.u16("indexed frame count");
  const rgbaCount = tenths > 11 ? reader.u16("RGBA frame count") : 0;
  const coded = tenths >= 21;
  const headerBytes = indexedCount * (coded ? 6 : 4) + rgbaCount * 4;
  if (headerBytes > reader.left)
    reader.fail(
      `${indexedCount} indexed and ${rgbaCount} RGBA frame(s) need at least ${headerBytes} bytes, ${reader.left} left`,
    );

  const decoding = decodingState(budget);
  const frames = [];
  const file = coded ? codedFile(reader) : null;
  if (coded) codedFrames.set(frames, file);
  for (let i = 0; i < indexedCount; i++)
    frames.push(coded ? readRleFrame(reader, i, decoding, file) : readRawFrame(reader, i, decoding));
  for (let i = 0; i < rgbaCount; i++) frames.push(readRgbaFrame(reader, indexedCount + i, decoding));

  let palette = null;
  if (tenths > 10) {
    if (reader.length < PALETTE_SIZE)
      reader.fail(`palette needs the last ${PALETTE_SIZE} bytes, the file has ${reader.length}`);
    palette = reader.bytes.slice(reader.length - PALETTE_SIZE);
  }
  return { version, frames, palette, indexed_count: indexedCount, rgba_index: indexedCount };
}
