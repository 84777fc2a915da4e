// The parameters of generate_mob from the page rows, and the numbers the back end cannot take,
// refused before anything is sent.
import { MOB_FIELDS, SIGNED_KEYS } from "./fields.js";
import { INT32_MAX, INT32_MIN, readLeadingNumber, UINT32_MAX } from "../../sprite-list/numbers.js";
import { idStartError } from "../../sprite-list/id-ranges.js";

// Members of a MobRow in the order the command record lists them.
const MOB_NUMBER_KEYS = [
  "level",
  "hp",
  "sp",
  "base_exp",
  "job_exp",
  "mvp_exp",
  "atk_min",
  "atk_max",
  "def",
  "mdef",
  "resistance",
  "magic_resistance",
  "str",
  "agi",
  "vit",
  "int",
  "dex",
  "luk",
  "attack_range",
  "skill_range",
  "chase_range",
  "move_speed",
  "attack_delay",
  "attack_motion",
  "client_attack_motion",
  "damage_motion",
  "damage_taken",
  "walk_speed",
];
const MOB_CHOICE_KEYS = ["mob_class", "size", "race", "element"];
const MOB_TAIL_KEYS = ["element_level", "ai"];
// Every member of a MobRow, in the record's order.
export const MOB_ROW_KEYS = [
  "sprite_name",
  "mob_name",
  "mob_id",
  ...MOB_NUMBER_KEYS,
  ...MOB_CHOICE_KEYS,
  ...MOB_TAIL_KEYS,
];
const FIELD_BY_KEY = new Map(MOB_FIELDS.map((field) => [field.key, field]));

// Stock rAthena drops monsters outside these ids ("Invalid monster ID"); servers with raised
// limits take them.
export const MOB_ID_RANGES = [
  [1001, 3998],
  [20021, 31998],
];

// A number member's value, or an error text naming the row and the field.
function numberMember(text, field, position, signed) {
  const value = readLeadingNumber(text);
  if (value === null || value === 0) return { value: field.fallback };
  const [low, high] = signed ? [INT32_MIN, INT32_MAX] : [0, UINT32_MAX];
  if (value < low || value > high) {
    return {
      error: `Mob ${position + 1}: ${field.label} "${String(text).trim()}" must be a whole number from ${low} to ${high}.`,
    };
  }
  return { value };
}

// { params } for generate_mob, or { error } naming the first field the back end would refuse, with
// its `row` (from 0) and `field` when it is a row's number.
export function buildMobParams({ mobRows, mobIdStart, mobAppend }) {
  const startError = idStartError("Mob ID Start", mobIdStart, mobRows.length);
  if (startError) return { error: startError };
  const mobs = [];
  for (let position = 0; position < mobRows.length; position++) {
    const row = mobRows[position];
    const mob = {
      sprite_name: row.sprite_name ?? "",
      mob_name: row.mob_name ? row.mob_name : (row.sprite_name ?? ""),
      mob_id: mobIdStart + position,
    };
    for (const key of MOB_NUMBER_KEYS) {
      const member = numberMember(row[key], FIELD_BY_KEY.get(key), position, SIGNED_KEYS.has(key));
      if (member.error) return { error: member.error, row: position, field: key };
      mob[key] = member.value;
    }
    for (const key of MOB_CHOICE_KEYS) mob[key] = row[key] ? row[key] : FIELD_BY_KEY.get(key).fallback;
    for (const key of MOB_TAIL_KEYS) {
      const member = numberMember(row[key], FIELD_BY_KEY.get(key), position, false);
      if (member.error) return { error: member.error, row: position, field: key };
      mob[key] = member.value;
    }
    mobs.push(mob);
  }
  return { params: { mob_id_start: mobIdStart, mobs, append: mobAppend } };
}
