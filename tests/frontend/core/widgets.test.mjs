import assert from "node:assert/strict";
import test from "node:test";

import {
  base64ToArrayBuffer,
  progressPercent,
  reachablePosition,
} from "../../../frontend/src/core/widgets.js";
import { guarded, isPending, once, watchPending } from "../../../frontend/src/core/pending.js";

test("bulk progress percentages", () => {
  for (const [done, total, want] of [
    [1, 3, 33],
    [2, 3, 67],
    [0, 0, 0],
    [3, 3, 100],
  ])
    assert.equal(progressPercent(done, total), want);
});

test("base64 decoding is forgiving about white space and padding, strict otherwise", () => {
  const bytes = (text) => [...new Uint8Array(base64ToArrayBuffer(text))];
  assert.deepEqual(bytes("AAEC/w=="), [0, 1, 2, 255]);
  assert.deepEqual(bytes("AAEC/w"), [0, 1, 2, 255]);
  assert.deepEqual(bytes(" AA\nEC /w== "), [0, 1, 2, 255]);
  assert.deepEqual(bytes(""), []);
  assert.throws(() => base64ToArrayBuffer("A*=="));
});

test("a dragged floating dialog keeps its title bar on screen", () => {
  for (const [left, top, want] of [
    [100, 100, [100, 100]],
    [-5000, -50, [80 - 860, 0]],
    [5000, 5000, [1500 - 80, 980 - 32]],
  ])
    assert.deepEqual(reachablePosition(left, top, 860, 1500, 980), want);
});

test("a writing action ignores a second start while pending", async () => {
  let calls = 0;
  let release;
  const first = once(
    "x",
    () =>
      new Promise((resolve) => {
        release = resolve;
        calls++;
      }),
  );
  const second = await once("x", async () => calls++);
  assert.equal(second, undefined);
  release("done");
  assert.equal(await first, "done");
  await once("x", async () => calls++);
  assert.equal(calls, 2);
});

test("a guarded handler passes its arguments, runs once until it ends, and tells its watchers", async () => {
  const seen = [];
  const stop = watchPending(() => seen.push(isPending("open")));
  let release;
  const calls = [];
  const press = guarded("open", (arg) => {
    calls.push(arg);
    return new Promise((resolve) => {
      release = resolve;
    });
  });
  const first = press("a");
  assert.equal(await press("b"), undefined, "a press while it runs is ignored");
  release(7);
  assert.equal(await first, 7);
  await Promise.all([press("c"), Promise.resolve().then(() => release())]);
  stop();
  const last = press("d");
  release();
  await last;
  assert.deepEqual(calls, ["a", "c", "d"]);
  assert.deepEqual(seen, [true, false, true, false]);
});
