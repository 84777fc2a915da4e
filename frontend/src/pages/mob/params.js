// The parameters of generate_mob and generate_npc from the page rows, and the checks made
// before anything is sent: numbers the back end cannot take, and ids stock servers drop.
import { MOB_FIELDS, SIGNED_KEYS } from "./fields.js";
import { INT32_MAX, INT32_MIN, readLeadingNumber, UINT32_MAX } from "./numbers.js";
import { idSpans } from "../../core/id-clash.js";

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
const FIELD_BY_KEY = new Map(MOB_FIELDS.map((field) => [field.key, field]));

// Stock rAthena drops monsters outside these ids ("Invalid monster ID") and custom NPC
// sprites outside 10001-19999; servers with raised limits take them.
export const MOB_ID_RANGES = [
  [1001, 3998],
  [20021, 31998],
];
export const NPC_ID_RANGES = [[10001, 19999]];

function inRanges(id, ranges) {
  return ranges.some(([low, high]) => id >= low && id <= high);
}

export function rangesText(ranges) {
  return ranges.map(([low, high]) => `${low}-${high}`).join(" and ");
}

// The ids of a list that lie outside the ranges, as "first-last" spans for the question.
export function idsOutside(start, count, ranges) {
  const outside = [];
  for (let i = 0; i < count; i++) if (!inRanges(start + i, ranges)) outside.push(start + i);
  return outside;
}

export function idRangeQuestion(kind, outside, ranges) {
  const subject = kind === "mob" ? "Monster" : "NPC";
  const rule =
    kind === "mob"
      ? `stock rAthena only loads monster ids ${rangesText(ranges)} and drops the others as "Invalid monster ID"`
      : `stock rAthena only accepts custom NPC sprite ids ${rangesText(ranges)}`;
  const ids = outside.length === 1 ? `id ${outside[0]} lies` : `ids ${idSpans(outside)} lie`;
  return `${subject} ${ids} outside the range: ${rule}. Generate anyway? (Servers with raised limits can take them.)`;
}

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

// The id start must be sendable as an unsigned 32-bit number, and so must the last id.
function idStartError(label, start, count) {
  if (start < 0 || start + Math.max(count - 1, 0) > UINT32_MAX)
    return `${label} ${start} must give ids from 0 to ${UINT32_MAX}.`;
  return null;
}

// { params } for generate_mob, or { error } naming the first field the back end would refuse.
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
      if (member.error) return { error: member.error };
      mob[key] = member.value;
    }
    for (const key of MOB_CHOICE_KEYS) mob[key] = row[key] ? row[key] : FIELD_BY_KEY.get(key).fallback;
    for (const key of MOB_TAIL_KEYS) {
      const member = numberMember(row[key], FIELD_BY_KEY.get(key), position, false);
      if (member.error) return { error: member.error };
      mob[key] = member.value;
    }
    mobs.push(mob);
  }
  return { params: { mob_id_start: mobIdStart, mobs, append: mobAppend } };
}

export function buildNpcParams({ npcRows, npcIdStart, npcAppend }) {
  const startError = idStartError("NPC ID Start", npcIdStart, npcRows.length);
  if (startError) return { error: startError };
  // An empty sprite would write the bare constant "JT_" into every NPC file.
  const blank = npcRows.findIndex((row) => String(row.sprite_name ?? "").trim() === "");
  if (blank >= 0) return { error: `NPC ${blank + 1}: the sprite name is empty.` };
  const npcs = npcRows.map((row, position) => ({
    sprite_name: row.sprite_name ?? "",
    npc_name: row.npc_name ? row.npc_name : (row.sprite_name ?? ""),
    npc_id: npcIdStart + position,
  }));
  return { params: { npc_id_start: npcIdStart, npcs, append: npcAppend } };
}
