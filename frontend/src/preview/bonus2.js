// Preview sentences of two-argument bonuses: "bonus2 NAME,ARGUMENT,VALUE".
import { bonusPhrase } from "./templates.js";
import {
  canonicalBonusName,
  isPercentBonus,
  races,
  raceName,
  playerRaceName,
  elementName,
  sizeName,
  className,
  skillNamePreview,
  skillNameLoose,
  statusEffectName,
  colorStatusEffect,
  criticalRaceName,
  itemName,
} from "./tables.js";
import {
  lenient,
  lenientOr,
  lenientPercent,
  grouped,
  signedValueText,
  signedPercentText,
  percentValueText,
  perMyriadText,
  perMilleText,
  roundedRateText,
  negatedValueText,
  hundredthsText,
  scaledText,
  millisecondsText,
  fill,
} from "./values.js";
import { elementTag, criticalTag } from "./merge.js";
import { expressionText } from "./bonus1.js";
import { dropChanceText, itemGroup } from "./bonus3.js";

// The terms a row reads; the dearer ones are worked out only when a row asks for them.
class Terms {
  constructor(name, a, value) {
    this.name = name;
    this.a = a;
    this.v = value;
    this.t = value.trim();
    this.n = lenient(this.t);
    this.Lp = lenientPercent(this.t);
    const player = playerRaceName(a);
    this.playerName = player;
    this.player = player !== undefined && !raceName(a);
  }

  // The argument as a number, or said as a readable expression ("Refine Rate * 2").
  get ax() {
    return /^-?[0-9]+$/.test(this.a.trim()) ? this.a : expressionText(this.a);
  }
  get rate() {
    return roundedRateText(this.t);
  }
  get P() {
    return isPercentBonus(this.name) ? signedPercentText(this.v) : signedValueText(this.v);
  }
  get sp() {
    return signedPercentText(this.v);
  }
  get pv() {
    return percentValueText(this.v);
  }
  get race() {
    return raceName(this.a) || this.playerName || this.a;
  }
  get strictRace() {
    return races.has(this.a) ? races.get(this.a) || this.playerName : this.a;
  }
  // A second race group (RC2_BioLab) by its own name, as the back end writes it.
  get race2() {
    return this.a.replace(/^(?:RC2_)+/, "");
  }
  get class() {
    return className(this.a);
  }
  get element() {
    return elementName(this.a);
  }
  get size() {
    return sizeName(this.a);
  }
  get skill() {
    return skillNamePreview(this.a);
  }
  get cskill() {
    return `^009900${skillNamePreview(this.a)}^000000`;
  }
  // The sign kept: a negative bypass adds to the defence.
  get D() {
    return this.n === undefined ? grouped(this.t) : String(this.n);
  }
  get item() {
    return itemName(lenient(this.a) ?? 0);
  }
  // Tenths of a percent, with the tenth kept ('3' is 0.3%; rounding to a whole percent said 0%).
  get chance() {
    return perMilleText(this.a);
  }
  get group() {
    return itemGroup(this.a);
  }
  get ms() {
    return millisecondsText(this.t);
  }
  get myriad() {
    return perMyriadText(this.t);
  }
  get mille() {
    return perMilleText(this.t);
  }
}

// Player races have no monster race name: their lines name the players where they say
// "{} monsters".
function playerWording(line, c) {
  if (!c.player || typeof line !== "string") return line;
  const name = c.playerName;
  return line.replaceAll(`${name} monsters`, name).replaceAll(`${name} monster`, name);
}

const row = (names, key, ph, line, options = {}) => ({ names, key, ph, line, ...options });
const strictRace = (c) => (c.strictRace === "" ? undefined : c.strictRace);

const ROWS = [
  row(
    ["bSubRace"],
    "bSubRace",
    (c) => ({ V: c.Lp, ARG: c.strictRace }),
    (c) =>
      strictRace(c) === undefined ? null : fill("Adds {} tolerance against {} monster.", c.Lp, c.strictRace),
  ),
  row(
    ["bSubRace2"],
    "bSubRace",
    (c) => ({ V: c.Lp, ARG: c.race2 }),
    (c) => fill("Adds {} tolerance against {} monster.", c.Lp, c.race2),
  ),
  row(
    ["bAddRace"],
    "bAddRace",
    (c) => ({ V: c.Lp, ARG: c.strictRace }),
    (c) =>
      strictRace(c) === undefined
        ? null
        : fill("Increase physical damage against {} monsters by {}.", c.strictRace, c.Lp),
  ),
  row(
    ["bMagicAddRace"],
    "bMagicAddRace",
    (c) => ({ V: c.Lp, ARG: c.strictRace }),
    (c) =>
      strictRace(c) === undefined
        ? null
        : fill("Increase magical damage against {} monsters by {}.", c.strictRace, c.Lp),
  ),
  row(["bSubEle"], null, null, (c) => elementTag("sub", c.Lp, c.element)),
  // rAthena: damage from enemies whose own (defence) element is e.
  row(["bSubDefEle"], null, null, (c) => elementTag("subdef", c.Lp, c.element)),
  row(["bMagicSubDefEle"], null, null, (c) => elementTag("magsubdef", c.Lp, c.element)),
  row(["bAddEle"], null, null, (c) => elementTag("add", c.Lp, c.element)),
  row(["bMagicAddEle"], null, null, (c) => elementTag("magadd", c.Lp, c.element)),
  row(
    ["bSubClass"],
    "bSubClass",
    (c) => ({ V: c.Lp, ARG: c.class }),
    (c) => fill("Adds {} damage reduction against {} monsters.", c.Lp, c.class),
  ),
  row(
    ["bAddClass"],
    "bAddClass",
    (c) => ({ V: c.Lp, ARG: c.class }),
    (c) => fill("Increases physical damage against {} monsters by {}.", c.class, c.Lp),
  ),
  row(
    ["bMagicAddClass"],
    "bMagicAddClass",
    (c) => ({ V: c.Lp, ARG: c.class }),
    (c) => fill("Increases magical damage against {} monsters by {}.", c.class, c.Lp),
  ),
  row(
    ["bSubSize", "bWeaponSubSize"],
    (c) => c.name,
    (c) => ({ V: c.Lp, ARG: c.size }),
    (c) => fill("Adds {} damage reduction against {} monsters.", c.Lp, c.size),
  ),
  row(
    ["bMagicSubSize"],
    "bMagicSubSize",
    (c) => ({ V: c.Lp, ARG: c.size }),
    (c) => fill("Adds {} magical damage reduction against {} monsters.", c.Lp, c.size),
  ),
  row(
    ["bAddSize"],
    "bAddSize",
    (c) => ({ V: c.Lp, ARG: c.size }),
    (c) => fill("Increases physical damage against {} monsters by {}.", c.size, c.Lp),
  ),
  row(
    ["bMagicAddSize"],
    "bMagicAddSize",
    (c) => ({ V: c.Lp, ARG: c.size }),
    (c) => fill("Increases magical damage against {} monsters by {}.", c.size, c.Lp),
  ),
  row(
    ["bAddEff", "bAddEff2", "bAddEffWhenHit"],
    (c) => c.name,
    (c) => ({ V: c.rate, EFF: effect(c.a) }),
    (c) =>
      fill(
        "Inflict {} on {} {} chance",
        effect(c.a),
        c.name === "bAddEff2" ? "self" : c.name === "bAddEffWhenHit" ? "attacker" : "target",
        c.rate,
      ),
    { anyCase: true },
  ),
  row(
    ["bResEff"],
    (c) => (c.n !== undefined && c.n >= 10000 ? "bResEff_imm" : "bResEff"),
    (c) =>
      c.n !== undefined && c.n >= 10000 ? { EFF: effect(c.a) } : { EFF: effect(c.a), V: resistance(c) },
    (c) =>
      c.n !== undefined && c.n >= 10000
        ? fill("Gain immunity to {}.", effect(c.a))
        : fill("Add a {} resistance against {}.", resistance(c), effect(c.a)),
    { anyCase: true },
  ),
  row(
    ["bSkillAtk"],
    "bSkillAtk",
    (c) => ({ V: c.Lp, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 damage increased by {}.", c.skill, c.Lp),
  ),
  row(
    ["bSkillHeal", "bSkillHeal2"],
    "bSkillHeal",
    (c) => ({ V: c.Lp, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 heal amount increased by {}.", c.skill, c.Lp),
    { anyCase: true },
  ),
  // rAthena: a positive value lowers the cost. No phrase: the shipped phrases state the opposite.
  row(["bSkillUseSP"], null, null, (c) =>
    fill("^009900{}^000000 SP cost {}.", c.skill, negatedValueText(c.v)),
  ),
  row(["bSkillUseSPrate"], null, null, (c) =>
    fill("^009900{}^000000 SP cost {}.", c.skill, negatedValueText(c.v, true)),
  ),
  row(
    ["bCastrate"],
    "bCastrate",
    (c) => ({ V: c.pv, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 cast time {}.", c.skill, c.sp),
    { anyCase: true },
  ),
  row(
    ["bFixedCastrate"],
    "bFixedCastrate",
    (c) => ({ V: c.pv, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 fixed cast time {}.", c.skill, c.sp),
    { anyCase: true },
  ),
  row(
    ["bVariableCastrate"],
    "bVariableCastrate",
    (c) => ({ V: c.pv, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 variable cast time {}.", c.skill, c.sp),
    { anyCase: true },
  ),
  row(
    ["bSkillDelay"],
    "bSkillDelay",
    (c) => ({ V: c.ms, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 delay + {}ms.", c.skill, c.ms),
  ),
  row(
    ["bSkillCooldown"],
    "bSkillCooldown",
    (c) => ({ V: c.ms, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 cooldown + {}ms.", c.skill, c.ms),
  ),
  row(
    ["bSkillFixedCast"],
    "bSkillFixedCast",
    (c) => ({ V: c.ms, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 fixed cast + {}ms.", c.skill, c.ms),
  ),
  row(
    ["bSkillVariableCast"],
    "bSkillVariableCast",
    (c) => ({ V: c.ms, ARG: c.cskill }),
    (c) => fill("^009900{}^000000 variable cast + {}ms.", c.skill, c.ms),
  ),
  row(
    ["bAddRace2", "bMagicAddRace2", "bSubRace2"],
    null,
    null,
    (c) =>
      `${c.name.includes("Magic") ? "Magic " : ""}${c.name.includes("Sub") ? "Damage from" : "Damage to"} ${c.race2} ${c.P}`,
    { anyCase: true },
  ),
  row(
    ["bExpAddRace"],
    "bExpAddRace",
    (c) => ({ V: c.pv, ARG: c.race }),
    (c) => fill("EXP from {} {}", c.race, c.sp),
  ),
  row(
    ["bExpAddClass"],
    "bExpAddClass",
    (c) => ({ V: c.pv, ARG: c.class }),
    (c) => fill("EXP from {} {}", c.class, c.sp),
  ),
  row(
    ["bHPDrainValueRace"],
    "bHPDrainValueRace",
    (c) => ({ V: c.v, ARG: c.race }),
    (c) => fill("HP Drain vs {} + {}", c.race, c.v),
  ),
  row(
    ["bHpDrainValueClass"],
    "bHPDrainValueClass",
    (c) => ({ V: c.v, ARG: c.class }),
    (c) => fill("HP Drain vs {} + {}", c.class, c.v),
  ),
  row(
    ["bSPDrainValueRace"],
    "bSPDrainValueRace",
    (c) => ({ V: c.v, ARG: c.race }),
    (c) => fill("SP Drain vs {} + {}", c.race, c.v),
  ),
  row(
    ["bSpDrainValueClass"],
    "bSPDrainValueClass",
    (c) => ({ V: c.v, ARG: c.class }),
    (c) => fill("SP Drain vs {} + {}", c.class, c.v),
  ),
  row(
    ["bSPGainRace"],
    "bSPGainRace",
    (c) => ({ V: c.v, ARG: c.race }),
    (c) => fill("SP Gain on Kill ({}) + {}", c.race, c.v),
  ),
  row(
    ["bIgnoreDefRaceRate", "bIgnoreMdefRaceRate"],
    (c) => c.name,
    (c) => ({ V: c.D, ARG: c.strictRace }),
    (c) =>
      strictRace(c) === undefined
        ? null
        : fill(
            "Adds {}% {} bypassing on {} monster.",
            c.D,
            c.name === "bIgnoreMdefRaceRate" ? "magical defense" : "defense",
            c.strictRace,
          ),
  ),
  row(
    ["bIgnoreDefClassRate", "bIgnoreMdefClassRate"],
    (c) => c.name,
    (c) => ({ V: c.D, ARG: c.class }),
    (c) =>
      fill(
        "Adds {}% {} bypassing on {} monster.",
        c.D,
        c.name === "bIgnoreMdefClassRate" ? "magical defense" : "defense",
        c.class,
      ),
  ),
  row(
    ["bAddMonsterDropItem", "bAddMonsterIdDropItem"],
    "bAddMonsterDropItem",
    (c) => ({ V: dropChanceText(c.t), ARG: `^009900${c.item}^000000` }),
    (c) =>
      fill(
        "Add a {} chance of gaining '^009900{}^000000' each time a monster is killed.",
        dropChanceText(c.t),
        c.item,
      ),
  ),
  row(
    ["bDropAddRace"],
    "bDropAddRace",
    (c) => ({ V: c.pv, ARG: c.race }),
    (c) => fill("Drop Rate vs {} {}", c.race, c.sp),
  ),
  row(
    ["bDropAddClass"],
    "bDropAddClass",
    (c) => ({ V: c.pv, ARG: c.class }),
    (c) => fill("Drop Rate vs {} {}", c.class, c.sp),
  ),
  row(
    ["bWeaponAtk"],
    "bWeaponAtk",
    (c) => ({ V: c.v, ARG: c.a }),
    (c) => fill("ATK with weapon type {} + {}", c.a, c.v),
  ),
  row(
    ["bWeaponDamageRate"],
    "bWeaponDamageRate",
    (c) => ({ V: c.pv, ARG: c.a }),
    (c) => fill("Damage with weapon type {} {}", c.a, c.sp),
  ),
  row(
    ["bAddItemHealRate"],
    "bAddItemHealRate",
    (c) => ({ V: c.pv, ARG: c.a }),
    (c) => fill("Item HP Recovery (item {}) {}", c.a, c.sp),
  ),
  row(
    ["bAddItemSPHealRate"],
    "bAddItemSPHealRate",
    (c) => ({ V: c.pv, ARG: c.a }),
    (c) => fill("Item SP Recovery (item {}) {}", c.a, c.sp),
  ),
  row(
    ["bAddItemGroupHealRate"],
    "bAddItemGroupHealRate",
    (c) => ({ V: c.pv, ARG: c.group }),
    (c) => fill("Item Group HP Recovery (group {}) {}", c.group, c.sp),
  ),
  row(
    ["bAddItemGroupSPHealRate"],
    "bAddItemGroupSPHealRate",
    (c) => ({ V: c.pv, ARG: c.group }),
    (c) => fill("Item Group SP Recovery (group {}) {}", c.group, c.sp),
  ),
  // rAthena writes the amount first and the interval second (n, t).
  row(
    ["bHPRegenRate"],
    "bHPRegenRate",
    (c) => ({ V: c.a, ARG: c.t }),
    (c) => fill("Gain {} HP every {}ms", c.ax, c.t),
  ),
  row(
    ["bHPLossRate"],
    "bHPLossRate",
    (c) => ({ V: c.a, ARG: c.t }),
    (c) => fill("Lose {} HP every {}ms", c.ax, c.t),
  ),
  row(
    ["bSPRegenRate"],
    "bSPRegenRate",
    (c) => ({ V: c.a, ARG: c.t }),
    (c) => fill("Gain {} SP every {}ms", c.ax, c.t),
  ),
  row(
    ["bSPLossRate"],
    "bSPLossRate",
    (c) => ({ V: c.a, ARG: c.t }),
    (c) => fill("Lose {} SP every {}ms", c.ax, c.t),
  ),
  row(["bCriticalAddRace"], null, null, (c) => criticalTag(c.t, criticalRaceName(c.a))),
  // rAthena: a positive value lowers the damage taken from the skill. No phrase, as above.
  row(["bSubSkill"], null, null, (c) =>
    fill("Damage from skill {} {}", c.skill, negatedValueText(c.v, true)),
  ),
  row(
    ["bAddSkillBlow"],
    "bAddSkillBlow",
    (c) => ({ V: c.v, ARG: c.skill }),
    (c) => fill("Knockback by {} cells when using {}", c.v, c.skill),
  ),
  row(
    ["bAutoSpell"],
    "bAutoSpell",
    (c) => ({ V: c.v, ARG: `^009900${skillNameLoose(c.a)}^000000` }),
    (c) => fill("AutoSpell ^009900{}^000000 Lv {} on attack", skillNameLoose(c.a), c.v),
  ),
  row(
    ["bAutoSpellWhenHit"],
    "bAutoSpellWhenHit",
    (c) => ({ V: c.v, ARG: `^009900${skillNameLoose(c.a)}^000000` }),
    (c) => fill("AutoSpell ^009900{}^000000 Lv {} when hit", skillNameLoose(c.a), c.v),
  ),
  row(
    ["bMagicAtkEle"],
    "bMagicAtkEle",
    (c) => ({ V: c.pv, ARG: c.element }),
    (c) => fill("{} Magic Damage {}", c.element, c.sp),
  ),
  row(
    ["bClassChange"],
    "bClassChange",
    (c) => ({ V: c.rate }),
    (c) => fill("Change monster class {} chance", c.rate),
  ),
  row(
    ["bGetZenyNum", "bAddGetZenyNum"],
    (c) => c.name,
    (c) => ({ V: c.pv, ARG: c.a }),
    (c) => fill("Gain 1~{} Zeny on kill {}", c.a, c.sp),
  ),
  row(
    ["bComaRace"],
    "bComaRace",
    (c) => ({ V: c.rate, ARG: c.race }),
    (c) => fill("Coma vs {} {}", c.race, c.rate),
  ),
  row(
    ["bComaClass"],
    "bComaClass",
    (c) => ({ V: c.rate, ARG: c.class }),
    (c) => fill("Coma vs {} {}", c.class, c.rate),
  ),
  row(
    ["bSPDrainRate"],
    "bSPDrainRate",
    (c) => ({ V: c.Lp, ARG: c.chance }),
    (c) =>
      fill(
        "When dealing physical damage there's a {} chance that you'll recover {} of your damage as SP.",
        c.chance,
        c.Lp,
      ),
  ),
  row(
    ["bHPDrainRate"],
    "bHPDrainRate",
    (c) => ({ V: c.Lp, ARG: c.chance }),
    (c) =>
      fill(
        "When dealing physical damage there's a {} chance that you'll recover {} of your damage as HP.",
        c.chance,
        c.Lp,
      ),
  ),
  row(["bHPVanishRate", "bSPVanishRate"], null, null, (c) =>
    fill(
      "Adds a {} chance to decrease enemy's {} by {} with normal attack.",
      perMilleText(c.a),
      c.name.startsWith("bHP") ? "HP" : "SP",
      c.Lp,
    ),
  ),
  row(["bRegenPercentHP"], null, null, (c) => fill("Recover {}% of MaxHP every {}ms.", lenientOr(c.a), c.t)),
  row(["bRegenPercentSP"], null, null, (c) => fill("Recover {}% of MaxSP every {}ms.", lenientOr(c.a), c.t)),
  row(["bIgnoreDefRace"], null, null, (c) =>
    c.a === "" ? null : fill("Disregards DEF of {} monsters.", c.race),
  ),
  row(["bIgnoreDefClass"], null, null, (c) => fill("Disregards DEF of {} monsters.", c.class)),
  row(["bIgnoreMDefRace"], null, null, (c) =>
    c.a === "" ? null : fill("Disregards MDEF of {} monsters.", c.race),
  ),
  row(["bIgnoreMdefRace2Rate"], null, null, (c) =>
    fill("Disregards {}% of the target's MDEF against {} monsters.", lenientOr(c.t), c.race2),
  ),
  row(["bIgnoreResRaceRate"], null, null, (c) =>
    c.a === "" ? null : fill("Disregards {}% of target's Res against {} monsters.", lenientOr(c.t), c.race),
  ),
  row(["bIgnoreMResRaceRate"], null, null, (c) =>
    c.a === "" ? null : fill("Disregards {}% of target's MRes against {} monsters.", lenientOr(c.t), c.race),
  ),
  row(["bWeaponComaEle"], null, null, (c) =>
    fill("Adds a {} chance to inflict Coma on {} element enemies with normal attack.", c.myriad, c.element),
  ),
  row(["bWeaponComaRace"], null, null, (c) =>
    c.a === ""
      ? null
      : fill("Adds a {} chance to inflict Coma on {} enemies with normal attack.", c.myriad, c.race),
  ),
  row(["bWeaponComaClass"], null, null, (c) =>
    fill("Adds a {} chance to inflict Coma on {} enemies with normal attack.", c.myriad, c.class),
  ),
  row(["bAddDamageClass"], null, null, (c) =>
    fill("Physical damage against monster #{} + {}%.", c.a, lenientOr(c.t)),
  ),
  row(["bAddMagicDamageClass"], null, null, (c) =>
    fill("Magical damage against monster #{} + {}%.", c.a, lenientOr(c.t)),
  ),
  row(["bAddDefMonster"], null, null, (c) =>
    fill("Physical damage reduction against monster #{} + {}%.", c.a, lenientOr(c.t)),
  ),
  row(["bAddMDefMonster"], null, null, (c) =>
    fill("Magical damage reduction against monster #{} + {}%.", c.a, lenientOr(c.t)),
  ),
  // rAthena: the chance in hundredths of a percent, as for a single item.
  row(["bAddMonsterDropItemGroup"], null, null, (c) =>
    fill(
      "Adds a {} chance of obtaining an item from group {} when killing a monster.",
      dropChanceText(c.t),
      c.group,
    ),
  ),
  row(["bAddEffOnSkill"], null, null, (c) =>
    fill("Chance to inflict {} when using ^009900{}^000000.", effect(c.t), c.skill),
  ),
];

function effect(text) {
  return colorStatusEffect(statusEffectName(text));
}

// Hundredths of a percent, exact ('40' is 0.4%; rounding said 0%); an expression divided as written.
function resistance(c) {
  if (c.n === undefined) return `${scaledText(c.t, 100, expressionText)}%`;
  return `${c.n < 0 ? "-" : ""}${hundredthsText(String(Math.abs(c.n)))}%`;
}

// The rows in table order decide: the first row that has the name exactly, or that has it in any
// case and says so.
const exactRow = new Map();
const anyCaseRow = new Map();
ROWS.forEach((r, index) => {
  for (const name of r.names) {
    if (!exactRow.has(name)) exactRow.set(name, index);
    if (r.anyCase && !anyCaseRow.has(name.toLowerCase())) anyCaseRow.set(name.toLowerCase(), index);
  }
});

function findRow(name) {
  const index = Math.min(exactRow.get(name) ?? Infinity, anyCaseRow.get(name.toLowerCase()) ?? Infinity);
  return ROWS[index];
}

// One line, one tag line, or null for no line.
export function bonus2Line(writtenName, argument, value) {
  const name = canonicalBonusName(writtenName);
  const c = new Terms(name, argument.trim(), value);
  const r = findRow(name);
  if (!r) return fill("{} {} {}", name, c.a, c.P);
  if (r.key) {
    const key = typeof r.key === "function" ? r.key(c) : r.key;
    const phrase = bonusPhrase("bonus2", key, r.ph(c));
    if (phrase !== undefined) return playerWording(phrase, c);
  }
  return playerWording(r.line(c), c);
}
