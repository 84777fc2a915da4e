import assert from "node:assert/strict";
import test from "node:test";

import { dropDownKey } from "../../../frontend/src/core/choices.js";

// A drop-down of 5 options whose value is the third.
const closed = { open: false, active: 0, count: 5, selected: 2 };
const openAt = (active) => ({ open: true, active, count: 5, selected: 2 });
const opens = (active) => ({ open: true, active, choose: false });
const closes = (active) => ({ open: false, active, choose: false });
const chooses = (active) => ({ open: false, active, choose: true });

test("the keys of a drop-down, as a native select answers them", () => {
  for (const [name, key, state, want] of [
    ["Enter opens on the value", "Enter", closed, opens(2)],
    ["Space opens on the value", " ", closed, opens(2)],
    ["Down opens on the value", "ArrowDown", closed, opens(2)],
    ["Up opens on the value", "ArrowUp", closed, opens(2)],
    ["Home opens on the first", "Home", closed, opens(0)],
    ["End opens on the last", "End", closed, opens(4)],
    ["a value that is no option opens on the first", "Enter", { ...closed, selected: -1 }, opens(0)],
    ["Escape on a closed one is its dialog's", "Escape", closed, null],
    ["Tab on a closed one moves on", "Tab", closed, null],
    ["a letter is not its key", "a", closed, null],
    ["Down moves on", "ArrowDown", openAt(2), opens(3)],
    ["Down stops at the last", "ArrowDown", openAt(4), opens(4)],
    ["Up moves back", "ArrowUp", openAt(2), opens(1)],
    ["Up stops at the first", "ArrowUp", openAt(0), opens(0)],
    ["Home goes to the first", "Home", openAt(3), opens(0)],
    ["End goes to the last", "End", openAt(1), opens(4)],
    ["Enter chooses the active", "Enter", openAt(3), chooses(3)],
    ["Space chooses the active", " ", openAt(0), chooses(0)],
    ["Escape closes, keeping the value", "Escape", openAt(3), closes(3)],
    ["Tab closes, keeping the value", "Tab", openAt(3), closes(3)],
    ["an active past a shortened list is its last", "Enter", openAt(9), chooses(4)],
    ["an open list ignores a letter", "a", openAt(1), null],
    ["an empty drop-down does not open", "Enter", { ...closed, count: 0 }, null],
  ])
    assert.deepEqual(dropDownKey(key, state), want, name);
});
