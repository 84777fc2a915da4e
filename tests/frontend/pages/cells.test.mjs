// Cell rules of the four item pages: what a committed edit stores, the number readings behind
// the clamps and the sell price, the weapon page's rules, and what the generators are sent.
import assert from "node:assert/strict";
import test from "node:test";

import { applyHeadgearCell } from "../../../frontend/src/pages/headgear/cells.js";
import {
  applyGarmentCell,
  garmentFromGrf,
  garmentRecord,
} from "../../../frontend/src/pages/garment/cells.js";
import {
  applyEtcCell,
  etcItemFlags,
  flagFault,
  joinTicked,
  namesButtonText,
  sellFromBuy,
  splitNames,
  tradeRestrictions,
} from "../../../frontend/src/pages/etc/cells.js";
import {
  initialJobs,
  jobsText,
  optionsFromDialog,
  resetWeaponRow,
  weaponStatus,
} from "../../../frontend/src/pages/weapon/rules.js";
import {
  subtypeForWeaponType,
  weaponTypeForSubtype,
  weaponSubtypeLabels,
} from "../../../frontend/src/item-editor/weapon-tables.js";
import {
  descriptionsObject,
  importSuccessText,
  splitDuplicates,
} from "../../../frontend/src/item-editor/item-actions.js";

test("headgear cells: clamps written back, names rewritten, the picture dropped with a new sprite", () => {
  const cases = [
    ["slot", "7", { slot: "4" }, "4"],
    ["slot", "-1", { slot: "0" }, "0"],
    ["slot", "x3", { slot: "0" }, "0"],
    ["slot", " 2 items", { slot: "2" }, "2"],
    ["armor", "0", { armor_level: "1" }, "1"],
    ["armor", "abc", { armor_level: "1" }, "1"],
    ["armor", "9", { armor_level: "4" }, "4"],
    ["refine", "5", { refineable: "1" }, "1"],
    ["position", " UM ", { position: "UM" }, "UM"],
    ["display", "HAT_OF_SUN", { display_name: "Hat Of Sun" }, undefined],
    ["display", "Hat_of_sun", { display_name: "Hat_of_sun" }, undefined],
  ];
  for (const [column, typed, changed, shown] of cases) {
    const row = { sprite_name: "s", display_name: "d", image_path: "/p.bmp" };
    const outcome = applyHeadgearCell(row, column, typed);
    assert.deepEqual(
      row,
      { sprite_name: "s", display_name: "d", image_path: "/p.bmp", ...changed },
      `${column} ${typed}`,
    );
    assert.equal(outcome.shown, shown, `${column} ${typed}`);
  }
  const shouting = { sprite_name: "s", display_name: "d", image_path: "/p.bmp" };
  assert.deepEqual(applyHeadgearCell(shouting, "sprite", "ANGEL_WING "), { rerender: true });
  assert.deepEqual(shouting, { sprite_name: "ANGEL_WING", display_name: "Angel Wing" });
  const mixed = { sprite_name: "s", display_name: "d", image_path: "/p.bmp" };
  applyHeadgearCell(mixed, "sprite", "Angel_Wing");
  assert.deepEqual(mixed, { sprite_name: "Angel_Wing", display_name: "d" });
});

test("headgear cells say when they change a number or hold what Generate refuses", () => {
  const cases = [
    ["slot", "9", "4", "Slot 9 is outside 0-4: set to 4."],
    ["slot", "3", "3", undefined],
    ["slot", " 2 items", "2", undefined],
    ["slot", "x3", "0", 'Slot "x3" is not a number: set to 0.'],
    ["slot", "", "0", undefined],
    ["armor", "2", "2", undefined],
    ["armor", "3", "3", "Armor 3: Generate refuses levels above 2, the highest rAthena knows."],
    ["armor", "9", "4", "Armor 9 is outside 1-4: set to 4."],
    ["position", "mu", "UM", undefined],
    ["position", "LU", "UL", undefined],
    ["position", " lmu ", "UML", undefined],
    ["position", "m", "M", undefined],
    [
      "position",
      "UX",
      "UX",
      'Position "UX": use only the letters U, M and L (upper, middle, lower headgear).',
    ],
    ["position", "", "", 'Position "": use only the letters U, M and L (upper, middle, lower headgear).'],
  ];
  const fields = { slot: "slot", armor: "armor_level", position: "position" };
  for (const [column, typed, stored, warning] of cases) {
    const row = {};
    const outcome = applyHeadgearCell(row, column, typed);
    assert.equal(row[fields[column]], stored, `${column} ${typed}`);
    assert.equal(outcome.warning, warning, `${column} ${typed}`);
  }
});

test("garment cells: a new sprite name always rewrites the display name", () => {
  const row = { sprite_name: "s", display_name: "d", image_path: "/p", slot: "0", refineable: "0" };
  assert.deepEqual(applyGarmentCell(row, "sprite", "Angel_Wing"), { rerender: false });
  assert.deepEqual(applyGarmentCell(row, "slot", "-2"), {
    rerender: false,
    shown: "0",
    warning: "Slot -2 is outside 0-4: set to 0.",
  });
  assert.deepEqual(applyGarmentCell(row, "refine", "3"), {
    rerender: false,
    shown: "1",
    warning: "Refine 3 is outside 0-1: set to 1.",
  });
  applyGarmentCell(row, "weight", " 12 ");
  assert.deepEqual(row, {
    sprite_name: "Angel_Wing",
    display_name: "Angel Wing",
    slot: "0",
    refineable: "1",
    weight: "12",
  });
});

test("etc cells: a buy price sets the sell price to half, rounded down", () => {
  const cases = [
    ["15", "7"],
    ["5", "2"],
    ["1", "0"],
    ["abc", "0"],
    ["", "0"],
    ["30z", "15"],
    ["-15", "-8"],
  ];
  for (const [buy, sell] of cases) {
    assert.equal(sellFromBuy(buy), sell, buy);
    const row = { buy: "0", sell: "99" };
    assert.deepEqual(applyEtcCell(row, "buy", buy), { rerender: true });
    assert.deepEqual(row, { buy, sell }, buy);
  }
  const row = { sell: "1" };
  applyEtcCell(row, "sell", " 3 ");
  assert.equal(row.sell, "3");
});

test("etc flag texts: counts, and each flag written once", () => {
  assert.equal(namesButtonText(""), "Click here");
  assert.equal(namesButtonText("  "), "Click here");
  assert.equal(namesButtonText("NoConsume,MyFlag"), "2 selected");
  assert.equal(namesButtonText("NoConsume,,"), "1 selected");
  assert.deepEqual(splitNames(" a , ,b "), ["a", "b"]);
  assert.equal(joinTicked(["NoConsume", "Mine", "Mine", "NoConsume"]), "NoConsume,Mine");
  assert.equal(joinTicked([]), "");
});

// The names come from the generator's own table (etc_names.tsv): only keys that take true.
test("etc flags the dialog offers and refuses, as the generator checks them", () => {
  assert.deepEqual(etcItemFlags, [
    "BuyingStore",
    "DeadBranch",
    "Container",
    "UniqueId",
    "BindOnEquip",
    "DropAnnounce",
    "NoConsume",
  ]);
  assert.deepEqual(tradeRestrictions, [
    "NoDrop",
    "NoTrade",
    "NoSell",
    "NoCart",
    "NoStorage",
    "NoGuildStorage",
    "NoMail",
    "NoAuction",
  ]);
  for (const [name, fault] of [
    ["NoConsume", null],
    [
      "NoAuction",
      '"NoAuction" is a trade restriction, not an item flag: choose it under Trade Restrictions.',
    ],
    [
      "TradePartner",
      '"TradePartner" is a trade restriction, not an item flag: choose it under Trade Restrictions.',
    ],
    ["DropEffect", '"DropEffect" takes an effect name in rAthena, not true: leave it out of the flags.'],
    [
      "Sparkly",
      '"Sparkly" is not an item flag rAthena knows (BuyingStore, DeadBranch, Container, UniqueId, BindOnEquip, DropAnnounce, NoConsume).',
    ],
    [
      "noconsume",
      '"noconsume" is not an item flag rAthena knows (BuyingStore, DeadBranch, Container, UniqueId, BindOnEquip, DropAnnounce, NoConsume).',
    ],
  ])
    assert.equal(flagFault(name), fault, name);
});

test("weapon status, jobs and dialog fallbacks", () => {
  const sets = (jobs, options, reset) => ({
    jobsVisited: new Set(jobs),
    optionsVisited: new Set(options),
    resetRows: new Set(reset),
  });
  assert.deepEqual(weaponStatus("a", sets([], [], [])), { text: "—", className: "" });
  assert.deepEqual(weaponStatus("a", sets(["a"], [], [])), { text: "In-Progress", className: "" });
  assert.deepEqual(weaponStatus("a", sets(["a"], ["a"], [])), {
    text: "Complete",
    className: "status-complete",
  });
  assert.deepEqual(weaponStatus("a", sets(["a"], ["a"], ["a"])), {
    text: "Value Reset",
    className: "status-reset",
  });

  assert.deepEqual([...initialJobs("")], ["All"]);
  assert.deepEqual([...initialJobs(" All ")], ["All"]);
  assert.deepEqual([...initialJobs("Knight, Priest,Nobody")], ["Knight", "Priest"]);
  assert.equal(jobsText([]), "All");
  assert.equal(jobsText(["Knight", "All"]), "All");
  assert.equal(jobsText(["Wizard", "Acolyte"]), "Acolyte,Wizard");

  assert.deepEqual(
    optionsFromDialog({
      type: "",
      subtype: " ",
      location: "",
      level: "",
      refine: "",
      costume: false,
      slot: " 1 ",
      attack: "x",
      range: "",
      weight: "2",
    }),
    {
      weapon_type: "WEAPONTYPE_SWORD",
      weapon_subtype: "1hSword",
      weapon_location: "Right_Hand",
      weapon_level: "1",
      refineable: "0",
      costume_weapon: false,
      slot: "1",
      attack: "x",
      range: "",
      weight: "2",
    },
  );
  assert.equal(subtypeForWeaponType.WEAPONTYPE_TWOHANDMACE, "Mace");
  assert.equal(weaponTypeForSubtype.Mace, "WEAPONTYPE_MACE");
  assert.equal(subtypeForWeaponType.WPCLASS_LAST, "2hStaff");
  assert.equal(weaponTypeForSubtype["2hStaff"], "WPCLASS_TWOHANDROD");
  assert.equal(Object.keys(weaponSubtypeLabels).length, 7);

  const row = {
    sprite_name: "DRAGON_AXE",
    display_name: "x",
    jobs: "Knight",
    costume_weapon: true,
    image_path: "/d.bmp",
  };
  assert.equal(resetWeaponRow(row), row, "reset keeps the row object");
  assert.equal(row.display_name, "Dragon Axe");
  assert.equal(row.costume_weapon, false);
  assert.equal(row.jobs, "");
  assert.equal(row.image_path, "/d.bmp");
});

test("imports skip sprite names already listed, without letter case", () => {
  const { added, duplicates } = splitDuplicates(
    [{ sprite_name: "Hat" }],
    [{ sprite_name: "hat" }, { sprite_name: "Cap" }, { sprite_name: "CAP" }, { sprite_name: "Wig" }],
  );
  assert.deepEqual(
    added.map((row) => row.sprite_name),
    ["Cap", "Wig"],
  );
  assert.deepEqual(duplicates, ["hat", "CAP"]);
  assert.equal(importSuccessText(1, "item", []), "Import complete. Added 1 item.");
  assert.equal(
    importSuccessText(2, "garment", ["a"]),
    "Import complete. Added 2 garments. Duplicate skipped: a",
  );
  assert.equal(
    importSuccessText(0, "weapon", ["a", "b"]),
    "Import complete. Added 0 weapons. Duplicates skipped: a, b",
  );
});

test("the generators get descriptions by decimal id and garment rows without the parsed sprites", () => {
  const map = new Map([
    [40070, { description: "c", script: "", combos: "" }],
    [40068, { description: "a", script: "s", combos: "" }],
  ]);
  assert.deepEqual(descriptionsObject(map), {
    40068: { description: "a", script: "s", combos: "" },
    40070: { description: "c", script: "", combos: "" },
  });
  const row = {
    sprite_name: "r",
    display_name: "R",
    slot: "0",
    defense: "0",
    weight: "0",
    refineable: "0",
    costume_garment: false,
    spr_data: "AA==",
    act_data: "AQ==",
    spr_name: "r.spr",
    act_name: "r.act",
    spr_path: "/x/r.spr",
    robe_root: "/",
    spr: { frames: [] },
    act: { actions: [] },
  };
  const sent = garmentRecord(row);
  assert.equal("spr" in sent, false);
  assert.equal("act" in sent, false);
  assert.equal(sent.spr_data, "AA==");
  assert.equal(sent.act_data, "AQ==");
  assert.equal(sent.robe_root, "/");
  assert.equal(Object.keys(sent).length, 13);
  const fromGrf = garmentFromGrf(
    {
      name: "Angel_Wing",
      spr: {},
      act: {},
      spr_data: "AA==",
      act_data: "AQ==",
      spr_name: "a.spr",
      act_name: "a.act",
      pair: {},
    },
    true,
  );
  assert.deepEqual(garmentRecord(fromGrf), {
    sprite_name: "Angel_Wing",
    display_name: "Angel Wing",
    slot: "0",
    defense: "0",
    weight: "0",
    refineable: "0",
    costume_garment: true,
    spr_data: "AA==",
    spr_name: "a.spr",
    act_data: "AQ==",
    act_name: "a.act",
  });
});
