// Preview sentences of bonus3, bonus4, bonus5, autobonus, skill and sc_start statements.
import { bonusPhrase } from "./templates.js";
import {
  canonicalBonusName,
  raceName,
  playerRaceName,
  className,
  elementName,
  statName,
  skillNamePreview,
  skillNameLoose,
  hasSkill,
  castsOnWearer,
  statusEffectName,
  colorStatusEffect,
  itemName,
} from "./tables.js";
import {
  lenient,
  lenientPercent,
  signedValueText,
  perMyriadText,
  perMilleText,
  decimalText,
  fill,
  isWhole,
  splitTopLevel,
  scaledText,
} from "./values.js";
import { expressionText } from "./bonus1.js";
import { innerStatements } from "./conditions.js";

const effect = (text) => colorStatusEffect(statusEffectName(text));
const race = (text) => raceName(text) || playerRaceName(text) || text;
const item = (text) => itemName(lenient(text) ?? 0);
// An item group constant as the descriptions name it: 'IG_Potion' -> 'Potion'.
export const itemGroup = (text) => text.replace(/^(?:IG_)+/, "").replaceAll("_", " ");
// A drop chance in hundredths of a percent; rAthena reads a negative n as -n * (monster level / 10) + 1.
export function dropChanceText(value) {
  const t = String(value).trim();
  if (isWhole(t) && Number(t) < 0) return `${scaledText(t.slice(1), 100)}% per 10 monster levels + 0.01%`;
  return `${scaledText(t, 100, expressionText)}%`;
}

// n% where rAthena gives a plain percentage.
const percent = (text) => lenientPercent(text);

// ----- Form 4: an auto-spell whose chance grows with a stat -----

const AUTOSPELL_NAMES = new Set(["bAutoSpell", "bAutoSpellWhenHit", "bAutoSpellOnSkill"]);
const AUTOSPELL_TRIGGERS = {
  bAutoSpell: "on attack",
  bAutoSpellWhenHit: "when the user receives Physical Damage",
};

// rAthena's BF_ trigger flags of bonus5 auto-spells.
const WEAPON = 0x1;
const MAGIC = 0x2;
const MISC = 0x4;
const SHORT = 0x10;
const LONG = 0x40;
const SKILL = 0x100;
const NORMAL = 0x200;
const TRIGGER_FLAGS = new Map([
  ["BF_WEAPON", WEAPON],
  ["BF_MAGIC", MAGIC],
  ["BF_MISC", MISC],
  ["BF_SHORT", SHORT],
  ["BF_LONG", LONG],
  ["BF_SKILL", SKILL],
  ["BF_NORMAL", NORMAL],
]);

function triggerFlags(text) {
  if (isWhole(text)) return Number(text);
  let flags = 0;
  for (const part of splitTopLevel(text, "|")) {
    if (!TRIGGER_FLAGS.has(part)) return undefined;
    flags |= TRIGGER_FLAGS.get(part);
  }
  return flags;
}

// An auto-spell's flags as rAthena completes them: no range is both, no attack type a weapon attack,
// and without BF_NORMAL or BF_SKILL magic and misc take skills while a weapon attack takes normal
// attacks alone. The hit must then match each of the three in turn, so a weapon attack with magic
// added (which brings in skills) fires on weapon skills too.
function autoSpellFlags(flags) {
  let out = flags;
  if (!(out & (SHORT | LONG))) out |= SHORT | LONG;
  if (!(out & (WEAPON | MAGIC | MISC))) out |= WEAPON;
  if (!(out & (SKILL | NORMAL))) {
    if (out & (MAGIC | MISC)) out |= SKILL;
    if (out & WEAPON) out |= NORMAL;
  }
  return out;
}

// What sets the bonus off, with the other bonuses' defaults for what the flags leave open (an
// auto-spell's with `autoSpell`): both ranges, weapon attacks, and for weapon attacks both normal
// attacks and skills. A normal attack is a weapon attack: the magical or misc damage of flags that
// name normal attacks alone is never dealt.
function triggerFromFlags(text, whenHit, autoSpell = false) {
  const given = triggerFlags(text);
  if (given === undefined) return undefined;
  const flags = autoSpell ? autoSpellFlags(given) : given;
  const has = (bit) => (flags & bit) !== 0;
  const normalOnly = has(NORMAL) && !has(SKILL);
  const types = [
    [WEAPON, "physical"],
    [MAGIC, "magical"],
    [MISC, "misc"],
  ].filter(([bit]) => has(bit));
  const dealt = types.filter(([bit]) => !normalOnly || bit === WEAPON);
  const never = normalOnly && types.length > 0 && dealt.length === 0;
  const kinds = (never ? types : dealt).map(([, word]) => word);
  const kind = kinds.length ? kinds.join(" or ") : "physical";
  const range = has(SHORT) && !has(LONG) ? "melee " : has(LONG) && !has(SHORT) ? "ranged " : "";
  let out = `${whenHit ? "when receiving" : "when dealing"} ${range}${kind} damage`;
  if (normalOnly) out += " from normal attacks";
  if (has(SKILL) && !has(NORMAL) && kind === "physical") out += " from skills";
  if (never) out += ", which never happens";
  return out;
}

// The phrase of an auto-bonus's trigger (physical, magical, misc, melee, ranged; default for several
// attack types), or undefined where no phrase says what the flags do (normal attacks only, physical
// skills only, a range of magic) or the flags cannot be read.
function autobonusKind(text) {
  const flags = triggerFlags(text);
  if (flags === undefined) return undefined;
  const has = (bit) => (flags & bit) !== 0;
  if (has(NORMAL) && !has(SKILL)) return undefined;
  const types = [WEAPON, MAGIC, MISC].filter(has);
  const ranged = has(SHORT) !== has(LONG);
  if (types.length > 1) return ranged ? undefined : "default";
  if (types.length === 0 || types[0] === WEAPON) {
    if (has(SKILL) && !has(NORMAL)) return undefined;
    return ranged ? (has(SHORT) ? "melee" : "ranged") : "physical";
  }
  if (ranged) return undefined;
  return types[0] === MAGIC ? "magical" : "misc";
}

// The line a trigger gives, or undefined (the statement shown as written) for flags the tables cannot
// read.
const withTrigger = (trigger, line) => (trigger === undefined ? undefined : line(trigger));

// rAthena's ATF_ flags of the status effects a bonus inflicts: whom it lands on, and what sets it off.
const ATF = new Map([
  ["ATF_SELF", 0x01],
  ["ATF_TARGET", 0x02],
  ["ATF_SHORT", 0x04],
  ["ATF_LONG", 0x08],
  ["ATF_WEAPON", 0x10],
  ["ATF_MAGIC", 0x20],
  ["ATF_MISC", 0x40],
  ["ATF_SKILL", 0x60],
]);

// bAddEff / bAddEffWhenHit with their ATF_ flags: the chance in hundredths of a percent, the target
// by default (the attacker when hit), the user with ATF_SELF; by default on physical attacks.
function effectLine(name, eff, rate, atf, ticks) {
  let flags = 0;
  for (const part of splitTopLevel(atf, "|")) {
    if (!ATF.has(part)) return undefined;
    flags |= ATF.get(part);
  }
  const has = (bit) => (flags & bit) !== 0;
  const whenHit = name.toLowerCase() === "baddeffwhenhit";
  const other = whenHit ? "the attacker" : "the target";
  const target = has(0x01) ? (has(0x02) ? `yourself and ${other}` : "yourself") : other;
  const kinds = [
    [0x10, "physical"],
    [0x20, "magical"],
    [0x40, "misc"],
  ]
    .filter(([bit]) => has(bit))
    .map(([, word]) => word);
  const range = has(0x04) && !has(0x08) ? "melee " : has(0x08) && !has(0x04) ? "ranged " : "";
  return fill(
    "Adds a {}% chance to inflict {}{} on {} when {} {}{} damage.",
    scaledText(rate, 100, expressionText),
    effect(eff),
    ticks === undefined ? "" : ` for ${isWhole(ticks) ? ticks : expressionText(ticks)}ms`,
    target,
    whenHit ? "receiving" : "dealing",
    range,
    kinds.length ? kinds.join(" or ") : "physical",
  );
}

// bonus3 bAutoSpell / bAutoSpellWhenHit and the bonus4 / bonus5 forms with their cast option (&1 the
// enemy, for bAutoSpellOnSkill the user instead of the skill's target; &2 a random level) and, in
// bonus5, their trigger flags. `args` are the pieces after the name; undefined for another shape.
// Without a target flag rAthena casts a self or support skill on the wearer, any other on the enemy;
// "" for a skill outside the table (or bAutoSpellOnSkill, whose target is the used skill's).
function untargetedCastTarget(name, skill) {
  const onWearer = name === "bAutoSpellOnSkill" ? undefined : castsOnWearer(skill);
  if (onWearer === undefined) return "";
  if (onWearer) return " on the user";
  return name === "bAutoSpellWhenHit" ? " on the attacker" : " on the enemy";
}

export function autoSpellLine(command, writtenName, args) {
  const name = canonicalBonusName(writtenName);
  const onSkill = name === "bAutoSpellOnSkill";
  if (!AUTOSPELL_NAMES.has(name) || (onSkill && command === "bonus3")) return undefined;
  const count = { bonus3: 3, bonus4: 4, bonus5: 5 }[command];
  if (args.length !== count || args.some((piece) => piece === "")) return undefined;
  const first = onSkill ? 1 : 0;
  const [skill, level, rate] = args.slice(first, first + 3);
  let levelText = isWhole(level) ? level : expressionText(level);
  const chance = scaledText(rate, 10, expressionText);
  const option = command === "bonus5" || (command === "bonus4" && !onSkill) ? args.at(-1) : undefined;
  const flag = option !== undefined && isWhole(option) ? Number(option) : undefined;
  if (flag !== undefined && flag & 2) levelText = `1~${levelText} (random)`;
  let target = "";
  if (flag !== undefined && onSkill) target = flag & 1 ? " on the user" : "";
  else if (flag !== undefined)
    target =
      flag & 1 ? (name === "bAutoSpellWhenHit" ? " on the attacker" : " on the enemy") : " on the user";
  else target = untargetedCastTarget(name, skill);
  let trigger;
  if (onSkill) trigger = fill("when using ^009900{}^000000", skillNamePreview(args[0]));
  else if (command === "bonus5") trigger = triggerFromFlags(args[3], name === "bAutoSpellWhenHit", true);
  else trigger = AUTOSPELL_TRIGGERS[name];
  if (trigger === undefined) return undefined;
  return fill(
    "Add a {}% chance of auto casting Level {} ^009900{}^000000{} {}.",
    chance,
    levelText,
    skillNamePreview(skill.replace(/^"+|"+$/g, "")),
    target,
    trigger,
  );
}
const SCALED = /^\(?(-?[0-9]+)\+(-?[0-9]+)\*\(readparam\(([\p{L}\p{N}_]+)\)(>=|>|<=|<|==)(-?[0-9]+)\)\)?$/iu;

export function levelScaledRate(rate) {
  const m = SCALED.exec(rate.replace(/\s+/gu, ""));
  if (!m) return undefined;
  const a = Number(m[1]);
  const b = Number(m[2]);
  return {
    base: decimalText(a / 10),
    max: decimalText((a + b) / 10),
    stat: statName(m[3]),
    op: m[4],
    n: m[5],
  };
}

export function scaledAutoSpellLines(writtenName, a, b, rate) {
  const name = canonicalBonusName(writtenName);
  if (!AUTOSPELL_NAMES.has(name) || !rate.trim().startsWith("(")) return undefined;
  const scaled = levelScaledRate(rate);
  if (!scaled) return undefined;
  const skill = skillNameLoose(a);
  const trigger =
    name === "bAutoSpellWhenHit"
      ? AUTOSPELL_TRIGGERS.bAutoSpellWhenHit
      : name === "bAutoSpellOnSkill"
        ? `when using ${a.trim()}`
        : "on attack";
  const level = b.trim();
  return [
    fill(
      "Add a {}% chance of auto casting Level {} ^009900{}^000000{} {}.",
      scaled.base,
      level,
      skill,
      untargetedCastTarget(name, a.trim().replace(/^"|"$/g, "")),
      trigger,
    ),
    fill("^6699FF[ Base {} {} {} ]^000000", scaled.stat, scaled.op, scaled.n),
    fill(
      "Add a chance of auto casting Level {} ^009900{}^000000 is increased to {}%.",
      level,
      skill,
      scaled.max,
    ),
  ];
}

// ----- Form 5: bonus3 -----

const vanishPool = (name) => (name.startsWith("bHP") ? "HP" : "SP");

// Rows whose last part is a trigger (bf or atf) read their value from the second argument, as
// rAthena orders them, and take any last part; rows marked expression read a last part that is one.
const BONUS3 = [
  {
    names: ["bAddEle"],
    anyCase: true,
    trigger: true,
    line: (a, b, bf) =>
      withTrigger(triggerFromFlags(bf, false), (trigger) =>
        fill("Increases damage against {} Property enemies by {} {}.", elementName(a), percent(b), trigger),
      ),
  },
  // rAthena: a reduction of the damage taken; a negative value is more damage taken.
  {
    names: ["bSubEle"],
    anyCase: true,
    trigger: true,
    line: (a, b, bf) =>
      withTrigger(triggerFromFlags(bf, true), (trigger) =>
        isWhole(b) && Number(b) < 0
          ? fill("Receive {}% more damage from {} Property attacks {}.", b.slice(1), elementName(a), trigger)
          : fill("Reduces damage from {} Property attacks by {} {}.", elementName(a), percent(b), trigger),
      ),
  },
  {
    names: ["bAddEff", "bAddEffWhenHit"],
    anyCase: true,
    trigger: true,
    line: (a, b, atf, name) => effectLine(name, a, b, atf),
  },
  {
    names: ["bAddMonsterDropItem"],
    expression: true,
    line: (a, b, n) =>
      fill(
        "Add a {} chance of gaining '^009900{}^000000' each time a {} monster is killed.",
        dropChanceText(n),
        item(a),
        race(b),
      ),
  },
  {
    names: ["bAddClassDropItem"],
    expression: true,
    line: (a, b, n) =>
      fill(
        "Add a {} chance of gaining '^009900{}^000000' each time a {} monster is killed.",
        dropChanceText(n),
        item(a),
        className(b),
      ),
  },
  {
    names: ["bAddMonsterIdDropItem"],
    expression: true,
    line: (a, b, n) =>
      fill(
        "Add a {} chance of gaining '^009900{}^000000' each time monster #{} is killed.",
        dropChanceText(n),
        item(a),
        b,
      ),
  },
  {
    names: ["bHPVanishRaceRate", "bSPVanishRaceRate"],
    line: (a, b, n, name) =>
      fill(
        "Adds a {} chance of decreasing enemy's {} by {} when attacking {} monsters.",
        perMilleText(b),
        vanishPool(name),
        percent(n),
        race(a),
      ),
  },
  {
    names: ["bHPVanishRate", "bSPVanishRate"],
    trigger: true,
    line: (a, b, bf, name) =>
      withTrigger(triggerFromFlags(bf, false), (trigger) =>
        fill(
          "Adds a {} chance of decreasing enemy's {} by {} {}.",
          perMilleText(a),
          vanishPool(name),
          percent(b),
          trigger,
        ),
      ),
  },
  {
    names: ["bStateNoRecoverRace"],
    line: (a, b, n) =>
      fill(
        "Adds a {} chance to prevent HP/SP recovery of {} enemies for {}ms.",
        perMyriadText(b),
        race(a),
        n,
      ),
  },
  {
    names: ["bAddMonsterDropItemGroup", "bAddClassDropItemGroup"],
    expression: true,
    line: (a, b, n, name) =>
      fill(
        "Adds a {} chance of obtaining an item from group {} when killing a {} monster.",
        dropChanceText(n),
        itemGroup(a),
        name === "bAddClassDropItemGroup" ? className(b) : race(b),
      ),
  },
  {
    names: ["bAddEffOnSkill"],
    line: (a, b, n) =>
      fill(
        "{} chance to inflict {} on the target when using ^009900{}^000000.",
        perMyriadText(n),
        effect(b),
        skillNamePreview(a),
      ),
  },
  {
    names: ["bSubRace"],
    trigger: true,
    line: (a, b, bf) => {
      const name = race(a);
      if (name === "") return null;
      return withTrigger(triggerFromFlags(bf, true), (trigger) =>
        fill("Damage reduction against {} monsters + {} {}.", name, lenientPercent(b), trigger),
      );
    },
  },
];

function bonus3Row(name) {
  const lower = name.toLowerCase();
  return BONUS3.find(
    (r) => r.names.includes(name) || (r.anyCase && r.names.some((n) => n.toLowerCase() === lower)),
  );
}

// Form 5; undefined when the statement does not have this form.
export function bonus3Line(writtenName, a, b, last) {
  const name = canonicalBonusName(writtenName);
  const autoSpell = autoSpellLine(
    "bonus3",
    name,
    [a, b, ...splitTopLevel(last, ",")].map((p) => p.trim()),
  );
  if (autoSpell !== undefined) return [autoSpell];
  const n = last.trim();
  const integer = /^-?[0-9]+$/.test(n);
  const r = bonus3Row(name);
  if (!integer && !r?.trigger && !r?.expression) return undefined;
  const x = a.trim();
  const y = b.trim();
  const line = r ? r.line(x, y, n, name) : `${name} ${x}, ${y} ${signedValueText(n)}`;
  if (line === undefined) return undefined;
  return line === null ? [] : [playerWording(line, x, y)];
}

function playerWording(line, ...args) {
  for (const arg of args) {
    const name = !raceName(arg) && playerRaceName(arg);
    if (!name) continue;
    // "a Doram players" reads as one player.
    const one = name.replace(/s$/, "");
    return line
      .replaceAll(`a ${name} monster`, `a ${one}`)
      .replaceAll(`${name} monsters`, name)
      .replaceAll(`${name} monster`, name);
  }
  return line;
}

// ----- Form 6: bonus4 and bonus5 -----

const orMissing = (value, missing, text) => (value === undefined ? missing : text(value));
const rateOr = (value, reader) => orMissing(value, "0%", (v) => (lenient(v) === undefined ? v : reader(v)));

export function bonus45Line(name, rest, command) {
  const autoSpell = autoSpellLine(command, name, splitTopLevel(rest, ","));
  if (autoSpell !== undefined) return autoSpell;
  const x = rest.split(",").map((piece) => piece.trim());
  const lower = name.toLowerCase();
  // eff, n, atf, t: the four pieces, or the statement as written.
  if (lower === "baddeff" || lower === "baddeffwhenhit")
    return (x.length === 4 && effectLine(name, x[0], x[1], x[2], x[3])) || `${name} ${x.join(", ")}`;
  if (name === "bAddEffOnSkill") {
    // ATF_SELF puts the effect on the user; the target is the default.
    const flags = splitTopLevel(x[3] ?? "", "|");
    const self = flags.includes("ATF_SELF");
    return fill(
      "{} chance to inflict {}{} when using ^009900{}^000000.",
      rateOr(x[2], perMyriadText),
      effect(x[1] ?? ""),
      self ? (flags.includes("ATF_TARGET") ? " on yourself and the target" : " on yourself") : "",
      skillNamePreview(x[0] ?? ""),
    );
  }
  if (name === "bSetDefRace" || name === "bSetMDefRace") {
    const target = race(x[0] ?? "");
    if (target === "") return null;
    // rAthena starts the status with the rate in hundredths of a percent, as every status start
    // (its own database gives 10000 for a sure one).
    return playerWording(
      fill(
        "Adds a {} chance to set {} enemy's {} to {} for {}ms on normal attack.",
        orMissing(x[1], "0%", (v) => `${scaledText(v, 100, expressionText)}%`),
        target,
        name === "bSetMDefRace" ? "MDEF" : "DEF",
        x[3] ?? "0",
        x[2] ?? "?",
      ),
      x[0] ?? "",
    );
  }
  return `${name} ${x.join(", ")}`;
}

// ----- Form 7: autobonus, autobonus2 (when hit) and autobonus3 (on using a skill) -----

// The flags may be left out (rAthena then takes BF_WEAPON); the duration must end its piece.
const AUTOBONUS =
  /^autobonus([0-9]?)\s+"((?:[^"\\]|\\.)*)"\s*,\s*([0-9]+)\s*,\s*([0-9]+)(?=\s*(?:,|$))(?:\s*,\s*(?:"([^"\\,]+)"|([^,"\n]+)))?/iu;
const UNREADABLE = { "": "Autobonus on attack", 2: "Autobonus when hit", 3: "Autobonus on skill use" };

// When it fires: autobonus on attacking and autobonus2 on being hit, by their trigger flags (named as
// written where they cannot be read); autobonus3 on using the skill it names there.
function autobonusTrigger(variant, flags) {
  if (variant === "3")
    return fill("when using ^009900{}^000000", hasSkill(flags) ? skillNamePreview(flags) : flags);
  const whenHit = variant === "2";
  return triggerFromFlags(flags, whenHit) ?? `when ${whenHit ? "receiving" : "dealing"} damage (${flags})`;
}

export function autobonusLine(statement, translate) {
  const m = AUTOBONUS.exec(statement);
  const variant = /^autobonus([0-9]?)/i.exec(statement)[1];
  if (!m) return UNREADABLE[variant] ?? UNREADABLE[""];
  const [, , script, r, d, quotedFlags, bareFlags] = m;
  const given = quotedFlags ?? bareFlags;
  // autobonus3 names its skill there: without one it cannot be said.
  if (given === undefined && variant === "3") return UNREADABLE[variant];
  const flags = (given ?? "BF_WEAPON").trim();
  if (flags === "") return UNREADABLE[variant] ?? UNREADABLE[""];
  const rate = Number(r);
  const rateText = rate % 10 === 0 ? String(rate / 10) : (rate / 10).toFixed(1);
  const seconds = decimalText(Number(d) / 1000);
  const inner = script.replace(/\\(.)/g, "$1");
  const lines = translate(innerStatements(inner));
  const innerText = lines.length ? lines.join(", ") : inner.replace(/[{}]/g, "").trim();
  const line = fill(
    "Adds a {}% chance {} for {} seconds {}.",
    rateText,
    innerText,
    seconds,
    autobonusTrigger(variant, flags),
  );
  // The phrases name the attack that triggers; only the plain autobonus triggers on an attack.
  const kind = variant === "" ? autobonusKind(flags) : undefined;
  if (kind === undefined) return line;
  const values = { PCT: `${rateText}%`, INNER: innerText, DUR: seconds };
  return bonusPhrase("autobonus", kind, values) ?? bonusPhrase("autobonus", "default", values) ?? line;
}

// ----- Forms 8 and 10 -----

// The flags of skill: 0 learned for good, 1 while the item is worn (the default), 2 levels added to
// what the character has, 3 for good and kept through skill resets and job changes.
const SKILL_FLAGS = new Map([
  ["skill_perm", 0],
  ["skill_temp", 1],
  ["skill_templevel", 2],
  ["skill_perm_grant", 3],
]);

// A flag by its number or its name (in any case, as rAthena reads constants); undefined for another.
function skillFlag(text) {
  const t = text.trim();
  const flag = isWhole(t) ? Number(t) : SKILL_FLAGS.get(t.toLowerCase());
  return flag >= 0 && flag <= 3 ? flag : undefined;
}

// skill <skill>,<level>{,<flag>}: the flag says how the skill is given, not part of the level;
// undefined for a flag it does not know.
export function skillLine(skill, level, flagText) {
  const name = hasSkill(skill) ? skillNamePreview(skill) : skill.replaceAll("_", " ");
  const flag = flagText === undefined ? 1 : skillFlag(flagText);
  if (flag === undefined) return undefined;
  if (flag === 2)
    return fill(
      "Increases ^009900{}^000000 by {} {} (Level {} when not learned).",
      name,
      level,
      level === "1" ? "level" : "levels",
      level,
    );
  const kept = [
    ", kept after the item is removed",
    "",
    "",
    ", kept after the item is removed and through skill resets and job changes",
  ][flag];
  return fill("Enables use of Level {} ^009900{}^000000{}.", level, name, kept);
}

// A duration in milliseconds: whole minutes or seconds where it divides; INFINITE_TICK and -1 as no limit.
function durationText(ticks) {
  if (ticks === "INFINITE_TICK") return "with no time limit";
  if (!isWhole(ticks)) return `for ${scaledText(ticks, 1000, expressionText)} seconds`;
  const ms = Number(ticks);
  if (ms < 0) return "with no time limit";
  if (ms > 0 && ms % 60000 === 0) return `for ${ms / 60000} ${ms === 60000 ? "minute" : "minutes"}`;
  return `for ${scaledText(ticks, 1000)} ${ms === 1000 ? "second" : "seconds"}`;
}

// sc_start STATUS,TICKS,VAL1{,RATE,FLAG}; sc_start2 has VAL2 and sc_start4 VAL2 to VAL4 before the
// rate, which is in hundredths of a percent (10000 always).
export function statusStartLine(word, rest = "", values = 1) {
  const name = word.replace("SC_", "").replaceAll("_", " ");
  const pieces = splitTopLevel(rest, ",");
  if (pieces.length < 1 + values || pieces.slice(0, 1 + values).some((piece) => piece === ""))
    return fill("Grants: {}", name);
  const [ticks, ...after] = pieces;
  const strengths = after.slice(0, values);
  const rate = after[values];
  let line = fill("Grants: {}", name);
  if (strengths.some((value) => value !== "0"))
    line += ` (strength ${strengths.map((value) => (isWhole(value) ? value : expressionText(value))).join(", ")})`;
  line += ` ${durationText(ticks)}`;
  if (rate !== undefined && rate !== "") {
    if (!isWhole(rate)) line += `, a (${expressionText(rate)} / 100)% chance`;
    else if (Number(rate) < 10000)
      line += `, a ${scaledText(String(Math.max(0, Number(rate))), 100)}% chance`;
  }
  return line;
}
