// Number readings, mob defaults and the parameters the monster and NPC pages send.
import assert from "node:assert/strict";
import test from "node:test";

import { builtinMobDefaults, MOB_FIELDS } from "../../../frontend/src/pages/mob/fields.js";
import {
  MOB_DEFAULTS_KEY,
  readMobDefaults,
  writeMobDefaults,
} from "../../../frontend/src/pages/mob/defaults.js";
import { readIdStart, readLeadingNumber } from "../../../frontend/src/sprite-list/numbers.js";
import { buildMobParams, MOB_ID_RANGES, MOB_ROW_KEYS } from "../../../frontend/src/pages/mob/params.js";
import { buildNpcParams, NPC_ID_RANGES } from "../../../frontend/src/pages/npc/params.js";
import { idRangeQuestion, idsOutside } from "../../../frontend/src/sprite-list/id-ranges.js";
import { bulkAddStatus, stemOf } from "../../../frontend/src/sprite-list/rows.js";

test("number reading takes the leading whole number in base ten", () => {
  const cases = [
    ["12", 12],
    ["  7", 7],
    ["+5", 5],
    ["-3", -3],
    ["12.7", 12],
    ["1e3", 1],
    ["02", 2],
    ["3x", 3],
    ["", null],
    ["x3", null],
    ["-", null],
    [" + 4", null],
    [undefined, null],
    ["4294967296", 4294967296],
  ];
  for (const [text, expected] of cases) assert.equal(readLeadingNumber(text), expected, JSON.stringify(text));
});

test("an id start that gives no number or 0 takes the page default", () => {
  const cases = [
    ["", 4000],
    ["0", 4000],
    ["abc", 4000],
    ["4100", 4100],
    ["-5", -5],
    ["1001.9", 1001],
  ];
  for (const [text, expected] of cases) assert.equal(readIdStart(text, 4000), expected, text);
});

function storage(text, { failWrite = false } = {}) {
  const store = new Map(text === undefined ? [] : [[MOB_DEFAULTS_KEY, text]]);
  return {
    getItem: (key) => (store.has(key) ? store.get(key) : null),
    setItem: (key, value) => {
      if (failWrite) throw new Error("quota");
      store.set(key, value);
    },
    store,
  };
}

test("the 34 fields in dialog order, built-in texts as given", () => {
  assert.equal(MOB_FIELDS.length, 34);
  assert.deepEqual(Object.keys(builtinMobDefaults).slice(0, 3), ["level", "hp", "sp"]);
  assert.equal(builtinMobDefaults.ai, "02");
  assert.equal(builtinMobDefaults.race, "Plant");
  assert.equal(builtinMobDefaults.element, "Water");
  assert.equal(builtinMobDefaults.hp, "50");
});

test("stored defaults are laid over the built-in texts", () => {
  const cases = [
    ["absent", undefined, {}],
    ["not JSON", "{not json", {}],
    ["JSON that is no object", "[1,2]", {}],
    ["only hp", '{"hp":"777"}', { hp: "777" }],
    ["empty text kept", '{"sp":""}', { sp: "" }],
    ["unknown members ignored", '{"hp":"9","colour":"red"}', { hp: "9" }],
  ];
  for (const [name, text, changed] of cases) {
    assert.deepEqual(readMobDefaults(storage(text)), { ...builtinMobDefaults, ...changed }, name);
  }
  const throwing = {
    getItem: () => {
      throw new Error("denied");
    },
  };
  assert.deepEqual(readMobDefaults(throwing), { ...builtinMobDefaults });
  assert.notEqual(
    readMobDefaults(storage(undefined)),
    readMobDefaults(storage(undefined)),
    "a new object each time",
  );
});

test("saving the built-in defaults stores exactly the built-in column; a failing write is silent", () => {
  const s = storage(undefined);
  writeMobDefaults({ ...builtinMobDefaults }, s);
  assert.equal(s.store.get(MOB_DEFAULTS_KEY), JSON.stringify(builtinMobDefaults));
  assert.doesNotThrow(() => writeMobDefaults({ hp: "1" }, storage(undefined, { failWrite: true })));
});

const mobRow = (changes = {}) => ({
  sprite_name: "PORING_X",
  mob_name: "",
  ...builtinMobDefaults,
  ...changes,
});

test("monster parameters: ids from the start, fallbacks for no number or 0, member order", () => {
  const { params, error } = buildMobParams({
    mobRows: [
      mobRow(),
      mobRow({
        mob_name: "Named",
        level: "0",
        hp: "0",
        damage_taken: "0",
        ai: "0",
        sp: "",
        def: "",
        str: "",
        race: "",
      }),
    ],
    mobIdStart: 4000,
    mobAppend: true,
  });
  assert.equal(error, undefined);
  assert.equal(params.mob_id_start, 4000);
  assert.equal(params.append, true);
  const [first, second] = params.mobs;
  assert.deepEqual(Object.keys(first), MOB_ROW_KEYS);
  assert.equal(first.mob_name, "PORING_X", "an empty name sends the sprite name");
  assert.equal(first.ai, 2, 'the built-in "02" is sent as 2');
  assert.equal(first.race, "Plant");
  assert.equal(first.hp, 50);
  assert.deepEqual(
    [
      second.mob_id,
      second.mob_name,
      second.level,
      second.hp,
      second.damage_taken,
      second.ai,
      second.sp,
      second.def,
      second.str,
      second.race,
    ],
    [4001, "Named", 1, 1000000, 100, 21, 0, 0, 0, "Demihuman"],
  );
});

test("a row without a sprite and a name sends both empty", () => {
  const { params } = buildMobParams({
    mobRows: [mobRow({ sprite_name: "" })],
    mobIdStart: 1002,
    mobAppend: false,
  });
  assert.equal(params.mobs[0].sprite_name, "");
  assert.equal(params.mobs[0].mob_name, "");
});

test("numbers the back end cannot take are refused naming the row and the field", () => {
  const cases = [
    [{ hp: "-5" }, 'Mob 2: HP "-5" must be a whole number from 0 to 4294967295.'],
    [{ level: "4294967296" }, 'Mob 2: Level "4294967296" must be a whole number from 0 to 4294967295.'],
    [
      { resistance: "-2147483649" },
      'Mob 2: Resistance "-2147483649" must be a whole number from -2147483648 to 2147483647.',
    ],
    [{ ai: " -1" }, 'Mob 2: AI "-1" must be a whole number from 0 to 4294967295.'],
  ];
  for (const [changes, expected] of cases) {
    const result = buildMobParams({
      mobRows: [mobRow(), mobRow(changes)],
      mobIdStart: 4000,
      mobAppend: false,
    });
    assert.equal(result.error, expected);
    // The page leads to the refused field of that row.
    assert.deepEqual([result.row, result.field], [1, Object.keys(changes)[0]]);
  }
  const signed = buildMobParams({
    mobRows: [mobRow({ resistance: "-20", magic_resistance: "-1" })],
    mobIdStart: 4000,
    mobAppend: false,
  });
  assert.deepEqual([signed.params.mobs[0].resistance, signed.params.mobs[0].magic_resistance], [-20, -1]);
  assert.equal(
    buildMobParams({ mobRows: [mobRow()], mobIdStart: -3, mobAppend: false }).error,
    "Mob ID Start -3 must give ids from 0 to 4294967295.",
  );
  assert.equal(
    buildNpcParams({ npcRows: [{}, {}], npcIdStart: 4294967295, npcAppend: false }).error,
    "NPC ID Start 4294967295 must give ids from 0 to 4294967295.",
  );
});

test("NPC parameters: ids from the start, an empty name sends the sprite name unchanged", () => {
  const { params } = buildNpcParams({
    npcRows: [
      { sprite_name: "npc_guard_x", npc_name: "" },
      { sprite_name: "b", npc_name: "Bea", spr: {}, act: {} },
    ],
    npcIdStart: 10000,
    npcAppend: false,
  });
  assert.deepEqual(params, {
    npc_id_start: 10000,
    npcs: [
      { sprite_name: "npc_guard_x", npc_name: "npc_guard_x", npc_id: 10000 },
      { sprite_name: "b", npc_name: "Bea", npc_id: 10001 },
    ],
    append: false,
  });
  for (const sprite_name of [undefined, "", "  "]) {
    assert.equal(
      buildNpcParams({
        npcRows: [{ sprite_name: "a" }, { sprite_name }],
        npcIdStart: 10001,
        npcAppend: false,
      }).error,
      "NPC 2: the sprite name is empty.",
    );
  }
});

test("ids a stock server drops are found and named with the range", () => {
  assert.deepEqual(idsOutside(3997, 4, MOB_ID_RANGES), [3999, 4000]);
  assert.deepEqual(idsOutside(1001, 3, MOB_ID_RANGES), []);
  assert.deepEqual(idsOutside(20021, 2, MOB_ID_RANGES), []);
  assert.deepEqual(idsOutside(10000, 2, NPC_ID_RANGES), [10000]);
  assert.equal(
    idRangeQuestion("mob", [3999, 4000, 4001, 4005], MOB_ID_RANGES),
    'Monster ids 3999-4001, 4005 lie outside the range: stock rAthena only loads monster ids 1001-3998 and 20021-31998 and drops the others as "Invalid monster ID". Generate anyway? (Servers with raised limits can take them.)',
  );
  assert.equal(
    idRangeQuestion("npc", [10000], NPC_ID_RANGES),
    "NPC id 10000 lies outside the range: stock rAthena only accepts custom NPC sprite ids 10001-19999. Generate anyway? (Servers with raised limits can take them.)",
  );
});

test("sprite names and the bulk add status", () => {
  for (const [name, stem] of [
    ["Poring.act", "Poring"],
    ["a.b.act", "a.b"],
    ["High_Orc.ACT", "High_Orc"],
    ["plain", "plain"],
  ])
    assert.equal(stemOf(name), stem);
  assert.equal(bulkAddStatus(1, "mob", []), "Added 1 mob.");
  assert.equal(bulkAddStatus(0, "NPC", []), "Added 0 NPCs.");
  assert.equal(
    bulkAddStatus(2, "mob", [{ name: "bad.act", reason: 'Invalid SPR signature: "XX"' }]),
    'Added 2 mobs (1 skipped — bad.act: Invalid SPR signature: "XX").',
  );
  assert.equal(
    bulkAddStatus(0, "mob", [
      { name: "a.act", reason: "r1" },
      { name: "b.act", reason: "r2" },
    ]),
    "Added 0 mobs (2 skipped — a.act: r1; b.act: r2).",
  );
});
