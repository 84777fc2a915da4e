import assert from "node:assert/strict";
import test from "node:test";

import { listPage, listPageByKey } from "../../../frontend/src/core/list-page.js";
import { addStateSlice, AppState } from "../../../frontend/src/core/state.js";
import { readRefusal } from "../../../frontend/src/core/refusals.js";

// A refusal's "The first free <what> start is N." sets the start its page declares for <what>;
// an item start moves the descriptions with it, as a typed start does.
test("a free start a refusal names sets the page's matching start", () => {
  addStateSlice({
    testRows: [{ sprite_name: "A_Hat" }, { sprite_name: "B_Hat" }],
    testDescriptions: new Map([[40068, { description: "kept" }]]),
    testItemStart: 40068,
    testViewStart: 2661,
    testMobRows: [{ sprite_name: "", mob_name: "Lava" }],
    testMobStart: 4000,
  });
  listPage({
    key: "test-items",
    prefix: "test",
    fields: { rows: "testRows", descriptions: "testDescriptions", itemStart: "testItemStart" },
    idRanges: [
      { label: "View ID Start (Last: ", id: "v", field: "testViewStart", free: "view id" },
      { label: "Item ID Start (Last: ", id: "i", field: "testItemStart", free: "item id" },
    ],
    columns: [],
  });
  listPage({
    key: "test-mobs",
    prefix: "mob",
    fields: { rows: "testMobRows", idStart: "testMobStart" },
    idStartFree: "monster id",
    idStartLabel: "Mob ID Start",
    columns: [],
  });
  const items = listPageByKey("test-items");
  const { starts } = readRefusal(
    "accessoryid.txt: the table already gives ACCESSORY_Ribbon the id 2662\n" +
      "The first free view id start is 3000.\nThe first free item id start is 50000.\nNothing was written.",
  );
  for (const { what, value } of starts) items.useStart(what, value);
  assert.equal(AppState.testViewStart, 3000);
  assert.equal(AppState.testItemStart, 50000);
  assert.deepEqual([...AppState.testDescriptions], [[50000, { description: "kept" }]]);
  assert.deepEqual(items.rowInfo(1), { name: "B_Hat", id: 50001, idNoun: "item" });
  assert.equal(items.startFor("robe id"), null, "a start the page has not");

  const mobs = listPageByKey("test-mobs");
  assert.deepEqual(mobs.useStart("monster id", 4100), { field: "testMobStart", label: "Mob ID Start" });
  assert.equal(AppState.testMobStart, 4100);
  assert.deepEqual(mobs.rowInfo(0), { name: "Lava", id: 4100, idNoun: "id" });
});
