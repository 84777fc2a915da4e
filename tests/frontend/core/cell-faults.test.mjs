import assert from "node:assert/strict";
import test from "node:test";

import {
  constantFault,
  firstFaultyRow,
  latinNameNote,
  notLatinText,
  notConstantText,
  notWholeNumberText,
  wholeNumberFault,
} from "../../../frontend/src/core/cell-faults.js";

test("number cells Generate refuses, as the back end reads them", () => {
  for (const [text, fault] of [
    ["", null],
    ["  ", null],
    ["12", null],
    [" +3 ", null],
    ["abc", notWholeNumberText("abc")],
    ["-1", notWholeNumberText("-1")],
    ["1.5", notWholeNumberText("1.5")],
    ["45,001", notWholeNumberText("45,001")],
  ])
    assert.equal(wholeNumberFault(text), fault, text);
});

test("sprite names that cannot follow a constant's prefix", () => {
  const accessory = constantFault("ACCESSORY_");
  for (const [text, fault] of [
    ["Gemmed_Sallet", null],
    ["__2nd_hat", null],
    ["Fool's_Hat", notConstantText("ACCESSORY_Fool's_Hat")],
    ["Hat-1", notConstantText("ACCESSORY_Hat-1")],
    ["_[Hat]", notConstantText("ACCESSORY_[Hat]")],
  ])
    assert.equal(accessory(text), fault, text);
});

test("the first row with a refused cell", () => {
  const columns = [
    { field: "sprite_name", fault: constantFault("ACCESSORY_") },
    { field: "weight", fault: wholeNumberFault },
    { field: "display_name" },
  ];
  const rows = [
    { sprite_name: "a", weight: "1", display_name: "x'y" },
    { sprite_name: "b", weight: "abc" },
    { sprite_name: "c'd", weight: "" },
  ];
  assert.equal(firstFaultyRow(columns, rows), 1);
  assert.equal(firstFaultyRow(columns, rows.slice(0, 1)), -1);
});

test("display names the client's item info cannot show are noted, Windows-1252 ones not", () => {
  for (const [text, note] of [
    ["Angel Wing", null],
    ["Crème brûlée", null],
    ["Ñandú’s “Hat” – €5", null],
    ["천사의 날개", notLatinText("천사의 날개")],
    ["Wing ★", notLatinText("Wing ★")],
    ["Ωmega", notLatinText("Ωmega")],
  ])
    assert.equal(latinNameNote(text), note, text);
});
