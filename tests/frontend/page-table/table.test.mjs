// The page table: what each page declares once gives the tables other modules keep by page (the
// description editors' element ids, the close question's lists, the id questions' holders), and
// the column rules the list pages commit and clamp with.
import assert from "node:assert/strict";
import test from "node:test";

import { PAGE_TABLE } from "../../../frontend/src/page-table/table.js";
import { EDITOR_CONFIG, kindState } from "../../../frontend/src/item-editor/kinds.js";
import { UNSAVED_LISTS } from "../../../frontend/src/core/unsaved.js";
import { aegisHolders, itemIdHolders, spriteIdHolders } from "../../../frontend/src/core/id-questions.js";
import { AppState } from "../../../frontend/src/core/state.js";
import {
  AS_TYPED,
  clampRow,
  commitCell,
  inputColumn,
  REFINE,
  SLOT,
} from "../../../frontend/src/core/columns.js";

test("a page is named by one key, and its prefix is its own", () => {
  const keys = PAGE_TABLE.map((page) => page.key);
  assert.equal(new Set(keys).size, PAGE_TABLE.length);
  const prefixes = PAGE_TABLE.filter((page) => page.prefix !== undefined).map((page) => page.prefix);
  assert.deepEqual(prefixes, ["", "weapon", "garment", "etc", "mob", "npc"]);
});

test("each item page's prefix gives its description editor's element ids", () => {
  // kind -> [desc, script, combos, comboStatus, bonus, card, cancel, ok, costume toggle, has-script box]
  const cases = {
    headgear: [
      "modalDesc",
      "modalScript",
      "modalCombos",
      "combosDbStatus",
      "modalBonusPreview",
      "modalDescPreview",
      "modalCancel",
      "modalOk",
      null,
      null,
    ],
    weapon: [
      "modalWeaponDesc",
      "modalWeaponScript",
      "modalWeaponCombos",
      "combosDbStatusWeapon",
      "modalWeaponBonusPreview",
      "modalWeaponDescPreview",
      "modalWeaponDescCancel",
      "modalWeaponDescOk",
      "modalWeaponDescCostume",
      null,
    ],
    garment: [
      "modalGarmentDesc",
      "modalGarmentScript",
      "modalGarmentCombos",
      "combosDbStatusGarment",
      "modalGarmentBonusPreview",
      "modalGarmentDescPreview",
      "modalGarmentDescCancel",
      "modalGarmentDescOk",
      "modalGarmentDescCostume",
      null,
    ],
    etc: [
      "modalEtcDesc",
      "modalEtcScript",
      "modalEtcCombos",
      "combosDbStatusEtc",
      "modalEtcBonusPreview",
      "modalEtcDescPreview",
      "modalEtcDescCancel",
      "modalEtcDescOk",
      null,
      { id: "modalEtcHasScript", wrap: "modalEtcScriptWrap" },
    ],
  };
  assert.deepEqual(Object.keys(EDITOR_CONFIG), Object.keys(cases));
  for (const [kind, want] of Object.entries(cases)) {
    const c = EDITOR_CONFIG[kind];
    assert.deepEqual(
      [
        c.desc,
        c.script,
        c.combos,
        c.comboStatus,
        c.bonus,
        c.card,
        c.cancel,
        c.ok,
        c.toggle?.id ?? null,
        c.hasScript ?? null,
      ],
      want,
      kind,
    );
  }
  assert.deepEqual(EDITOR_CONFIG.weapon.toggle, {
    label: "Costume Weapon",
    field: "costume_weapon",
    id: "modalWeaponDescCostume",
  });
  assert.equal(EDITOR_CONFIG.garment.scriptPlaceholder, "Ex: bonus bVit,1;");
  assert.deepEqual(
    Object.values(EDITOR_CONFIG).map((c) => [c.title, c.rerender]),
    [
      ["Item Description", false],
      ["Weapon Description", true],
      ["Garment Description", true],
      ["Etc Item Description", true],
    ],
  );
});

test("each item kind reads its own rows, start and costume switch", () => {
  const saved = { ...AppState };
  Object.assign(AppState, {
    garmentRows: [{ sprite_name: "robe" }],
    garmentItemIdStart: 25000,
    costumeGarment: true,
    weaponItemIdStart: 13000,
  });
  try {
    assert.deepEqual(kindState("garment").rows(), [{ sprite_name: "robe" }]);
    assert.equal(kindState("garment").itemIdStart(), 25000);
    assert.equal(kindState("garment").pageCostume(), true);
    assert.equal(kindState("weapon").itemIdStart(), 13000);
    assert.equal(kindState("weapon").pageCostume(), false);
  } finally {
    for (const key of Object.keys(AppState)) if (!(key in saved)) delete AppState[key];
    Object.assign(AppState, saved);
  }
});

test("each generated list gives the close question its fields, command and noun", () => {
  assert.deepEqual(UNSAVED_LISTS, [
    {
      fields: ["headgearRows", "headgearDescriptions"],
      command: "generate_all",
      noun: ["headgear", "headgears"],
    },
    {
      fields: ["weaponRows", "weaponDescriptions"],
      command: "generate_weapons",
      noun: ["weapon", "weapons"],
    },
    {
      fields: ["garmentRows", "garmentDescriptions"],
      command: "generate_garments",
      noun: ["garment", "garments"],
    },
    { fields: ["etcRows", "etcDescriptions"], command: "generate_etc", noun: ["etc item", "etc items"] },
    { fields: ["packageEntries"], command: "generate_package", noun: ["package", "packages"] },
    { fields: ["mobRows"], command: "generate_mob", noun: ["mob", "mobs"] },
    { fields: ["npcRows"], command: "generate_npc", noun: ["NPC", "NPCs"] },
    { fields: ["shops"], command: "generate_shop_npc", noun: ["shop", "shops"] },
  ]);
});

test("the id questions hold every other list's ids and names", () => {
  const state = {
    headgearItemIdStart: 40068,
    headgearRows: [{ sprite_name: "Hat" }],
    weaponItemIdStart: 13000,
    weaponRows: [{ sprite_name: "Axe" }, { sprite_name: "" }],
    garmentItemIdStart: 25000,
    garmentRows: [],
    etcItemIdStart: 30000,
    etcRows: [{ sprite_name: "Gem" }],
    packageEntries: [{ item_id: "101060", aegis_name: "Box" }, { item_id: 101061 }],
    mobIdStart: 4000,
    mobRows: [{ sprite_name: "poring" }],
    npcIdStart: 10000,
    npcRows: [{ sprite_name: "guard" }],
  };
  const shown = (holders) => holders.map(({ owner, names }) => [owner, [...names]]);
  assert.deepEqual(shown(itemIdHolders("costume-weapon", state)), [
    ["the Add Headgears list's", [[40068, "Hat"]]],
    ["the Add Garment list's", []],
    ["the Add Etc list's", [[30000, "Gem"]]],
    [
      "the Add Item Package list's",
      [
        [101060, "Box"],
        [101061, "(no name)"],
      ],
    ],
  ]);
  assert.deepEqual(
    itemIdHolders("item-package", state).map((holder) => holder.owner),
    ["the Add Headgears list's", "the Add Weapon list's", "the Add Garment list's", "the Add Etc list's"],
  );
  assert.deepEqual(shown(aegisHolders("headgears", state)), [
    ["the Add Weapon list's", [["axe", "Axe"]]],
    ["the Add Garment list's", []],
    ["the Add Etc list's", [["gem", "Gem"]]],
    ["the Add Item Package list's", [["box", "Box"]]],
  ]);
  const [client, ...lists] = spriteIdHolders("add-mob", state);
  assert.equal(client.owner, "the client's sprites");
  assert.deepEqual(shown(lists), [["the Add NPC list's", [[10000, "guard"]]]]);
  assert.deepEqual(shown(spriteIdHolders("add-npc", state).slice(1)), [
    ["the Add Mob list's", [[4000, "poring"]]],
  ]);
});

test("a column's rule stores a committed text and clamps the row", () => {
  const columns = [
    inputColumn("name", "name", "Name"),
    inputColumn("slot", "slot", "Slot", { rule: SLOT }),
    inputColumn("refine", "refineable", "Refine", { rule: REFINE }),
    { input: "raw", field: "raw", rule: AS_TYPED },
    { input: "shown", head: "Shown" },
  ];
  // [column, typed] -> [row after, outcome]
  const cases = [
    ["name", "  Hat ", { name: "Hat" }, { rerender: false }],
    ["raw", "  Hat ", { raw: "  Hat " }, { rerender: false }],
    [
      "slot",
      "5",
      { slot: "4" },
      { rerender: false, shown: "4", warning: "Slot 5 is outside 0-4: set to 4." },
    ],
    ["slot", "2", { slot: "2" }, { rerender: false, shown: "2" }],
    [
      "refine",
      "yes",
      { refineable: "0" },
      { rerender: false, shown: "0", warning: 'Refine "yes" is not a number: set to 0.' },
    ],
    ["shown", "x", {}, { rerender: false }],
    ["missing", "x", {}, { rerender: false }],
  ];
  for (const [key, typed, after, outcome] of cases) {
    const row = {};
    assert.deepEqual(commitCell(columns, row, key, typed), outcome, `${key} ${typed}`);
    assert.deepEqual(row, after, `${key} ${typed}`);
  }
  assert.deepEqual(clampRow(columns, { name: " x ", slot: "9", refineable: "" }), {
    name: " x ",
    slot: "4",
    refineable: "0",
  });
  assert.deepEqual(SLOT.check("-1"), { value: "0", warning: "Slot -1 is outside 0-4: set to 0." });
});
