// The preview over real scripts of rAthena's databases (skipped without the shared corpus): it
// never throws or shows internal text, and on a fixed sample it gives the back end's lines
// wherever the two translators are meant to agree.
import { test, describe, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { load } from "js-yaml";
import { translateScriptPreview, setBonusTemplates } from "../../../frontend/src/preview/index.js";
import { scriptStatements } from "../../../frontend/src/preview/conditions.js";
import { corpusPresent, renewalScripts, RENEWAL_FILES } from "../../../bench/preview_corpus.mjs";

const skip = corpusPresent() ? false : "shared corpus not available";
const scripts = skip ? [] : renewalScripts();

// Lines that only internal text could give: a grouping tag, an unfilled place, a control character.
function internalText(line) {
  if (typeof line !== "string") return "not a text";
  if (/[\u0000-\u001F\u007F-\u009F]/.test(line)) return "control character";
  if (line.includes("{}")) return "unfilled place";
  if (/ELE:|CRIT:|\[object /.test(line)) return "tag";
  return undefined;
}

describe("every renewal script", { skip }, () => {
  test("translates without a throw or internal text", { timeout: 120_000 }, () => {
    const faults = [];
    for (const { file, id, field, script } of scripts) {
      let lines;
      try {
        lines = translateScriptPreview(script);
      } catch (error) {
        faults.push(`${file} ${id} ${field}: throws ${error}`);
        continue;
      }
      for (const line of lines) {
        const fault = internalText(line);
        if (fault) faults.push(`${file} ${id} ${field}: ${fault}: ${JSON.stringify(line)}`);
      }
    }
    assert.deepEqual(faults.slice(0, 20), []);
  });
});

// The two translators are compared statement by statement: each statement of the sample, as the
// preview prepared it, goes alone to both. They are meant to give the same lines except for
// the kinds below (the preview's own wordings and tables, and the rAthena meanings the preview
// keeps where the back end's sentence differs); every other difference fails.
const NUMBER = /^-?[0-9]+$/;
const PLAYER = /RC_Player/;
const MEANT_TO_DIFFER = [
  ["condition labels and variables are the preview's own", (s) => /^(if|else)\b/i.test(s.text)],
  [
    "a value that is an expression keeps its unit and reads as written",
    (s) => s.value !== undefined && !NUMBER.test(s.value),
  ],
  [
    "an auto-spell's rate that is an expression reads as the preview writes expressions",
    (s) => /^bAutoSpell/.test(s.name ?? "") && s.rate !== undefined && !NUMBER.test(s.rate),
  ],
  ["player races are said, not dropped", (s) => PLAYER.test(s.text)],
  ["Size_All is 'All Sizes'", (s) => s.text.includes("Size_All")],
  [
    "bonus4 and bonus5 have sentences only in the preview, but for the auto-spells",
    (s) => /^bonus[45]$/.test(s.form) && !/^bAutoSpell/.test(s.name),
  ],
  [
    "bonus3 sentences only in the preview",
    (s) =>
      s.form === "bonus3" &&
      [
        "bAddMonsterIdDropItem",
        "bAddEle",
        "bHPVanishRaceRate",
        "bSPVanishRaceRate",
        "bStateNoRecoverRace",
        "bAddMonsterDropItemGroup",
        "bAddClassDropItemGroup",
        "bAddEffOnSkill",
      ].includes(s.name),
  ],
  [
    "one-argument sentences only in the preview",
    (s) =>
      s.form === "bonus" &&
      [
        "bIgnoreDefEle",
        "bIgnoreMDefEle",
        "bIgnoreDefRace",
        "bIgnoreMDefRace",
        "bIgnoreDefClass",
        "bIgnoreResRace",
        "bIgnoreMResRace",
        "bAllTraitStats",
        "bAgiVit",
        "bAgiDexStr",
        "bAllStats",
        "bAddItemHealRate",
        "bAddItemSPHealRate",
        "bNoRegen",
        "bAbsorbDmgMaxHP",
        "bAbsorbDmgMaxHP2",
        "bBreakWeaponRate",
        "bBreakArmorRate",
        "bAddStealRate",
        "bClassChange",
        "bDoubleRate",
        "bDoubleAddRate",
        "bSplashRange",
        "bSplashAddRange",
        "bUnbreakable",
        "bHPGainValue",
        "bSPGainValue",
        "bLongHPGainValue",
        "bLongSPGainValue",
        "bMagicHPGainValue",
        "bMagicSPGainValue",
        "bShortWeaponDamageReturn",
        "bLongWeaponDamageReturn",
        "bReduceDamageReturn",
        "bFixedCast",
        "bVariableCast",
        "bHealPower",
        "bHealPower2",
        "bNoCastCancel",
        "bNoCastCancel2",
        "bNoKnockback",
        "bNoGemStone",
        "bIntravision",
        "bPerfectHide",
        "bRestartFullRecover",
        "bNoMadoFuel",
        "bNoWalkDelay",
        "bNoSizeFix",
        "bUnbreakableWeapon",
        "bUnbreakableArmor",
        "bUnbreakableHelm",
        "bUnbreakableShield",
        "bUnbreakableGarment",
        "bUnbreakableShoes",
        "bUnstripableWeapon",
        "bUnstripableArmor",
        "bUnstripableHelm",
        "bUnstripableShield",
        "bUnstripable",
        "bAtk2",
        "bWeaponAtk",
        "bBaseExp",
        "bJobExp",
      ].includes(s.name),
  ],
  [
    "two-argument sentences written apart",
    (s) =>
      s.form === "bonus2" &&
      [
        "bNoRegen",
        "bSpeedRate",
        "bSpeedAddRate",
        "bAddSkillBlow",
        "bWeaponComaRace",
        "bWeaponComaClass",
        "bWeaponComaEle",
        "bSPVanishRate",
        "bHPVanishRate",
        "bAddItemGroupHealRate",
        "bAddItemGroupSPHealRate",
        "bIgnoreDefRace",
        "bIgnoreDefClass",
        "bIgnoreMDefRace",
        "bIgnoreDefEle",
        "bIgnoreMDefEle",
        "bWeaponAtk",
        "bResEff",
        "bHPDrainValueRace",
        "bHpDrainValueClass",
        "bSPDrainValueRace",
        "bSpDrainValueClass",
        "bSPGainRace",
        "bAddRace2",
        "bMagicAddRace2",
        "bClassChange",
        "bIgnoreResRaceRate",
        "bIgnoreMResRaceRate",
        "bAddEffOnSkill",
        "bCriticalAddRace",
      ].includes(s.name),
  ],
  [
    "rAthena's meaning where the back end's sentence differs",
    (s) =>
      s.form === "bonus2" &&
      ["bSkillUseSP", "bSkillUseSPrate", "bSubSkill", "bSubDefEle", "bMagicSubDefEle"].includes(s.name),
  ],
  [
    "auto-bonus forms (each side's own inner lines; a rate or duration that is an expression, a script joined from strings)",
    (s) => /^autobonus/.test(s.form),
  ],
  [
    "a skill outside the table is written with blanks; 'skill' needs a blank after it",
    (s) => s.form === "skill",
  ],
  [
    "statements skipped by whole word in the preview, by prefix in the back end",
    (s) => /^(set|getitem|callfunc|if|end|else|return)/i.test(s.text),
  ],
  [
    "sc_start (or sc_start2, sc_start4) needs a blank after it in the preview",
    (s) => /^sc_start(?![24]?\s)/i.test(s.text),
  ],
];

function parse(text) {
  const m = /^([a-z_]+[0-9]?)\s*(b[\p{L}\p{N}_]*)?\s*,?([\s\S]*)$/iu.exec(text);
  if (!m) return { text };
  const args = m[3].split(",").map((a) => a.trim());
  const value = /^bonus[2-5]?$/i.test(m[1])
    ? args[args.length - (m[1].toLowerCase() === "bonus3" ? 2 : 1)]
    : undefined;
  // The auto-spells' rate: after the skill and level (and the trigger skill of bAutoSpellOnSkill).
  const rate = args[m[2] === "bAutoSpellOnSkill" ? 3 : 2];
  return { text, form: m[1].toLowerCase(), name: m[2], value: value === "" ? undefined : value, rate };
}

const kindOf = (text) => MEANT_TO_DIFFER.find(([, matches]) => matches(parse(text)))?.[0];

function backEndLines(texts) {
  const run = spawnSync(process.env.TOVIK_DESCRIBE_LINES, {
    input: texts.join("\0"),
    maxBuffer: 64 * 1024 * 1024,
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout
    .split("\0")
    .slice(0, texts.length)
    .map((block) => (block === "" ? [] : block.replace(/\n$/, "").split("\n")));
}

const REGRESSION_TABLE = new URL("../../unit/describe/regression_scripts.json", import.meta.url);

function regressionScripts() {
  if (!fs.existsSync(REGRESSION_TABLE)) return [];
  return JSON.parse(fs.readFileSync(REGRESSION_TABLE, "utf8")).scripts.map((entry) => entry.script);
}

const tool = process.env.TOVIK_DESCRIBE_LINES;
const noTool = !tool || !fs.existsSync(tool) ? "back-end tool not built (TOVIK_DESCRIBE_LINES)" : false;

const SHIPPED_PHRASES = new URL("../../../Resources/bonus_templates.yml", import.meta.url);

// The app's path (the shipped phrases loaded) and the built-in sentences (none loaded).
const PHRASES = [
  ["with the shipped phrases loaded", () => load(fs.readFileSync(SHIPPED_PHRASES, "utf8"))],
  ["with no phrases loaded", () => ({})],
];

describe("a fixed sample against the back end", { skip: skip || noTool }, () => {
  after(() => setBonusTemplates({}));

  for (const [phrases, document] of PHRASES)
    test(`the same lines wherever they are meant to agree, ${phrases}`, (t) => {
      setBonusTemplates(document());
      // Every 25th script of the equipment, usable and combo files, and the back end's regression
      // scripts (chosen for the faults its translator had) when they are there.
      const sampled = scripts.filter((_entry, i) => i % 25 === 0).map((entry) => entry.script);
      const statements = [
        ...new Set(
          [...sampled, ...regressionScripts()].flatMap((script) =>
            scriptStatements(script).map((s) => s.statement),
          ),
        ),
      ];
      const theirs = backEndLines(statements.map((s) => `${s};`));
      const unexplained = [];
      const counts = new Map();
      let agreeing = 0;
      statements.forEach((statement, i) => {
        const ours = translateScriptPreview(`${statement};`);
        if (JSON.stringify(ours) === JSON.stringify(theirs[i])) {
          agreeing++;
          return;
        }
        const kind = kindOf(statement);
        if (kind) counts.set(kind, (counts.get(kind) ?? 0) + 1);
        else
          unexplained.push(
            `${statement}\n  preview:  ${JSON.stringify(ours)}\n  back end: ${JSON.stringify(theirs[i])}`,
          );
      });
      for (const [kind, count] of counts) t.diagnostic(`${count} apart: ${kind}`);
      t.diagnostic(`${agreeing} of ${statements.length} statements agree`);
      assert.ok(RENEWAL_FILES.length === 3 && statements.length > 1000, `${statements.length} statements`);
      assert.deepEqual(unexplained.slice(0, 20), []);
      assert.ok(agreeing > statements.length * 0.6, `${agreeing} of ${statements.length} agree`);
    });
});
