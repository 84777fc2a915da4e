// Arguments above a megabyte are posted over the app scheme instead of the script message: an
// extraction with a large selection is posted and runs, and a posted call is refused without the
// bridge's token or when it is not a POST. A large listing still arrives whole.
//   TOVIK_BINARY_DIR=build node tests/e2e/bridge-large.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { binaryDir, openApp } from "./app-session.mjs";
import { writeBigArchive } from "../../bench/grf-archive.mjs";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-bridge-large-"));
const app = await openApp();
test.after(async () => {
  await app.close();
  fs.rmSync(work, { recursive: true, force: true });
});
// About 2.9 MB of listing and 1.2 MB of paths: above the limit, small enough to write in a moment.
const grfPath = writeBigArchive(path.join(work, "mid.grf"), 26000);

const runnerListing = () => {
  const run = spawnSync(
    path.join(binaryDir, "tovik-invoke"),
    ["grf_list_all_files", JSON.stringify({ grfPath })],
    { encoding: "utf8", maxBuffer: 1 << 30 },
  );
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
};

test("a large listing arrives whole through the page's bridge", async () => {
  const expected = JSON.parse(runnerListing());
  assert.ok(JSON.stringify(expected).length > 1 << 20, "the listing is above the limit");
  const got = await app.invoke("grf_list_all_files", { grfPath });
  assert.equal(got.ok, true, got.error);
  assert.deepEqual(got.value, expected);
});

test("a call posted over the app scheme is served only to the program's own page with its token", async () => {
  const header = (token) => JSON.stringify({ token, kind: "call", name: "grf_get_mtime", bytes: false });
  const body = (token) => `${header(token)}\n${JSON.stringify({ grfPath })}`;
  const result = await app.runAsync(
    `const done = arguments[arguments.length - 1];
    const tryPost = (init) => fetch("/bridge-call", { cache: "no-store", ...init })
      .then((r) => r.text(), () => "refused");
    (async () => ({
      wrongToken: await tryPost({ method: "POST", body: arguments[0] }),
      get: await tryPost({ method: "GET" }),
    }))().then(done, (e) => done(String(e)));`,
    body("not-the-token"),
  );
  assert.deepEqual(result, {
    wrongToken: JSON.stringify([false, "Commands are served only to the program's own pages"]),
    get: "refused",
  });
});

test("an extraction with a large selection is posted and copies every file", async () => {
  const paths = JSON.parse(runnerListing()).map((f) => f.path);
  const outputDir = path.join(work, "out");
  fs.mkdirSync(outputDir);
  assert.ok(JSON.stringify(paths).length > 1 << 20, "the arguments are above the limit");
  const got = await app.invoke("grf_extract_files", { grfPath, outputDir, paths });
  assert.equal(got.ok, true, got.error);
  assert.equal(got.value, paths.length);
  const written = fs
    .readdirSync(outputDir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile());
  assert.equal(written.length, paths.length);
});
