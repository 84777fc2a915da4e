// Front-end logic of the update notice and the splash hand-over request.
import assert from "node:assert/strict";
import test from "node:test";

import { afterNextRender, FRAME_DELAY_MS, NO_FRAME_FALLBACK_MS } from "../../frontend/src/splash-handover.js";
import {
  notesExcerpt,
  PENDING_UPDATE_KEY,
  readPendingUpdate,
  versionLine,
} from "../../frontend/src/update-notice.js";

test("notes are cut after 120 characters", () => {
  const cases = [
    [null, null],
    [undefined, null],
    ["", null],
    ["a".repeat(120), "a".repeat(120)],
    ["a".repeat(121), "a".repeat(120) + "…"],
    ["<b>x</b>", "<b>x</b>"],
  ];
  for (const [notes, expected] of cases) assert.equal(notesExcerpt(notes), expected, String(notes));
});

test("the version line names the version, or 'new'", () => {
  assert.equal(versionLine("1.2.0"), "Version 1.2.0 is ready to install");
  assert.equal(versionLine(null), "Version new is ready to install");
  assert.equal(versionLine(undefined), "Version new is ready to install");
});

test("only a record that offers a release is pending", () => {
  const storage = (text) => ({ getItem: (key) => (key === PENDING_UPDATE_KEY ? text : null) });
  const offered = { available: true, version: "0.2.0", notes: null, date: null };
  assert.deepEqual(readPendingUpdate(storage(JSON.stringify(offered))), offered);
  for (const text of [null, "", "not json", '{"available":false}', '{"available":"true"}', "null"]) {
    assert.equal(readPendingUpdate(storage(text)), null, String(text));
  }
});

// Timers that run when told to, in order of their due time.
function fakeTimers({ frames }) {
  let now = 0;
  const due = [];
  const frameCallbacks = [];
  return {
    setTimeout: (fn, ms) => {
      due.push({ at: now + ms, fn });
    },
    requestAnimationFrame: frames
      ? (fn) => {
          frameCallbacks.push(fn);
        }
      : undefined,
    frame() {
      now += 16;
      for (const fn of frameCallbacks.splice(0)) fn();
    },
    runUntil(t) {
      for (;;) {
        due.sort((a, b) => a.at - b.at);
        if (!due.length || due[0].at > t) break;
        const next = due.shift();
        now = next.at;
        next.fn();
      }
      now = t;
    },
  };
}

test("the close request follows the next frame, once", () => {
  const timers = fakeTimers({ frames: true });
  const asked = [];
  afterNextRender(() => asked.push("close"), timers);
  timers.frame();
  timers.runUntil(16 + FRAME_DELAY_MS);
  assert.deepEqual(asked, ["close"]);
  timers.runUntil(NO_FRAME_FALLBACK_MS + 1000);
  assert.deepEqual(asked, ["close"]);
});

test("a hidden window without frames still asks, on the timer", () => {
  const timers = fakeTimers({ frames: true });
  const asked = [];
  afterNextRender(() => asked.push("close"), timers);
  timers.runUntil(NO_FRAME_FALLBACK_MS - 1);
  assert.deepEqual(asked, []);
  timers.runUntil(NO_FRAME_FALLBACK_MS);
  assert.deepEqual(asked, ["close"]);
});
