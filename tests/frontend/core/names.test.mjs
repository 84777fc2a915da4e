import assert from "node:assert/strict";
import test from "node:test";

import { itemIdByName, itemNameTable, spriteNameTable } from "../../../frontend/src/core/names.js";

test("the sprite name table keeps to its bounds", () => {
  const ids = [...spriteNameTable.keys()];
  assert.ok(ids.length > 3000);
  assert.ok(ids.every((id) => Number.isInteger(id) && ((id >= 0 && id <= 30) || (id >= 45 && id <= 5128))));
  for (const [id, want] of [
    [45, "1_ETC_01"],
    [46, "1_ETC_01"],
    [47, "1_M_01"],
    [720, "4_F_SHAMAN"],
    [1002, "Poring"],
    [1963, "\u00bb\u00f5\u00c7\u00d8\u00c0\u00ce\u00c7\u00fc"], // Korean, read as Latin-1
    [31, undefined],
    [44, undefined],
    [5129, undefined],
    [-1, undefined],
  ])
    assert.equal(spriteNameTable.get(id), want, String(id));
  assert.ok([...spriteNameTable.values()].every((name) => name && !/[\t\n\r]/.test(name)));
});

test("the item name table and its reverse lookup", () => {
  assert.equal(itemNameTable.size, 6169);
  for (const [id, want] of [
    [501, "Red Potion"],
    [909, "Jellopy"],
    [4001, "Poring Card"],
    [22777, "Gift Buff Set"],
    [500, undefined],
    [22778, undefined],
  ])
    assert.equal(itemNameTable.get(id), want, String(id));
  for (const [aegis, want] of [
    ["Red_Potion", 501],
    ["red_potion", 501],
    ["Bless_Word_Paper", 6347],
    ["Gift_Box", 644],
    ["Sword", 1101],
    ["Monsters_Feed", undefined],
    ["", undefined],
  ])
    assert.equal(itemIdByName(aegis), want, aegis);
});
