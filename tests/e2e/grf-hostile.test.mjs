// Hostile archives in the real window: a small archive whose table inflates to a million
// records leaves the program running and says why, and an extraction with an unreadable entry
// writes the others and names the entry with its reason.
//   TOVIK_BINARY_DIR=build node tests/e2e/grf-hostile.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import zlib from "node:zlib";

const here = path.dirname(new URL(import.meta.url).pathname);
const harness = path.join(here, "app-session.mjs");
if (!fs.existsSync(harness)) {
  console.log("SKIP: the shared window harness is not there");
  process.exit(77);
}
const { openApp } = await import(harness);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-grf-hostile-"));
const app = await openApp();
test.after(async () => {
  await app.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const u32 = (n) => {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b;
};

// A version 0x200 archive: the entries' stored bytes, then the table. `records`: extra empty
// file records named "a" appended to the table.
function grfBytes(entries, records = 0) {
  const data = [];
  const table = [];
  let offset = 0;
  for (const { name, stored, size } of entries) {
    data.push(stored);
    table.push(Buffer.from(`${name}\0`, "latin1"), u32(stored.length), u32(stored.length), u32(size));
    table.push(Buffer.from([1]), u32(offset));
    offset += stored.length;
  }
  const empty = Buffer.concat([
    Buffer.from("a\0", "latin1"),
    Buffer.alloc(12),
    Buffer.from([1]),
    Buffer.alloc(4),
  ]);
  const listed = Buffer.concat(table);
  const inflated = Buffer.alloc(listed.length + records * empty.length);
  listed.copy(inflated);
  for (let i = 0; i < records; i++) empty.copy(inflated, listed.length + i * empty.length);
  const stream = zlib.deflateSync(inflated, { level: 1 });
  const header = Buffer.concat([
    Buffer.from("Master of Magic\0", "latin1"),
    Buffer.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]),
    u32(offset),
    u32(0),
    u32(entries.length + records + 7),
    u32(0x200),
  ]);
  return Buffer.concat([header, ...data, u32(stream.length), u32(inflated.length), stream]);
}

const status = () => app.text("#status");
const waitStatus = (text, timeoutMs = 30000) =>
  app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", {
    args: [text],
    timeoutMs,
  });

test("an archive whose table inflates past what it can back is refused and the program stays", async () => {
  const bomb = path.join(work, "bomb.grf");
  fs.writeFileSync(bomb, grfBytes([], 1 << 20));
  const length = fs.statSync(bomb).size;
  await app.queuePicks([bomb]);
  await app.click("#btnGrfRenamer");
  const expected = `Error: The GRF's file table inflates to more than ${length * 64} bytes, which an archive of ${length} bytes cannot back; it is damaged or built to exhaust memory`;
  await waitStatus(expected);
  assert.equal(await status(), expected);
  assert.equal(await app.exists("#grfContentsOverlay"), false);
  // The back end still answers.
  const reply = await app.invoke("grf_get_mtime", { grfPath: bomb });
  assert.ok(reply.ok, reply.error);
});

test("an extraction with an unreadable entry writes the others and names it", async () => {
  const good = Buffer.from("kept");
  const archive = path.join(work, "mixed.grf");
  fs.writeFileSync(
    archive,
    grfBytes([
      { name: "good.txt", stored: zlib.deflateSync(good), size: good.length },
      { name: "bad.txt", stored: Buffer.from("scrambled"), size: 4 },
    ]),
  );
  await app.queuePicks([archive]);
  await app.click("#btnGrfRenamer");
  await app.waitFor("return document.querySelectorAll('#grfContentsRows .grf-contents-row').length === 2", {
    timeoutMs: 30000,
  });
  for (const i of [0, 1]) {
    await app.run(
      "document.querySelectorAll('#grfContentsRows .grf-contents-check')[arguments[0]].click()",
      i,
    );
  }
  await app.waitFor("return document.querySelector('#grfContentsCounter').textContent.startsWith('2 / ')");
  const out = path.join(work, "out");
  fs.mkdirSync(out);
  await app.queuePicks([out]);
  await app.click("#grfContentsExtract");
  const expected =
    "Error: 1 file(s) written; 1 entries could not be read: 'bad.txt': Decompress 'bad.txt': incorrect header check";
  await waitStatus(expected);
  assert.deepEqual(fs.readdirSync(out), ["good.txt"]);
  assert.equal(fs.readFileSync(path.join(out, "good.txt"), "utf8"), "kept");
  await app.click("#grfContentsClose");
});

// An archive at the record ceiling (4,194,304 records) whose table pairs every second record with
// the one before it in the monster folder: 2,097,152 pairs, more than a listing answers with.
function ceilingArchive() {
  const records = 4 << 20;
  const tail = Buffer.concat([Buffer.alloc(12), Buffer.from([1]), Buffer.alloc(4)]);
  const folder = Buffer.concat([
    Buffer.from("data\\sprite\\", "latin1"),
    Buffer.from([0xb8, 0xf3, 0xbd, 0xba, 0xc5, 0xcd]),
    Buffer.from("\\m", "latin1"),
  ]);
  const names = [];
  let length = 0;
  for (let i = 0; i < records; i++) {
    const name = Buffer.from(`${i >> 1}.${i & 1 ? "spr" : "act"}\0`, "latin1");
    names.push(name);
    length += folder.length + name.length + tail.length;
  }
  const table = Buffer.alloc(length);
  let at = 0;
  for (const name of names) {
    at += folder.copy(table, at);
    at += name.copy(table, at);
    at += tail.copy(table, at);
  }
  const stream = zlib.deflateSync(table, { level: 1 });
  // The table may inflate to 64 times the archive: padding makes the archive big enough.
  const padding = Buffer.alloc(Math.max(0, Math.ceil(table.length / 64) - stream.length));
  const header = Buffer.concat([
    Buffer.from("Master of Magic\0", "latin1"),
    Buffer.alloc(14),
    u32(padding.length),
    u32(0),
    u32(records + 7),
    u32(0x200),
  ]);
  return Buffer.concat([header, padding, u32(stream.length), u32(table.length), stream]);
}

// Peak resident memory of a process, in MiB.
const peakMiB = (pid) =>
  Number(/VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;

test("Load from GRF on the monster page with an archive at the record ceiling refuses within its budget", async () => {
  const archive = path.join(work, "ceiling.grf");
  fs.writeFileSync(archive, ceilingArchive());
  const pid = app.programPid();
  assert.ok(pid, "the program's process");
  await app.click(".page-btn[data-page='add-mob']");
  await app.queuePicks([archive]);
  await app.click("#btnMobFromGrf");
  const expected =
    "GRF load error: The GRF holds 2097152 sprite pairs, whose listing comes to more than the 256 MiB a listing answers with";
  await waitStatus(expected, 60000);
  assert.equal(await app.exists("#grfSpriteOverlay"), false);
  // The table (some 190 MiB inflated) and the candidates' places: nothing per record beyond them.
  const peak = peakMiB(pid);
  assert.ok(peak < 1024, `the program's peak: ${Math.round(peak)} MiB`);
  const reply = await app.invoke("grf_get_mtime", { grfPath: archive });
  assert.ok(reply.ok, reply.error);
});
