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

test("an archive whose table inflates past what it can back is refused and the program stays", async () => {
  const bomb = path.join(work, "bomb.grf");
  fs.writeFileSync(bomb, grfBytes([], 1 << 20));
  const length = fs.statSync(bomb).size;
  await app.queuePicks([bomb]);
  await app.click("#btnGrfRenamer");
  const expected = `Error: The GRF's file table inflates to more than ${length * 64} bytes, which an archive of ${length} bytes cannot back; it is damaged or built to exhaust memory`;
  await app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", {
    args: [expected],
    timeoutMs: 30000,
  });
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
  await app.waitFor("return document.querySelector('#status')?.textContent === arguments[0]", {
    args: [expected],
    timeoutMs: 30000,
  });
  assert.deepEqual(fs.readdirSync(out), ["good.txt"]);
  assert.equal(fs.readFileSync(path.join(out, "good.txt"), "utf8"), "kept");
  await app.click("#grfContentsClose");
});
