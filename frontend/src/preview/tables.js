// Name tables of the preview translator. The rows shared with the back end's translator are read
// from its data files; the preview's own rows live in the preview_*.tsv files beside them.
import { tsvRows } from "../core/tsv.js";
import bonusLabelsText from "../../../src/commands/describe/data/bonus_stat_labels.tsv";
import bonusNamesText from "../../../src/commands/describe/data/bonus_names.tsv";
import percentText from "../../../src/commands/describe/data/percent_bonuses.tsv";
import racesText from "../../../src/commands/describe/data/races.tsv";
import elementsText from "../../../src/commands/describe/data/elements.tsv";
import elementColorsText from "../../../src/commands/describe/data/element_colors.tsv";
import sizesText from "../../../src/commands/describe/data/sizes.tsv";
import classesText from "../../../src/commands/describe/data/monster_classes.tsv";
import statsText from "../../../src/commands/describe/data/stats.tsv";
import jobClassesText from "../../../src/commands/describe/data/job_classes.tsv";
import skillsText from "../../../src/commands/describe/data/skill_names.tsv";
import itemsText from "../../../src/commands/describe/data/item_names.tsv";
import previewLabelsText from "../../../src/commands/describe/data/preview_bonus_labels.tsv";
import previewPercentText from "../../../src/commands/describe/data/preview_percent_bonuses.tsv";
import previewRacesText from "../../../src/commands/describe/data/preview_races.tsv";
import previewSizesText from "../../../src/commands/describe/data/preview_sizes.tsv";
import previewEffectsText from "../../../src/commands/describe/data/preview_status_effects.tsv";
import equipSlotsText from "../../../src/commands/describe/data/equip_slots.tsv";
import playerRacesText from "../../../src/commands/describe/data/player_races.tsv";
import readableTermsText from "../../../src/commands/describe/data/readable_terms.tsv";
import selfCastText from "../../../src/commands/describe/data/self_cast_skills.tsv";

// Column 0 onto column `column`; the first row of a key wins, later tables override earlier ones.
function nameMap(texts, column = 1) {
  const map = new Map();
  for (const text of texts) {
    const own = new Map();
    for (const row of tsvRows(text)) if (!own.has(row[0])) own.set(row[0], row[column] ?? "");
    for (const [key, name] of own) map.set(key, name);
  }
  return map;
}

export const bonusLabels = nameMap([bonusLabelsText, previewLabelsText]);
// rAthena reads script names in any case: a name is spelt as the back end's name list (in its
// lookup order) or the label table has it; other names stay as written.
const knownNames = [...tsvRows(bonusNamesText).map(([name]) => name), ...bonusLabels.keys()];
const knownName = new Set(knownNames);
const labelsByLower = new Map();
for (const name of knownNames) {
  const lower = name.toLowerCase();
  if (!labelsByLower.has(lower)) labelsByLower.set(lower, name);
}

export function canonicalBonusName(name) {
  return knownName.has(name) ? name : (labelsByLower.get(name.toLowerCase()) ?? name);
}

// Exact first, then ignoring case.
export function bonusLabel(name) {
  if (bonusLabels.has(name)) return bonusLabels.get(name);
  const canonical = labelsByLower.get(name.toLowerCase());
  return canonical === undefined ? undefined : bonusLabels.get(canonical);
}

const percentBonuses = new Set(
  [...tsvRows(percentText), ...tsvRows(previewPercentText)].map((row) => row[0]),
);
export const isPercentBonus = (name) => percentBonuses.has(name);

export const races = nameMap([racesText, previewRacesText]);
export const elements = nameMap([elementsText]);
export const sizes = nameMap([sizesText, previewSizesText]);
export const monsterClasses = nameMap([classesText]);
const elementColors = nameMap([elementColorsText]);
const stats = nameMap([statsText]);
export const jobClasses = tsvRows(jobClassesText);
const skills = nameMap([skillsText]);
const items = new Map(tsvRows(itemsText).map((row) => [Number(row[0]), row[1]]));
const statusEffects = nameMap([previewEffectsText]);
const criticalRaces = new Map(
  tsvRows(previewRacesText)
    .filter((r) => r[2])
    .map((r) => [r[0], r[2]]),
);
// Player races have no monster race name; their bonuses are said as bonuses against players.
const playerRaces = nameMap([playerRacesText]);
export const equipSlots = nameMap([equipSlotsText]);
// Script words a reader is given in their place ("getenchantgrade()" -> "Enchant Grade").
export const readableTerms = tsvRows(readableTermsText);

export const playerRaceName = (race) => playerRaces.get(race);
export const raceName = (race) => races.get(race);
export const elementName = (element) => elements.get(element) ?? element;
// rAthena reads constants in any case: "Size_ALL" is Size_All.
const sizesByLower = new Map([...sizes].map(([key, name]) => [key.toLowerCase(), name]));
export const sizeName = (size) => sizes.get(size) ?? sizesByLower.get(size.toLowerCase()) ?? size;
export const className = (monsterClass) => monsterClasses.get(monsterClass) ?? monsterClass;
export const statName = (parameter) => stats.get(parameter) ?? parameter;

export function coloredElementName(name) {
  const color = elementColors.get(name);
  return color === undefined ? name : `^${color}${name}^000000`;
}

export function statusEffectName(effect) {
  if (statusEffects.has(effect)) return statusEffects.get(effect);
  return effect.replace("Eff_", "").replaceAll("_", " ");
}

export const colorStatusEffect = (name) => `^CC5500${name}^000000`;

export function criticalRaceName(race) {
  if (criticalRaces.has(race)) return criticalRaces.get(race);
  const name = races.get(race);
  if (name) return name;
  const short = race
    .replace(/^RC_Player_?/, "")
    .replace(/^RC_/, "")
    .replaceAll("_", " ");
  return short === "" ? race : short;
}

function unquotePair(text) {
  const t = text.trim();
  return t.length >= 2 && t.startsWith('"') && t.endsWith('"') ? t.slice(1, -1) : t;
}

export function skillNamePreview(skill) {
  const key = unquotePair(skill);
  return skills.get(key) ?? key;
}

// A leading and a trailing double quote each removed on its own.
export function skillNameLoose(skill) {
  const key = skill.trim().replace(/^"/, "").replace(/"$/, "");
  return skills.get(key) ?? key;
}

export const hasSkill = (key) => skills.has(key);

const selfCast = new Set(tsvRows(selfCastText).map(([key]) => key));
// Whether an auto-spell without a target flag casts the skill on the wearer (a self or support
// skill) rather than on the enemy; undefined for a skill outside the table.
export function castsOnWearer(skill) {
  const key = unquotePair(skill);
  return skills.has(key) ? selfCast.has(key) : undefined;
}

export function itemName(id) {
  return items.get(id) ?? `Item #${id}`;
}
