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
  statusEffectName,
  colorStatusEffect,
  itemName,
  autobonusTriggers,
} from "./tables.js";
import {
  lenient,
  lenientPercent,
  signedValueText,
  signedPercentText,
  perMyriadText,
  perMilleText,
  roundedRateText,
  decimalText,
  fill,
} from "./values.js";

const effect = (text) => colorStatusEffect(statusEffectName(text));
const race = (text) => raceName(text) || playerRaceName(text) || text;
const item = (text) => itemName(lenient(text) ?? 0);
// n% where rAthena gives a plain percentage.
const percent = (text) => lenientPercent(text);

// ----- Form 4: an auto-spell whose chance grows with a stat -----

const AUTOSPELL_NAMES = new Set(["bAutoSpell", "bAutoSpellWhenHit", "bAutoSpellOnSkill"]);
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
      ? "on the user when the user receives Physical Damage"
      : name === "bAutoSpellOnSkill"
        ? `when using ${a.trim()}`
        : "on attack";
  const level = b.trim();
  return [
    fill(
      "Add a {}% chance of auto casting Level {} ^009900{}^000000 {}.",
      scaled.base,
      level,
      skill,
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
// rAthena orders them, and take any last part.
const BONUS3 = [
  {
    names: ["bAddEle"],
    anyCase: true,
    trigger: true,
    line: (a, b) => fill("Damage to {} element {}", elementName(a), signedPercentText(b)),
  },
  {
    names: ["bSubEle"],
    anyCase: true,
    trigger: true,
    line: (a, b) => fill("Damage from {} element {}", elementName(a), signedPercentText(b)),
  },
  {
    names: ["bAddEff", "bAddEffWhenHit"],
    anyCase: true,
    trigger: true,
    line: (a, b) => fill("Inflict {} {} chance", effect(a), roundedRateText(b)),
  },
  {
    names: ["bAutoSpell"],
    line: (a, b) => fill("AutoSpell ^009900{}^000000 Lv {} on attack", skillNameLoose(a), b),
  },
  {
    names: ["bAutoSpellWhenHit"],
    line: (a, b) => fill("AutoSpell ^009900{}^000000 Lv {} when hit", skillNameLoose(a), b),
  },
  {
    names: ["bAddMonsterDropItem"],
    line: (a, b) =>
      fill("Add a chance of gaining '^009900{}^000000' each time a {} monster is killed.", item(a), race(b)),
  },
  {
    names: ["bAddClassDropItem"],
    line: (a, b) =>
      fill(
        "Add a chance of gaining '^009900{}^000000' each time a {} monster is killed.",
        item(a),
        className(b),
      ),
  },
  {
    names: ["bAddMonsterIdDropItem"],
    line: (a, b) =>
      fill("Add a chance of gaining '^009900{}^000000' each time monster #{} is killed.", item(a), b),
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
    line: (a, b, _n, name) =>
      fill(
        "Adds a {} chance of decreasing enemy's {} by {} with normal attack.",
        perMilleText(a),
        vanishPool(name),
        percent(b),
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
    names: ["bAddMonsterDropItemGroup"],
    line: (a, b) =>
      fill("Adds a chance of obtaining an item from group {} when killing a {} monster.", a, race(b)),
  },
  {
    names: ["bAddClassDropItemGroup"],
    line: (a, b) =>
      fill("Adds a chance of obtaining an item from group {} when killing a {} monster.", a, className(b)),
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
    line: (a, b) => {
      const name = race(a);
      return name === "" ? null : fill("Damage reduction against {} monsters + {}.", name, lenientPercent(b));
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
  const n = last.trim();
  const integer = /^-?[0-9]+$/.test(n);
  const r = bonus3Row(name);
  if (!integer && !r?.trigger) return undefined;
  const x = a.trim();
  const y = b.trim();
  const line = r ? r.line(x, y, n, name) : `${name} ${x}, ${y} ${signedValueText(n)}`;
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

export function bonus45Line(name, rest) {
  const x = rest.split(",").map((piece) => piece.trim());
  const lower = name.toLowerCase();
  if (name === "bAutoSpellOnSkill") {
    return fill(
      "Adds a {} chance to AutoSpell ^009900{}^000000 Lv {} when using ^009900{}^000000.",
      rateOr(x[3], perMilleText),
      skillNameLoose(x[1] ?? ""),
      x[2] ?? "?",
      skillNameLoose(x[0] ?? ""),
    );
  }
  if (lower === "baddeff")
    return fill("Inflict {} {} chance", effect(x[0] ?? ""), roundedRateText(x[1] ?? ""));
  if (name === "bAddEffOnSkill") {
    return fill(
      "{} chance to inflict {} when using ^009900{}^000000.",
      rateOr(x[2], perMyriadText),
      effect(x[1] ?? ""),
      skillNamePreview(x[0] ?? ""),
    );
  }
  if (name === "bSetDefRace" || name === "bSetMDefRace") {
    const target = race(x[0] ?? "");
    if (target === "") return null;
    // rAthena: the chance is n%, not hundredths of a percent.
    return playerWording(
      fill(
        "Adds a {} chance to set {} enemy's {} to {} for {}ms on normal attack.",
        rateOr(x[1], percent),
        target,
        name === "bSetMDefRace" ? "MDEF" : "DEF",
        x[3] ?? "0",
        x[2] ?? "?",
      ),
      x[0] ?? "",
    );
  }
  if (name === "bAutoSpell" || name === "bAutoSpellWhenHit") {
    return fill(
      "Adds a {} chance to AutoSpell ^009900{}^000000 Lv {} {}.",
      rateOr(x[2], perMilleText),
      skillNameLoose(x[0] ?? ""),
      x[1] ?? "?",
      name === "bAutoSpellWhenHit" ? "when hit" : "on attack",
    );
  }
  return `${name} ${x.join(", ")}`;
}

// ----- Form 7: autobonus, autobonus2 (when hit) and autobonus3 (on using a skill) -----

const AUTOBONUS =
  /^autobonus([0-9]?)\s+"((?:[^"\\]|\\.)*)"\s*,\s*([0-9]+)\s*,\s*([0-9]+)\s*,\s*(?:"([^"\\,]+)"|([^,"\n]+))/iu;
const KINDS = [
  ["BF_MAGIC", "magical"],
  ["BF_MISC", "misc"],
  ["BF_SHORT", "melee"],
  ["BF_LONG", "ranged"],
];
const UNREADABLE = { "": "Autobonus on attack", 2: "Autobonus when hit", 3: "Autobonus on skill use" };

function autobonusKind(flags) {
  return KINDS.find(([flag]) => flags.includes(flag))?.[1] ?? "physical";
}

export function autobonusLine(statement, translate) {
  const m = AUTOBONUS.exec(statement);
  const variant = /^autobonus([0-9]?)/i.exec(statement)[1];
  if (!m) return UNREADABLE[variant] ?? UNREADABLE[""];
  const [, , script, r, d, quotedFlags, bareFlags] = m;
  const flags = (quotedFlags ?? bareFlags).trim();
  if (flags === "") return UNREADABLE[variant] ?? UNREADABLE[""];
  const rate = Number(r);
  const rateText = rate % 10 === 0 ? String(rate / 10) : (rate / 10).toFixed(1);
  const seconds = decimalText(Number(d) / 1000);
  const inner = script.replace(/\\(.)/g, "$1");
  const lines = translate(inner);
  const innerText = lines.length ? lines.join(", ") : inner.replace(/[{}]/g, "").trim();
  const command = `autobonus${variant}`;
  const trigger = autobonusTriggers.find(
    ([name, flag]) => name === command && (flag === "" || flags.includes(flag)),
  );
  const skill = hasSkill(flags) ? skillNamePreview(flags) : flags;
  const condition = trigger ? fill(trigger[2], skill) : "dealing physical damage";
  const line = fill("Adds a {}% chance {} for {} seconds when {}.", rateText, innerText, seconds, condition);
  // The phrases name the attack that triggers; only the plain autobonus triggers on an attack.
  if (variant !== "") return line;
  const values = { PCT: `${rateText}%`, INNER: innerText, DUR: seconds };
  const kind = autobonusKind(flags);
  return bonusPhrase("autobonus", kind, values) ?? bonusPhrase("autobonus", "default", values) ?? line;
}

// ----- Forms 8 and 10 -----

export function skillLine(skill, level) {
  const name = hasSkill(skill) ? skillNamePreview(skill) : skill.replaceAll("_", " ");
  return fill("Enables use of Level {} ^009900{}^000000.", level, name);
}

export function statusStartLine(word) {
  return fill("Grants: {}", word.replace("SC_", "").replaceAll("_", " "));
}
