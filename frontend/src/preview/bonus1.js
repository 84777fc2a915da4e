// Preview sentences of one-argument bonuses: "bonus NAME,VALUE" and "bonus NAME".
import { bonusPhrase } from "./templates.js";
import { readableExpression } from "./readable.js";
import {
  bonusLabel,
  canonicalBonusName,
  isPercentBonus,
  elements,
  races,
  monsterClasses,
  sizes,
  elementName,
  raceName,
  playerRaceName,
} from "./tables.js";
import {
  isWhole,
  lenient,
  lenientOr,
  signedValueText,
  signedPercentText,
  plainValueText,
  percentValueText,
  perMyriadText,
  millisecondsText,
  fill,
} from "./values.js";

// The terms a row reads from the value.
function terms(value) {
  const t = value.trim();
  const n = lenient(t);
  return {
    t,
    n,
    L: lenientOr(t),
    A: String(n === undefined ? 0 : Math.abs(n)),
    S: n === undefined ? t : n >= 0 ? `+${n}` : String(n),
    // The number without its sign, or the expression as the sentence writes it.
    size: n === undefined ? lenientOr(t) : String(Math.abs(n)),
    plain: plainValueText(value),
    myriad: perMyriadText(t),
    ms: millisecondsText(t),
  };
}

const tableName = (map, t) => map.get(t) || t;
const element = (t) => tableName(elements, t);
const race = (t) => raceName(t) || playerRaceName(t) || t;
const monsterClass = (t) => tableName(monsterClasses, t);

// Rows: names, phrase [group, key of the terms], placeholders, built-in sentence.
const stat = (line, count) => ({
  group: "bonus1",
  V: "plain",
  line: (v) => fill(line, ...Array(count).fill(v.S)),
});
const plainL = (group, line) => ({ group, V: "plain", line: (v) => fill(line, v.L) });
const milliseconds = (line) => ({ group: "bonus1_special", V: "ms", line: (v) => fill(line, v.ms) });
const myriad = (line) => ({ group: "bonus1_special", V: "myriad", line: (v) => fill(line, v.myriad) });
const signed = (key, positive, negative, ...head) => ({
  group: "bonus1_special",
  key: (v) => `${key}_${v.n !== undefined && v.n < 0 ? "neg" : "pos"}`,
  V: "A",
  line: (v) => fill(v.n !== undefined && v.n < 0 ? negative : positive, ...head, v.A),
});
const defRatio = { line: () => "Deals more damage depending on the target's defense." };
const splash = (line) => ({
  group: "bonus1_special",
  V: "plain",
  line: (v) => {
    const side = v.n === undefined ? v.t : String(v.n * 2 + 1);
    return fill(line, v.L, side, side);
  },
});

const NAMED = {
  bDefRatioAtkClass: defRatio,
  bDefRatioAtkRace: defRatio,
  bDefRatioAtkEle: defRatio,
  bIgnoreDefEle: {
    group: "bonus1",
    ARG: (v) => element(v.t),
    line: (v) => fill("Disregards DEF against ^009900{}^000000 element enemies.", element(v.t)),
  },
  bIgnoreMDefEle: {
    group: "bonus1",
    ARG: (v) => element(v.t),
    line: (v) => fill("Disregards MDEF against ^009900{}^000000 element enemies.", element(v.t)),
  },
  bIgnoreDefRace: {
    group: "bonus1",
    ARG: (v) => race(v.t),
    line: (v) => fill("Disregards DEF against ^009900{}^000000 enemies.", race(v.t)),
  },
  bIgnoreMDefRace: {
    group: "bonus1",
    ARG: (v) => race(v.t),
    line: (v) => fill("Disregards MDEF against ^009900{}^000000 enemies.", race(v.t)),
  },
  bIgnoreDefClass: {
    group: "bonus1",
    ARG: (v) => monsterClass(v.t),
    line: (v) => fill("Disregards DEF against ^009900{}^000000 class enemies.", monsterClass(v.t)),
  },
  bIgnoreResRace: {
    group: "bonus1",
    ARG: (v) => race(v.t),
    line: (v) => fill("Disregards Res against ^009900{}^000000 enemies.", race(v.t)),
  },
  bIgnoreMResRace: {
    group: "bonus1",
    ARG: (v) => race(v.t),
    line: (v) => fill("Disregards MRes against ^009900{}^000000 enemies.", race(v.t)),
  },
  bAllTraitStats: stat("POW {}, STA {}, WIS {}, SPL {}, CON {}, CRT {}", 6),
  bAgiVit: stat("AGI {}, VIT {}", 2),
  bAgiDexStr: stat("STR {}, AGI {}, DEX {}", 3),
  bAllStats: stat("STR {}, AGI {}, VIT {}, INT {}, DEX {}, LUK {}", 6),
  bAddItemHealRate: plainL("bonus1", "Increases HP recovered from healing items by {}%."),
  bAddItemSPHealRate: plainL("bonus1", "Increases SP recovered from healing items by {}%."),
  bNoRegen: {
    group: "bonus1_special",
    key: (v) => (v.n === 1 ? "bNoRegen_1" : v.n === 2 ? "bNoRegen_2" : "bNoRegen"),
    line: (v) => fill("Stops natural {} regeneration.", v.n === 1 ? "HP" : v.n === 2 ? "SP" : "HP/SP"),
  },
  bAbsorbDmgMaxHP: plainL(
    "bonus1_special",
    "If damage received exceeds {}% of MaxHP, excess damage is nullified.",
  ),
  bAbsorbDmgMaxHP2: plainL(
    "bonus1_special",
    "If damage received exceeds {}% of MaxHP, excess damage is nullified.",
  ),
  bBreakWeaponRate: myriad("Adds a {} chance to break the enemy's weapon on attack."),
  bBreakArmorRate: myriad("Adds a {} chance to break the enemy's armor on attack."),
  bAddStealRate: myriad("Increases Steal success rate by {}."),
  bClassChange: myriad("Adds a {} chance to change the attacked monster's class on normal attack."),
  bDoubleRate: plainL("bonus1_special", "Double Attack probability: {}% (highest value applied)."),
  bDoubleAddRate: plainL("bonus1_special", "Double Attack probability + {}%."),
  bSplashRange: splash("Splash attack radius + {} ({}×{} cells, highest applied)."),
  bSplashAddRange: splash("Splash attack radius + {} ({}×{} cells)."),
  bUnbreakable: plainL("bonus1", "Reduces break chance of all equipped equipment by {}%."),
  bHPGainValue: plainL("bonus1_special", "Recover {} HP when killing an enemy with melee attacks."),
  bSPGainValue: plainL("bonus1_special", "Recover {} SP when killing an enemy with melee attacks."),
  bLongHPGainValue: plainL("bonus1_special", "Recover {} HP when killing an enemy with ranged attacks."),
  bLongSPGainValue: plainL("bonus1_special", "Recover {} SP when killing an enemy with ranged attacks."),
  bMagicHPGainValue: plainL("bonus1_special", "Recover {} HP when killing an enemy with magical attacks."),
  bMagicSPGainValue: plainL("bonus1_special", "Recover {} SP when killing an enemy with magical attacks."),
  bShortWeaponDamageReturn: plainL(
    "bonus1_special",
    "Reflects {}% of received melee damage back to the attacker.",
  ),
  bLongWeaponDamageReturn: plainL(
    "bonus1_special",
    "Reflects {}% of received ranged damage back to the attacker.",
  ),
  // A negative chance lowers the chance; it keeps the phrase of the positive one, and an
  // expression reads as written in it.
  bMagicDamageReturn: {
    group: "bonus1_special",
    key: (v) => (v.n < 0 ? "bMagicDamageReturn_neg" : "bMagicDamageReturn"),
    V: "size",
    line: (v) =>
      fill(
        v.n < 0
          ? "Reduces the chance to reflect targeted magic spells back to the attacker by {}%."
          : "Adds a {}% chance to reflect targeted magic spells back to the attacker.",
        v.size,
      ),
  },
  bReduceDamageReturn: plainL("bonus1_special", "Reduces reflected damage by {}%."),
  bFixedCast: milliseconds("Increases fixed cast time of all skills by {}ms."),
  bVariableCast: milliseconds("Increases variable cast time of all skills by {}ms."),
  bHealPower: plainL("bonus1_special", "Increases heal amount of all heal skills by {}%."),
  bHealPower2: plainL("bonus1_special", "Increases the amount you are healed by skills by {}%."),
  bAtkEle: {
    group: "bonus1_special",
    ARG: (v) => `^009900${elementName(v.t)}^000000`,
    line: (v) => fill("Weapon is endowed with ^009900{}^000000 element.", elementName(v.t)),
  },
  bDefEle: {
    group: "bonus1_special",
    ARG: (v) => `^009900${elementName(v.t)}^000000`,
    line: (v) => fill("An armor that is enchanted with the ^009900{}^000000 Property.", elementName(v.t)),
  },
  bSPDrainValue: signed(
    "bSPDrainValue",
    "Recover {} SP on each attack.",
    "Drain {} SP from its owner on each attack.",
  ),
  bHPDrainValue: signed(
    "bHPDrainValue",
    "Recover {} HP on each attack.",
    "Drain {} HP from its owner on each attack.",
  ),
  bMatkRate: signed("bMatkRate", "Increases {} + {}%.", "Decreases {} - {}%.", "MATK"),
  bWeaponMatkRate: signed("bWeaponMatkRate", "Increases {} + {}%.", "Decreases {} - {}%.", "Weapon MATK"),
  bCastrate: signed("bCastrate", "Increases casting time by {}%.", "Reduces casting time by {}%."),
  bVariableCastrate: signed("bCastrate", "Increases casting time by {}%.", "Reduces casting time by {}%."),
  bFixedCastrate: signed(
    "bFixedCastrate",
    "Increases fixed casting time by {}%.",
    "Reduces fixed casting time by {}%.",
  ),
  bDelayrate: signed("bDelayrate", "Aftercast Delay + {}%.", "Aftercast Delay - {}%."),
};

// Bonuses that ignore their value.
export const FLAG_SENTENCES = {
  bNoCastCancel: "Prevents casting from being interrupted when hit.",
  bNoCastCancel2: "Prevents casting from being interrupted when hit (even in GvG).",
  bNoKnockback: "Character cannot be knocked back.",
  bNoGemStone: "Skills requiring Gemstones do not require them.",
  bIntravision: "Always see Hiding and Cloaking characters.",
  bPerfectHide: "Hidden/cloaked status cannot be detected by monsters.",
  bRestartFullRecover: "When reviving, HP and SP are fully restored.",
  bNoMadoFuel: "Nullifies Magic Gear Fuel requirement for skills.",
  bNoWalkDelay: "Grants infinite Endure effect.",
  bNoSizeFix: "Ignores the size modifier when calculating damage.",
  bUnbreakableWeapon: "Weapon cannot be damaged or broken by any means.",
  bUnbreakableArmor: "Armor cannot be damaged or broken by any means.",
  bUnbreakableHelm: "Helm cannot be damaged or broken by any means.",
  bUnbreakableShield: "Shield cannot be damaged or broken by any means.",
  bUnbreakableGarment: "Garment cannot be damaged or broken by any means.",
  bUnbreakableShoes: "Shoes cannot be damaged or broken by any means.",
  bUnstripableWeapon: "Weapon cannot be removed via Strip skills.",
  bUnstripableArmor: "Armor cannot be removed via Strip skills.",
  bUnstripableHelm: "Helm cannot be removed via Strip skills.",
  bUnstripableShield: "Shield cannot be removed via Strip skills.",
  bUnstripable: "All equipment cannot be removed via Strip skills.",
};

const labelOrName = (name) => bonusLabel(name) ?? name;

// 'getrefine()*2' -> 'Refine Rate * 2'.
export function expressionText(t) {
  return readableExpression(t)
    .replace(/\s*([*/+-])\s*/g, " $1 ")
    .trim();
}

function namedLine(row, name, value, v) {
  // A signed sentence needs a number; an expression is said as one.
  if (row.key && row.V === "A" && v.n === undefined) return genericLine(name, value, v);
  if (row.group) {
    const key = row.key ? row.key(v) : name;
    const values = {};
    if (row.V) values.V = v[row.V];
    if (row.ARG) values.ARG = row.ARG(v);
    const phrase = bonusPhrase(row.group, key, values);
    if (phrase !== undefined) return phrase;
  }
  return row.line(v);
}

function genericLine(name, value, v) {
  const label = bonusLabel(name);
  const shownName = label ?? name;
  if (!isWhole(v.t)) {
    if (elements.has(v.t) || races.has(v.t) || monsterClasses.has(v.t) || sizes.has(v.t)) {
      const named = [elements, races, monsterClasses, sizes].map((m) => m.get(v.t)).find((n) => n) ?? v.t;
      return `${shownName}: ^009900${named}^000000`;
    }
    // Any other expression is shown as it reads; a percent bonus keeps its unit.
    const unit = isPercentBonus(name) ? "%" : "";
    return fill("Increases {} by ^6699FF{}^000000{}.", shownName, expressionText(v.t), unit);
  }
  const phrase = bonusPhrase("bonus1", name, { V: v.t, PCT: percentValueText(value) });
  if (phrase !== undefined) return phrase;
  // A bonus without a label keeps its unit too.
  return `${shownName} ${isPercentBonus(name) ? signedPercentText(value) : signedValueText(value)}`;
}

// Form 1: a bonus name and a value.
export function bonusValueLine(writtenName, value) {
  const name = canonicalBonusName(writtenName);
  const v = terms(value);
  if (Object.hasOwn(NAMED, name)) return namedLine(NAMED[name], name, value, v);
  if (Object.hasOwn(FLAG_SENTENCES, name)) return bonusPhrase("bonus1", name) ?? FLAG_SENTENCES[name];
  return genericLine(name, value, v);
}

// Form 2: a bonus name alone.
export function bonusFlagLine(writtenName) {
  const name = canonicalBonusName(writtenName);
  return bonusPhrase("bonus1", name) ?? labelOrName(name);
}
