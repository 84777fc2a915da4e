// SPR reader: palette-indexed frames (raw, or run-length coded from 2.1 on), RGBA frames and the
// 256-colour palette that always sits in the file's last 1024 bytes.
import { ByteReader, ReadBudget, readHeader } from "./bytes.js";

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

function readRleFrame(reader, index, decoding) {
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
  const data = new Uint8Array(pixels);
  const pixelWords = new DataView(data.buffer);
  const { bytes, view, length } = reader;
  let at = reader.offset;
  const end = at + codeLength;
  let out = 0;
  // The output starts as zeros, so a run of them only moves on.
  code: while (at < end) {
    // Four pixels at a time while none of them is a 0 and all four land in the frame.
    while (at + 4 <= end && out + 4 <= pixels) {
      const word = view.getInt32(at, true);
      if (((word - 0x01010101) | 0) & ~word & 0x80808080) break;
      pixelWords.setInt32(out, word, true);
      at += 4;
      out += 4;
    }
    if (at >= end) break;
    // Then one at a time up to the next 0.
    let b = bytes[at++];
    while (b !== 0) {
      if (out < pixels) data[out] = b;
      out++;
      if (at >= end) break code;
      b = bytes[at++];
    }
    // The count after a 0 is read even when it lies past the code's stated length.
    if (at >= length) {
      reader.offset = at;
      reader.cut(1, `frame ${index} zero count`);
    }
    const count = bytes[at++];
    out += count === 0 ? 2 : count;
  }
  reader.offset = at;
  return { type: 0, width, height, data };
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
  for (let i = 0; i < indexedCount; i++)
    frames.push(coded ? readRleFrame(reader, i, decoding) : readRawFrame(reader, i, decoding));
  for (let i = 0; i < rgbaCount; i++) frames.push(readRgbaFrame(reader, indexedCount + i, decoding));

  let palette = null;
  if (tenths > 10) {
    if (reader.length < PALETTE_SIZE)
      reader.fail(`palette needs the last ${PALETTE_SIZE} bytes, the file has ${reader.length}`);
    palette = reader.bytes.slice(reader.length - PALETTE_SIZE);
  }
  return { version, frames, palette, indexed_count: indexedCount, rgba_index: indexedCount };
}
