// GRF 0x200 archives written from a list of entries, for the browser tests and benchmark; and a
// synthetic archive of many small entries (textures, and monster sprite pairs in the Korean
// folder) whose stored bytes are shared, so 250,000 entries take a few MiB.
//   node bench/grf-archive.mjs OUT.grf [ENTRIES]
import fs from "node:fs";
import zlib from "node:zlib";

import { buildAct, buildSpr } from "../tests/frontend/sprites/fixtures.mjs";

const HEADER_SIZE = 46;
export const MONSTER_FOLDER = Buffer.from([0xb8, 0xf3, 0xbd, 0xba, 0xc5, 0xcd]);

const nameBytes = (name) => (Buffer.isBuffer(name) ? name : Buffer.from(name, "latin1"));

// entries: [{ name (latin1 text or bytes), data (bytes) }], each stored deflated. An entry may
// give `same` (the index of an earlier entry) to share that entry's stored bytes.
export function grfBytes(entries) {
  const blobs = [];
  let offset = 0;
  const placed = entries.map((entry) => {
    if (entry.same !== undefined) return null;
    const stored = zlib.deflateSync(entry.data);
    const at = { offset, stored, real: entry.data.length };
    blobs.push(stored);
    offset += stored.length;
    return at;
  });
  const records = entries.map((entry, i) => {
    const at = entry.same !== undefined ? placed[entry.same] : placed[i];
    const name = nameBytes(entry.name);
    const record = Buffer.alloc(name.length + 18);
    name.copy(record);
    record.writeUInt32LE(at.stored.length, name.length + 1);
    record.writeUInt32LE(at.stored.length, name.length + 5);
    record.writeUInt32LE(at.real, name.length + 9);
    record[name.length + 13] = 1;
    record.writeUInt32LE(at.offset, name.length + 14);
    return record;
  });
  const table = Buffer.concat(records);
  const packed = zlib.deflateSync(table);
  const header = Buffer.alloc(HEADER_SIZE);
  header.write("Master of Magic\0", 0, "latin1");
  header.writeUInt32LE(offset, 30);
  header.writeUInt32LE(0, 34);
  header.writeUInt32LE(entries.length + 7, 38);
  header.writeUInt32LE(0x200, 42);
  const tableHead = Buffer.alloc(8);
  tableHead.writeUInt32LE(packed.length, 0);
  tableHead.writeUInt32LE(table.length, 4);
  return Buffer.concat([header, ...blobs, tableHead, packed]);
}

// A 2 x 2 24-bit BMP.
export function tinyBmp() {
  const pixels = Buffer.from([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0]);
  const header = Buffer.alloc(54);
  header.write("BM", 0, "latin1");
  header.writeUInt32LE(54 + pixels.length, 2);
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(2, 18);
  header.writeInt32LE(2, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  header.writeUInt32LE(pixels.length, 34);
  return Buffer.concat([header, pixels]);
}

// A small sprite: two 4 x 4 frames and an ACT of 9 actions (so list thumbnails animate action 8).
export function tinySprite() {
  const frame = (fill) => ({ width: 4, height: 4, data: new Array(16).fill(fill) });
  const spr = Buffer.from(buildSpr({ major: 2, minor: 0, indexed: [frame(3), frame(9)] }));
  const action = { frames: [{ layers: [{ spriteIndex: 0 }] }, { layers: [{ spriteIndex: 1 }] }], factor: 4 };
  const act = Buffer.from(buildAct({ major: 2, minor: 5, actions: new Array(9).fill(action) }));
  return { spr, act };
}

export function bigArchiveEntries(count) {
  const { spr, act } = tinySprite();
  const entries = [
    { name: "data\\texture\\first.bmp", data: tinyBmp() },
    {
      name: Buffer.concat([
        Buffer.from("data\\sprite\\", "latin1"),
        MONSTER_FOLDER,
        Buffer.from("\\mob_000000.act", "latin1"),
      ]),
      data: act,
    },
    {
      name: Buffer.concat([
        Buffer.from("data\\sprite\\", "latin1"),
        MONSTER_FOLDER,
        Buffer.from("\\mob_000000.spr", "latin1"),
      ]),
      data: spr,
    },
  ];
  for (let i = entries.length; i < count; i++) {
    const n = String(i).padStart(6, "0");
    if (i % 10 < 2) {
      const ext = i % 10 === 0 ? "act" : "spr";
      const stem = String(i - (i % 10)).padStart(6, "0");
      entries.push({
        name: Buffer.concat([
          Buffer.from("data\\sprite\\", "latin1"),
          MONSTER_FOLDER,
          Buffer.from(`\\mob_${stem}.${ext}`, "latin1"),
        ]),
        same: ext === "act" ? 1 : 2,
      });
    } else
      entries.push({
        name: `data\\texture\\folder${String(i % 500).padStart(3, "0")}\\Texture_${n}.bmp`,
        same: 0,
      });
  }
  return entries;
}

export function writeBigArchive(file, count = 250000) {
  fs.writeFileSync(file, grfBytes(bigArchiveEntries(count)));
  return file;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split("/").pop())) {
  const [out, count] = process.argv.slice(2);
  if (!out) {
    console.error("usage: node bench/grf-archive.mjs OUT.grf [ENTRIES]");
    process.exit(2);
  }
  writeBigArchive(out, Number(count ?? 250000));
}
