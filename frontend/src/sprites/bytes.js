// One bounds-checked little-endian reader over a byte buffer. Every read names its field; a read
// past the end fails with the field, the offset and the file's length instead of reading garbage.

export class ByteReader {
  constructor(bytes, what) {
    // A plain view even over a node Buffer, whose slice() would share instead of copy.
    this.bytes = ArrayBuffer.isView(bytes)
      ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength)
      : new Uint8Array(bytes);
    this.view = new DataView(this.bytes.buffer, this.bytes.byteOffset, this.bytes.byteLength);
    this.offset = 0;
    this.what = what;
  }

  get length() {
    return this.bytes.byteLength;
  }

  get left() {
    return this.bytes.byteLength - this.offset;
  }

  fail(text) {
    throw new Error(`${this.what}: ${text}`);
  }

  need(count, field) {
    if (!(count >= 0) || count > this.left)
      this.fail(`${field} needs ${count} byte(s) at offset ${this.offset}, the file has ${this.length}`);
  }

  // A count read from the file, refused unless `count` items of at least `minSize` bytes fit in
  // what is left: checked before anything is allocated for them.
  checkCount(count, minSize, field) {
    if (count * minSize > this.left)
      this.fail(
        `${field} ${count} needs at least ${count * minSize} byte(s) at offset ${this.offset}, ${this.left} left`,
      );
  }

  number(size, getter, field) {
    this.need(size, field);
    const value = this.view[getter](this.offset, true);
    this.offset += size;
    return value;
  }

  u8(field) {
    return this.number(1, "getUint8", field);
  }
  u16(field) {
    return this.number(2, "getUint16", field);
  }
  i16(field) {
    return this.number(2, "getInt16", field);
  }
  u32(field) {
    return this.number(4, "getUint32", field);
  }
  i32(field) {
    return this.number(4, "getInt32", field);
  }
  f32(field) {
    return this.number(4, "getFloat32", field);
  }

  skip(count, field) {
    this.need(count, field);
    this.offset += count;
  }

  // A copy of the next `count` bytes, the record's own.
  bytesCopy(count, field) {
    this.need(count, field);
    const copy = this.bytes.slice(this.offset, this.offset + count);
    this.offset += count;
    return copy;
  }
}

// What one read may keep in the page: decoded pictures, layers and, for an import, the files'
// text. One budget is handed to every pair of an import, so many files together stay bounded
// too; a read past it fails with `what` and the limit.
export const MAX_READ_MIB = 256;
export const MAX_IMPORT_MIB = 512;

export class ReadBudget {
  constructor(mib = MAX_READ_MIB) {
    this.mib = mib;
    this.left = mib * 1024 * 1024;
  }

  take(size, what) {
    if (!(size <= this.left))
      throw new Error(`${what}: more than the ${this.mib} MiB a sprite import may keep`);
    this.left -= size;
  }
}

// The two signature letters, then the version bytes: minor first, major second. The number is
// major + minor / 10; tests compare tenths as integers so 2.1 never meets a rounding question.
export function readHeader(reader, signature) {
  const found = String.fromCharCode(...reader.bytes.slice(0, 2));
  if (found !== signature) throw new Error(`Invalid ${reader.what} signature: "${found}"`);
  reader.skip(2, "signature");
  const minor = reader.u8("minor version");
  const major = reader.u8("major version");
  return { version: major + minor / 10, tenths: major * 10 + minor };
}
