import assert from "node:assert/strict";
import test from "node:test";

import {
  fitsStatusLine,
  readRefusal,
  refusalSummary,
  refusedField,
  refusedName,
  rowHeading,
} from "../../../frontend/src/core/refusals.js";

// As the generators write it: one fault a line, rows from 1, the closing line last.
const REFUSAL = [
  'headgear row 3: the weight "abc" is not a whole number of 0 or more, as rAthena reads it',
  'headgear row 1: "ACCESSORY_Fool\'s_Hat" is not a Lua identifier',
  'headgear row 3: the defence "-1" is not a whole number of 0 or more, as rAthena reads it',
  "accessoryid.txt: the table already gives ACCESSORY_Ribbon the id 2662; this list would give it 2661",
  "The first free view id start is 3000.",
  "Nothing was written.",
].join("\n");

test("a refusal read by row: every fault of a row together, rows in order, other lines as they are", () => {
  const refusal = readRefusal(REFUSAL);
  assert.deepEqual(refusal.rows, [
    { row: 0, faults: ['"ACCESSORY_Fool\'s_Hat" is not a Lua identifier'] },
    {
      row: 2,
      faults: [
        'the weight "abc" is not a whole number of 0 or more, as rAthena reads it',
        'the defence "-1" is not a whole number of 0 or more, as rAthena reads it',
      ],
    },
  ]);
  assert.deepEqual(refusal.others, [
    "accessoryid.txt: the table already gives ACCESSORY_Ribbon the id 2662; this list would give it 2661",
  ]);
  assert.deepEqual(refusal.starts, [{ what: "view id", value: 3000 }]);
  assert.equal(refusal.lines, 4);
  assert.equal(fitsStatusLine(refusal), false);
  assert.equal(refusalSummary(refusal), "Generate refused 2 rows and 1 other fault; nothing was written");
});

test("what the status line holds alone, and the summary of the rest", () => {
  for (const [text, fits, summary] of [
    ["headgear row 2: the AegisName is empty, and rAthena drops an entry without one", true],
    ["view ids from 4294967294 for 3 rows pass 4294967295", true],
    [
      "The first free NPC id start is 10200.\nNothing was written.",
      false,
      "Generate refused the list; nothing was written",
    ],
    [
      "monster row 1: a fault\nmonster row 2: a fault\nNothing was written.",
      false,
      "Generate refused 2 rows; nothing was written",
    ],
    [
      "a.lua: one clash\nb.lua: another\nNothing was written.",
      false,
      "Generate refused the list (2 faults); nothing was written",
    ],
    // "package row 2, group 1, item 3: ..." names no list row of its own: shown as it is.
    [
      "package row 2, group 1, item 3: x\npackage row 4, group 1, item 1: y",
      false,
      "Generate refused the list (2 faults); nothing was written",
    ],
  ]) {
    const refusal = readRefusal(text);
    assert.equal(fitsStatusLine(refusal), fits, text);
    if (!fits) assert.equal(refusalSummary(refusal), summary, text);
  }
});

test("a 1,000-row refusal lists every row", () => {
  const lines = [];
  for (let n = 1; n <= 1000; n++)
    lines.push(`etc row ${n}: the weight -1 is below 0, which rAthena does not read`);
  const refusal = readRefusal(`${lines.join("\n")}\nNothing was written.`);
  assert.equal(refusal.rows.length, 1000);
  assert.equal(refusal.rows[999].row, 999);
  assert.equal(refusalSummary(refusal), "Generate refused 1000 rows; nothing was written");
});

test("a refused row's heading: its number, name and id where the list has them", () => {
  assert.equal(
    rowHeading(2, { name: "Blue_Hat", id: 40070, idNoun: "item" }),
    "Row 3 · Blue_Hat · item 40070",
  );
  assert.equal(rowHeading(0, { name: "", id: 4000, idNoun: "id" }), "Row 1 · id 4000");
  assert.equal(rowHeading(4, undefined), "Row 5");
});

test("a fault line leads to the cell it refuses, as the generators name it", () => {
  for (const [fault, field] of [
    ['the weight "abc" is not a whole number of 0 or more, as rAthena reads it', "weight"],
    ['the defence "-1" is not a whole number of 0 or more, as rAthena reads it', "defense"],
    ["the buy price -5 is below 0, which rAthena does not read", "buy"],
    ['the armour level "3" is above 2, the highest rAthena knows', "armor_level"],
    [
      'the SubType "Laser" is not one of rAthena\'s weapon types (Fist, Dagger, 1hSword, ...)',
      "weapon_subtype",
    ],
    ['the weapon type "9" is not a weapon type code of the client\'s weapon table', "weapon_type"],
    ['"NoAuction" is a trade restriction, not an item flag; choose it under Trade Restrictions', "flags"],
    ['the trade restriction "Sparkly" is not one rAthena knows (NoDrop)', "trade"],
    ["the AegisName is empty, and rAthena drops an entry without one", "sprite_name"],
    ['"ACCESSORY_Bad-Hat" is not a Lua identifier', "sprite_name"],
    // The monster's stats, edited in its info dialog.
    ["the Resistance -5 is below 0, which rAthena does not read", "resistance"],
    ["the MagicResistance -1 is below 0, which rAthena does not read", "magic_resistance"],
    ["a DamageTaken of 0 is refused by rAthena; give 1 or more (100 is normal)", "damage_taken"],
    ["the AI 14 is not one of rAthena's monster types (01 to 13, 17, 19 to 21, 24 to 27)", "ai"],
    [
      "item_db.yml: the AegisName Red_Stone is already there (Id 501 Red_Stone); this list's Red_Stone would write it again",
      "sprite_name",
    ],
    // An id the list's start gives is no cell of the row.
    [
      "item_db.yml: the item id 40101 is already there (Id 40101 Poring_Cap); this list's Red_Stone would write it again",
      null,
    ],
  ])
    assert.equal(refusedField(fault), field, fault);
});

test("the name a fault quotes leads to its box in the dialog", () => {
  for (const [fault, name] of [
    ['the flag "NoConsume2" is not one rAthena knows (BuyingStore, DeadBranch)', "NoConsume2"],
    ['"NoAuction" is a trade restriction, not an item flag; choose it under Trade Restrictions', "NoAuction"],
    ['the trade restriction "" is not one rAthena knows (NoDrop)', ""],
    ["the Resistance -5 is below 0, which rAthena does not read", null],
  ])
    assert.equal(refusedName(fault), name, fault);
});
