import assert from "node:assert/strict";
import test from "node:test";

import {
  aegisListHolder,
  aegisQuestion,
  catalogueAegisHolders,
  catalogueHolders,
  clashQuestion,
  constantClashRows,
  constantClashText,
  findAegisClashes,
  findIdClashes,
  idSpans,
  idsFrom,
  listHolder,
  spriteConstant,
  freeSpriteName,
  newSpriteNameFault,
  takenConstants,
} from "../../../frontend/src/core/id-clash.js";

const file = (name, pairs) => ({ name, entries: pairs.map(([id, aegis_name]) => ({ id, aegis_name })) });

test("id spans", () => {
  for (const [ids, want] of [
    [[], ""],
    [[7], "7"],
    [[1, 2, 3], "1-3"],
    [[1, 2, 4, 6, 7], "1-2, 4, 6-7"],
  ]) {
    assert.equal(idSpans(ids), want, JSON.stringify(ids));
  }
});

test("catalogue files and other lists name the ids they hold; the question names them all", () => {
  const equip = file("rAthena Renewal (equip)", [
    [13000, "Jujube_Dagger"],
    [13001, "Dragon_Killer"],
    [13002, "Ginnungagap"],
    [13003, "Coutelas"],
    [13005, "Ice_Pick"],
  ]);
  // The same file loaded twice counts once; an id in two files keeps the first file's name.
  const holders = [
    ...catalogueHolders([
      equip,
      equip,
      file("mine.yml", [
        [13000, "My_Dagger"],
        [13004, "My_Knife"],
      ]),
    ]),
    listHolder("Add Etc", 13003, [{ sprite_name: "Red_Gem" }, { sprite_name: "" }]),
  ];
  const clashes = findIdClashes(idsFrom(13000, 5), holders);
  assert.deepEqual(clashes, [
    {
      owner: "rAthena Renewal (equip)'s",
      ids: [13000, 13001, 13002, 13003],
      names: ["Jujube_Dagger", "Dragon_Killer", "Ginnungagap", "Coutelas"],
    },
    { owner: "mine.yml's", ids: [13000, 13004], names: ["My_Dagger", "My_Knife"] },
    { owner: "the Add Etc list's", ids: [13003, 13004], names: ["Red_Gem", "(no name)"] },
  ]);
  assert.equal(
    clashQuestion([
      { subject: "Item", clashes: clashes.slice(0, 1) },
      { subject: "View", clashes: clashes.slice(2) },
    ]),
    "Item ids 13000-13003 are already rAthena Renewal (equip)'s Jujube_Dagger, Dragon_Killer, Ginnungagap and 1 more. " +
      "View ids 13003-13004 are already the Add Etc list's Red_Gem, (no name). Generate anyway?",
  );
  assert.equal(
    clashQuestion([{ subject: "Item", clashes: findIdClashes([13006], holders) }]),
    null,
    "nothing held: no question",
  );
  assert.equal(
    clashQuestion([{ subject: "Item", clashes: findIdClashes([13005], holders) }]),
    "Item id 13005 is already rAthena Renewal (equip)'s Ice_Pick. Generate anyway?",
  );
});

test("sprite constants the client's table gives another id, and names of their own", () => {
  const table = new Map([
    [105, "8W_SOLDIER"],
    [1213, "HIGH_ORC"],
    [1222, "high_orc"],
    [1439, "HIGH_ORC"],
    [4000, "beta_itemkeeper"],
    [4001, "HIGH_ORC_2"],
  ]);
  assert.equal(spriteConstant("ice bat ß"), "JT_ICE_BAT_SS");
  const names = ["High_Orc", "my_orc", "beta_itemkeeper", "high_orc", "8w_soldier"];
  assert.deepEqual(
    constantClashRows(names, 3998, table),
    [
      { row: 0, name: "High_Orc", constant: "JT_HIGH_ORC", id: 3998, clientId: 1213 },
      { row: 3, name: "high_orc", constant: "JT_HIGH_ORC", id: 4001, clientId: 1213 },
      { row: 4, name: "8w_soldier", constant: "JT_8W_SOLDIER", id: 4002, clientId: 105 },
    ],
    "every row; a constant at its own client id is no clash",
  );
  const taken = takenConstants(names, table);
  assert.equal(freeSpriteName("High_Orc", taken), "High_Orc_3", "HIGH_ORC_2 is the client's");
  taken.add("JT_HIGH_ORC_3");
  assert.equal(freeSpriteName("high_orc", taken), "high_orc_4");
  for (const [name, fault] of [
    ["Lava_Golem_2", null],
    ["my orc two", null],
    ["my_orc", "JT_MY_ORC is taken too; choose another name."],
    ["HIGH_ORC_2", "JT_HIGH_ORC_2 is taken too; choose another name."],
    ["ice-bat", '"ice-bat" is not a sprite name: letters, digits and "_" only.'],
    ["", '"" is not a sprite name: letters, digits and "_" only.'],
  ])
    assert.equal(newSpriteNameFault(name, taken), fault, name);
  assert.equal(
    constantClashText({ constant: "JT_HIGH_ORC", id: 3900, clientId: 1213 }),
    "JT_HIGH_ORC is already the client's sprite 1213; this list would write it as 3900.",
  );
});

test("AegisNames a loaded database or another list holds, without letter case, asked in one question", () => {
  const holders = [
    ...catalogueAegisHolders([
      file("item_db_equip.yml", [
        [1201, "Knife"],
        [1202, "Knife_"],
        [2211, "Gemmed_Sallet"],
        [2212, "Red_Bandana"],
        [2213, "Cap"],
      ]),
      file("item_db_equip.yml", [[1201, "Knife"]]),
    ]),
    aegisListHolder("the Add Etc list's", ["Blue_Gem", ""]),
  ];
  const names = ["knife", "Gemmed_Sallet", "New_Hat", "Red_Bandana", "Cap", "Knife", "Blue_Gem"];
  const clashes = findAegisClashes(names, holders);
  assert.deepEqual(clashes, [
    { owner: "item_db_equip.yml's", names: ["Knife", "Gemmed_Sallet", "Red_Bandana", "Cap"] },
    { owner: "the Add Etc list's", names: ["Blue_Gem"] },
  ]);
  assert.equal(
    aegisQuestion(clashes),
    "AegisNames Knife, Gemmed_Sallet, Red_Bandana and 1 more are already item_db_equip.yml's items. " +
      "AegisName Blue_Gem is already the Add Etc list's item. " +
      "rAthena skips an item whose AegisName it already has. Generate anyway?",
  );
  assert.equal(aegisQuestion(findAegisClashes(["New_Hat"], holders)), null);
});
