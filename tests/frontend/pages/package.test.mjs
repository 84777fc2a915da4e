// The package page's rules: next ids, choices after removals, readings, the generate_package
// arguments and the repeated box id check.
import assert from "node:assert/strict";
import test from "node:test";

import { listIdentity } from "../../../frontend/src/core/rewrite-question.js";
import {
  amountOf,
  choiceAfterRemoval,
  emptyAegisNameFault,
  integerOf,
  nextEntryId,
  packageArgs,
  refinable,
  renumberGroups,
  repeatedBoxIdMessage,
  repeatedBoxIds,
  startNewPackageList,
} from "../../../frontend/src/pages/package/model.js";

const ids = (...list) => list.map((item_id) => ({ item_id }));

test("next box id: greatest plus one, the first id when empty", () => {
  const cases = [
    [[], 101060],
    [ids(101060), 101061],
    [ids(200000), 200001],
    [ids(5, 101065, 7), 101066],
    [ids(3, 3), 4],
  ];
  for (const [entries, expected] of cases)
    assert.equal(nextEntryId(entries, 101060), expected, JSON.stringify(entries));
});

test("the choice after a removal", () => {
  const cases = [
    [null, 0, null],
    [2, 2, null],
    [3, 1, 2],
    [1, 3, 1],
    [0, 0, null],
  ];
  for (const [chosen, removed, expected] of cases)
    assert.equal(choiceAfterRemoval(chosen, removed), expected, `${chosen} after ${removed}`);
});

test("groups renumber in list order", () => {
  const entry = { groups: [{ group_id: 0 }, { group_id: 1 }, { group_id: 2 }] };
  entry.groups.splice(0, 1);
  renumberGroups(entry);
  assert.deepEqual(
    entry.groups.map((g) => g.group_id),
    [0, 1],
  );
  entry.groups.push({ group_id: 9 });
  renumberGroups(entry);
  assert.equal(entry.groups[2].group_id, 2);
});

test("field readings", () => {
  const cases = [
    [amountOf, "", 1],
    [amountOf, "0", 1],
    [amountOf, "3x", 3],
    [amountOf, "-2", -2],
    [(t) => integerOf(t, 0), "", 0],
    [(t) => integerOf(t, 0), "x3", 0],
    [(t) => integerOf(t, 0), " +7", 7],
  ];
  for (const [read, text, expected] of cases) assert.equal(read(text), expected, JSON.stringify(text));
  assert.deepEqual(["Armor", "Weapon", "Healing", "Usable", "Etc", "armor"].map(refinable), [
    true,
    true,
    false,
    false,
    false,
    false,
  ]);
});

test("generate_package arguments: key order, nulls for no refine or rental, no item_type", () => {
  const item = (aegis_name, amount, refine, rental_hours, item_type) => ({
    aegis_name,
    amount,
    refine,
    rental_hours,
    item_type,
  });
  const group = {
    group_id: 0,
    group_name: "Set",
    items: [item("Sword", 1, 7, 0, "Weapon"), item("Red_Potion", 5, -1, 24, "Healing")],
  };
  const entries = [
    { item_id: 101060, aegis_name: "Box_A", sprite_name: "", groups: [group] },
    { item_id: 101061, aegis_name: "", sprite_name: "x", groups: [] },
  ];
  const { params } = packageArgs(entries, true);
  assert.deepEqual(Object.keys(params), ["entries", "append"]);
  assert.equal(params.append, true);
  assert.deepEqual(
    params.entries.map((e) => Object.keys(e).join()),
    ["item_id,aegis_name,sprite_name,groups", "item_id,aegis_name,sprite_name,groups"],
  );
  assert.deepEqual(params.entries[1].groups, []);
  const sent = params.entries[0].groups[0];
  assert.deepEqual(Object.keys(sent), ["group_id", "group_name", "items"]);
  assert.equal(
    JSON.stringify(sent.items),
    '[{"aegis_name":"Sword","amount":1,"refine":7,"rental_hours":null},{"aegis_name":"Red_Potion","amount":5,"refine":null,"rental_hours":24}]',
  );
  assert.equal(packageArgs([], 0).params.append, false);
});

test("repeated box ids are named", () => {
  assert.deepEqual(repeatedBoxIds(ids(1, 2, 3)), []);
  assert.deepEqual(repeatedBoxIds(ids(5, 6, 5, 6, 5)), [5, 6]);
  assert.equal(
    repeatedBoxIdMessage([101060]),
    "Two package entries have the box id 101060: give each box its own id.",
  );
  assert.equal(
    repeatedBoxIdMessage([5, 6]),
    "Package entries share the box ids 5, 6: give each box its own id.",
  );
});

test("an empty AegisName is refused as the generator refuses it, before any question", () => {
  const box = (aegis_name, ...items) => ({
    item_id: 1,
    aegis_name,
    groups: [{ items: items.map((name) => ({ aegis_name: name })) }],
  });
  for (const [entries, want] of [
    [[box("Box", "Apple")], null],
    [[box("Box"), box(" ")], "package row 2: the AegisName is empty, and rAthena drops an entry without one"],
    [[box("Box", "Apple", "")], "package row 1, group 1, item 2: the item's AegisName is empty"],
    [
      [box("", ""), box("")],
      "package row 1: the AegisName is empty, and rAthena drops an entry without one (and 2 more)",
    ],
  ])
    assert.equal(emptyAegisNameFault(entries), want);
});

test("New List empties the boxes and gives the next Generate another list's identity", () => {
  const state = {
    packageEntries: [{ item_id: 101060, groups: [] }],
    selectedPackageEntry: 0,
    selectedPackageGroup: 0,
  };
  const before = listIdentity("packageWritten", state);
  startNewPackageList(state);
  assert.deepEqual(
    [state.packageEntries, state.selectedPackageEntry, state.selectedPackageGroup],
    [[], null, null],
  );
  assert.notEqual(listIdentity("packageWritten", state), before);
});
