// One bounds-checked little-endian reader over a byte buffer. Every read names its field; a read
// past the end fails with the field, the offset and the file's length instead of reading garbage.

export class ByteReader {
  constructor(bytes, what) {
    // A plain view even over a node Buffer, whose slice() would share instead of copy.
    this.bytes = ArrayBuffer.isView(bytes)
      ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength)
      : new Uint8Array(bytes);
    this.view = new DataView(this.bytes.buffer, this.bytes.byteOffset, this.bytes.byteLength);
    this.length = this.bytes.byteLength;
    this.offset = 0;
    this.what = what;
  }

  get left() {
    return this.length - this.offset;
  }

  fail(text) {
    throw new Error(`${this.what}: ${text}`);
  }

  // The refusal of a read of `count` bytes at the read position. Callers that check a record's
  // bounds once call it from that check, so a field's text is built only when a read fails.
  cut(count, field) {
    this.fail(`${field} needs ${count} byte(s) at offset ${this.offset}, the file has ${this.length}`);
  }

  need(count, field) {
    if (!(count >= 0) || count > this.left) this.cut(count, field);
  }

  u8(field) {
    this.need(1, field);
    return this.bytes[this.offset++];
  }
  u16(field) {
    this.need(2, field);
    const value = this.view.getUint16(this.offset, true);
    this.offset += 2;
    return value;
  }
  i16(field) {
    this.need(2, field);
    const value = this.view.getInt16(this.offset, true);
    this.offset += 2;
    return value;
  }
  u32(field) {
    this.need(4, field);
    const value = this.view.getUint32(this.offset, true);
    this.offset += 4;
    return value;
  }
  i32(field) {
    this.need(4, field);
    const value = this.view.getInt32(this.offset, true);
    this.offset += 4;
    return value;
  }
  f32(field) {
    this.need(4, field);
    const value = this.view.getFloat32(this.offset, true);
    this.offset += 4;
    return value;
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

// A field made when first read, then kept as the record's own plain field: callers and tests
// see an ordinary property either way. Made once for a kind of record, so the getter is one
// function for all of them and the records keep one shape however many files are read; the
// function returned gives a record the field and what `make(state, record)` reads it from,
// under a key no caller sees.
const LAZY_STATE = Symbol("lazy field state");

export function lazyField(key, make) {
  const descriptor = {
    get() {
      const value = make(this[LAZY_STATE], this);
      Object.defineProperty(this, key, { value, writable: true, enumerable: true, configurable: true });
      return value;
    },
    enumerable: true,
    configurable: true,
  };
  return (record, state) => {
    Object.defineProperty(record, LAZY_STATE, { value: state, writable: true, configurable: true });
    return Object.defineProperty(record, key, descriptor);
  };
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
    if (!this.charge(size)) this.refuse(what);
  }

  // take() in two steps, for readers that build `what` only when it is refused.
  charge(size) {
    if (!(size <= this.left)) return false;
    this.left -= size;
    return true;
  }

  refuse(what) {
    throw new Error(`${what}: more than the ${this.mib} MiB a sprite import may keep`);
  }
}

// The two signature letters, then the version bytes: minor first, major second. The number is
// major + minor / 10; tests compare tenths as integers so 2.1 never meets a rounding question.
export function readHeader(reader, signature) {
  const { bytes } = reader;
  if (bytes.length < 2 || bytes[0] !== signature.charCodeAt(0) || bytes[1] !== signature.charCodeAt(1)) {
    const found = String.fromCharCode(...bytes.slice(0, 2));
    throw new Error(`Invalid ${reader.what} signature: "${found}"`);
  }
  reader.skip(2, "signature");
  const minor = reader.u8("minor version");
  const major = reader.u8("major version");
  return { version: major + minor / 10, tenths: major * 10 + minor };
}
