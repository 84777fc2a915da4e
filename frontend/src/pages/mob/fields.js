// The monster's stat and property fields, declared once: the two dialogs, the built-in
// defaults and the values sent to generate_mob all come from this table.

// [group, label, key, built-in text, hint, min, fallback]; a choice has its options instead
// of a hint and a min. The fallback is what is sent when the text gives no number or 0 (a
// choice: when the text is empty).
const ROWS = [
  ["Core", "Level", "level", "1", 1, 1, 1],
  ["Core", "HP", "hp", "50", 1000000, 1, 1000000],
  ["Core", "SP", "sp", "0", 0, 0, 0],
  ["Core", "Base EXP", "base_exp", "2", 0, 0, 0],
  ["Core", "Job EXP", "job_exp", "1", 0, 0, 0],
  ["Core", "MVP EXP", "mvp_exp", "0", 0, 0, 0],
  ["Combat", "ATK Min", "atk_min", "7", 10, 0, 10],
  ["Combat", "ATK Max", "atk_max", "10", 15, 0, 15],
  ["Combat", "DEF", "def", "0", 0, 0, 0],
  ["Combat", "M.DEF", "mdef", "5", 0, 0, 0],
  ["Combat", "Resistance", "resistance", "0", 0, null, 0],
  ["Combat", "M.Resist", "magic_resistance", "0", 0, null, 0],
  ["Combat", "Atk Range", "attack_range", "1", 1, 1, 1],
  ["Combat", "Skill Rng", "skill_range", "10", 10, 1, 10],
  ["Combat", "Chase Rng", "chase_range", "12", 12, 1, 12],
  ["Attributes", "STR", "str", "0", 0, 0, 0],
  ["Attributes", "AGI", "agi", "0", 0, 0, 0],
  ["Attributes", "VIT", "vit", "0", 0, 0, 0],
  ["Attributes", "INT", "int", "0", 0, 0, 0],
  ["Attributes", "DEX", "dex", "6", 0, 0, 0],
  ["Attributes", "LUK", "luk", "30", 0, 0, 0],
  ["Motion & Speed", "Walk Speed", "walk_speed", "400", 200, 20, 200],
  ["Motion & Speed", "Move Speed", "move_speed", "150", 150, 0, 150],
  ["Motion & Speed", "Atk Delay", "attack_delay", "1872", 1872, 0, 1872],
  ["Motion & Speed", "Atk Motion", "attack_motion", "672", 672, 0, 672],
  ["Motion & Speed", "Cli Atk Mot", "client_attack_motion", "288", 0, 0, 0],
  ["Motion & Speed", "Damage Motion", "damage_motion", "480", 480, 0, 480],
  ["Motion & Speed", "Damage Taken", "damage_taken", "100", 100, 0, 100],
  [
    "Properties",
    "Class",
    "mob_class",
    "Normal",
    ["Normal", "Boss", "Guardian", "Battlefield"],
    null,
    "Normal",
  ],
  ["Properties", "Size", "size", "Medium", ["Small", "Medium", "Large"], null, "Medium"],
  [
    "Properties",
    "Race",
    "race",
    "Plant",
    ["Formless", "Undead", "Brute", "Plant", "Insect", "Fish", "Demon", "Demihuman", "Angel", "Dragon"],
    null,
    "Demihuman",
  ],
  [
    "Properties",
    "Element",
    "element",
    "Water",
    ["Neutral", "Water", "Earth", "Fire", "Wind", "Poison", "Holy", "Dark", "Ghost", "Undead"],
    null,
    "Neutral",
  ],
  ["Properties", "Elem Level", "element_level", "1", 1, 1, 1],
  ["Properties", "AI", "ai", "02", 21, 0, 21],
];

// What a field says beside its input.
export const MOVE_SPEED_NOTE =
  "Not written to any file: rAthena reads no MoveSpeed. Walk Speed sets how fast the monster moves.";
const NOTES = { move_speed: MOVE_SPEED_NOTE };

export const MOB_FIELDS = ROWS.map(([group, label, key, builtin, hintOrOptions, min, fallback]) => {
  const options = Array.isArray(hintOrOptions) ? hintOrOptions : null;
  const note = NOTES[key] ?? null;
  return { group, label, key, builtin, options, hint: options ? null : hintOrOptions, min, fallback, note };
});

export const MOB_GROUPS = [...new Set(MOB_FIELDS.map((field) => field.group))];

export const builtinMobDefaults = Object.freeze(
  Object.fromEntries(MOB_FIELDS.map((f) => [f.key, f.builtin])),
);

// The only two fields the server takes negative.
export const SIGNED_KEYS = new Set(["resistance", "magic_resistance"]);
