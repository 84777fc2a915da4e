import assert from "node:assert/strict";
import test from "node:test";

import {
  applyMoveRow,
  applyNewList,
  applyRemoveRow,
  applyStartChange,
  displayNameFromSprite,
  gridTarget,
  lastId,
  leadingInt,
  rekeyDescriptions,
  weaponNameTableFromSprite,
} from "../../../frontend/src/core/rows.js";
import { clampHeadgearRow } from "../../../frontend/src/pages/headgear/cells.js";
import { clampGarmentRow } from "../../../frontend/src/pages/garment/cells.js";
import headgearPage from "../../../frontend/src/page-table/headgear.js";
import weaponPage from "../../../frontend/src/page-table/weapon.js";

const HEADGEAR_FIELDS = headgearPage.fields;
const WEAPON_FIELDS = weaponPage.fields;

test("leading integer of a text", () => {
  for (const [text, fallback, want] of [
    ["3x", 0, 3],
    ["x3", 0, 0],
    ["  -12", null, -12],
    ["+7", null, 7],
    ["", 5, 5],
    ["abc", 0, 0],
    [" 40068 ", 0, 40068],
    [undefined, 1, 1],
  ])
    assert.equal(leadingInt(text, fallback), want, JSON.stringify(text));
});

test("headgear and garment rows are clamped on render", () => {
  for (const [row, want] of [
    [
      { slot: "7", armor_level: "0", refineable: "5" },
      { slot: "4", armor_level: "1", refineable: "1" },
    ],
    [
      { slot: "x", armor_level: "", refineable: "-3" },
      { slot: "0", armor_level: "1", refineable: "0" },
    ],
    [
      { slot: "2 slots", armor_level: "9", refineable: "1" },
      { slot: "2", armor_level: "4", refineable: "1" },
    ],
  ])
    assert.deepEqual(clampHeadgearRow({ ...row }), want);
  assert.deepEqual(clampGarmentRow({ slot: "-2", refineable: "3", defense: "x" }), {
    slot: "0",
    refineable: "1",
    defense: "x",
  });
});

test("display names and weapon name tables from sprite names", () => {
  for (const [sprite, want] of [
    ["ANGEL_WING", "Angel Wing"],
    ["Angel_Wing", "Angel Wing"],
    ["HAT_OF_THE_SUN", "Hat Of The Sun"],
    ["Hat_of_sun", "Hat of sun"],
    ["1234", "1234"],
    ["A__B", "A  B"],
    ["", ""],
  ])
    assert.equal(displayNameFromSprite(sprite), want, sprite);
  for (const [sprite, want] of [
    ["__Dragon_Axe", "_Dragon_Axe"],
    ["Dragon_Axe", "_Dragon_Axe"],
    ["___", ""],
    ["", ""],
  ])
    assert.equal(weaponNameTableFromSprite(sprite), want, sprite);
});

test("last id", () => {
  assert.equal(lastId(40068, 3), 40070);
  assert.equal(lastId(40068, 0), null);
});

const map = (entries) => new Map(entries);

test("descriptions stay on their rows after removals, moves and start changes", () => {
  // A, B, C with descriptions a, c; drag A below C gives B, C, A.
  assert.deepEqual(
    [
      ...rekeyDescriptions.afterMove(
        map([
          [10, "a"],
          [12, "c"],
        ]),
        10,
        3,
        0,
        2,
      ),
    ],
    [
      [11, "c"],
      [12, "a"],
    ],
  );
  // A, B, C, D with c, d; B to the end gives A, C, D, B.
  assert.deepEqual(
    [
      ...rekeyDescriptions.afterMove(
        map([
          [12, "c"],
          [13, "d"],
        ]),
        10,
        4,
        1,
        3,
      ),
    ],
    [
      [11, "c"],
      [12, "d"],
    ],
  );
  // Moving up: D to the front of A, B, C, D (b, d) gives D, A, B, C.
  assert.deepEqual(
    [
      ...rekeyDescriptions.afterMove(
        map([
          [11, "b"],
          [13, "d"],
        ]),
        10,
        4,
        3,
        0,
      ),
    ],
    [
      [10, "d"],
      [12, "b"],
    ],
  );
  // Removing the middle of three.
  assert.deepEqual(
    [
      ...rekeyDescriptions.afterRemove(
        map([
          [10, "a"],
          [11, "b"],
          [12, "c"],
        ]),
        10,
        2,
        1,
      ),
    ],
    [
      [10, "a"],
      [11, "c"],
    ],
  );
  const raised = rekeyDescriptions.afterStartChange(
    map([
      [10, "a"],
      [11, "b"],
    ]),
    10,
    1010,
  );
  assert.deepEqual(
    [...raised],
    [
      [1010, "a"],
      [1011, "b"],
    ],
  );
  assert.deepEqual(
    [...rekeyDescriptions.afterStartChange(raised, 1010, 10)],
    [
      [10, "a"],
      [11, "b"],
    ],
  );
});

function headgearState(rows) {
  return {
    headgearRows: rows.map((name) => ({ sprite_name: name })),
    headgearDescriptions: new Map(),
    headgearViewIdStart: 2661,
    headgearItemIdStart: 40068,
    headgearAppend: false,
    weaponRows: [],
    weaponDescriptions: new Map(),
    weaponItemIdStart: 13000,
    weaponIdStart: 103,
    weaponJobsVisited: new Set(["x"]),
    weaponOptionsVisited: new Set(),
    weaponResetRows: new Set(),
    weaponAppend: false,
  };
}

test("row operations of a page keep its map in step", () => {
  const state = headgearState(["A", "B", "C"]);
  state.headgearDescriptions = map([
    [40068, "a"],
    [40070, "c"],
  ]);
  applyMoveRow(HEADGEAR_FIELDS, 0, 2, state);
  assert.deepEqual(
    state.headgearRows.map((r) => r.sprite_name),
    ["B", "C", "A"],
  );
  assert.deepEqual(
    [...state.headgearDescriptions],
    [
      [40069, "c"],
      [40070, "a"],
    ],
  );
  applyRemoveRow(HEADGEAR_FIELDS, 0, state);
  assert.deepEqual(
    [...state.headgearDescriptions],
    [
      [40068, "c"],
      [40069, "a"],
    ],
  );
  applyStartChange(HEADGEAR_FIELDS, "headgearItemIdStart", 41068, state);
  assert.deepEqual(
    [...state.headgearDescriptions],
    [
      [41068, "c"],
      [41069, "a"],
    ],
  );
  applyStartChange(HEADGEAR_FIELDS, "headgearViewIdStart", 0, state);
  assert.deepEqual(
    [...state.headgearDescriptions],
    [
      [41068, "c"],
      [41069, "a"],
    ],
    "the view start keys nothing",
  );
});

test("New List moves every start past the list, or up by one when empty", () => {
  const state = headgearState(["A", "B", "C"]);
  state.headgearDescriptions = map([[40068, "a"]]);
  applyNewList(HEADGEAR_FIELDS, state);
  assert.equal(state.headgearItemIdStart, 40071);
  assert.equal(state.headgearViewIdStart, 2664);
  assert.equal(state.headgearRows.length, 0);
  assert.equal(state.headgearDescriptions.size, 0);
  assert.equal(state.headgearAppend, true);
  applyNewList(HEADGEAR_FIELDS, state);
  assert.equal(state.headgearItemIdStart, 40072);
  assert.equal(state.headgearViewIdStart, 2665);
  applyNewList(WEAPON_FIELDS, state);
  assert.deepEqual(
    [state.weaponItemIdStart, state.weaponIdStart, state.weaponJobsVisited.size],
    [13001, 104, 0],
  );
});

test("arrow keys in the grid", () => {
  const cols = ["sprite", "display", "position", "slot", "defense", "weight", "armor", "refine"];
  for (const [col, row, key, want] of [
    ["refine", 0, "ArrowRight", ["sprite", 0]],
    ["sprite", 1, "ArrowLeft", ["refine", 1]],
    ["slot", 2, "ArrowDown", ["slot", 2]],
    ["slot", 0, "ArrowUp", ["slot", 0]],
    ["slot", 0, "ArrowDown", ["slot", 1]],
    ["image", 0, "ArrowRight", null],
    ["slot", 0, "Enter", null],
  ])
    assert.deepEqual(gridTarget(cols, 3, col, row, key), want, `${col} ${key}`);
});
