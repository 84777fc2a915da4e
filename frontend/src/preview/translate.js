// The preview translator: an item script to description lines in the client's colour codes,
// built in the page itself while the user types.
import { scriptStatements } from "./conditions.js";
import { mergeTaggedLinesPreview } from "./merge.js";
import { bonusValueLine, bonusFlagLine } from "./bonus1.js";
import { bonus2Line, playerTwinRace } from "./bonus2.js";
import { canonicalBonusName } from "./tables.js";
import {
  scaledAutoSpellLines, bonus3Line, bonus45Line, autobonusLine, skillLine, statusStartLine,
} from "./bonus3.js";

const NAME = "(b[\\p{L}\\p{N}_]*)";
const FORM_1 = new RegExp(`^bonus\\s+${NAME}\\s*,([\\s\\S]*)$`, "iu");
const FORM_2 = new RegExp(`^bonus\\s+${NAME}$`, "iu");
const FORM_3 = new RegExp(`^bonus2\\s+${NAME}\\s*,([^,]*),([\\s\\S]*)$`, "iu");
const FORM_4_5 = new RegExp(`^bonus3\\s+${NAME}\\s*,([^,]*),([^,]*),([\\s\\S]*)$`, "iu");
const FORM_6 = new RegExp(`^bonus[45]\\s+${NAME}\\s*,([\\s\\S]*)$`, "iu");
const FORM_7 = /^autobonus[0-9]?\s/iu;
const FORM_8 = /^skill\s+("?)([\p{L}\p{N}_]+)\1\s*,\s*([0-9]+)/iu;
const FORM_9 = /^getitem\s/iu;
const FORM_10 = /^sc_start\s+([\p{L}\p{N}_]+)/iu;
const FORM_11 = /^(?:set|setarray|callfunc|if|else|while|for|end|return|close)(?![\p{L}\p{N}_])/iu;
// Unrecognised statements this long or longer are dropped rather than shown raw.
const MAX_RAW = 80;
// Written where unconditioned statements follow conditioned ones, so they do not read as
// belonging to the condition above them.
const ALWAYS_LABEL = "[ Always ]";
// Control characters never reach the screen.
const CONTROL = /[\u0000-\u001F\u007F-\u009F]/g;
const HAS_CONTROL = /[\u0000-\u001F\u007F-\u009F]/;

function bonusLines(statement) {
  const kind = statement.charAt(5);
  let m;
  if (kind === "2") {
    if ((m = FORM_3.exec(statement))) {
      const line = bonus2Line(m[1], m[2], m[3]);
      return line === null ? [] : [line];
    }
  } else if (kind === "3") {
    if ((m = FORM_4_5.exec(statement))) {
      const lines = scaledAutoSpellLines(m[1], m[2], m[3], m[4]) ?? bonus3Line(m[1], m[2], m[3], m[4]);
      if (lines) return lines;
    }
  } else if (kind === "4" || kind === "5") {
    if ((m = FORM_6.exec(statement))) {
      const line = bonus45Line(m[1], m[2]);
      return line === null ? [] : [line];
    }
  } else if ((m = FORM_1.exec(statement))) {
    return [bonusValueLine(m[1], m[2])];
  } else if ((m = FORM_2.exec(statement))) {
    return [bonusFlagLine(m[1])];
  }
  return undefined;
}

function statementLines(statement) {
  const head = statement.slice(0, 5).toLowerCase();
  if (head === "bonus") {
    const lines = bonusLines(statement);
    if (lines) return lines;
  }
  let m;
  if (head === "autob" && FORM_7.test(statement)) return [autobonusLine(statement, translateScriptPreview)];
  if ((m = FORM_8.exec(statement))) return [skillLine(m[2], m[3])];
  if (FORM_9.test(statement)) return [];
  if ((m = FORM_10.exec(statement))) return [statusStartLine(m[1])];
  if (FORM_11.test(statement)) return [];
  return statement.length < MAX_RAW ? [statement] : [];
}

function twinKey(label, statement) {
  const m = /^bonus2/i.test(statement) && /rc_/i.test(statement) ? FORM_3.exec(statement) : null;
  return m ? [label, canonicalBonusName(m[1]), m[2].trim(), m[3].trim()] : undefined;
}

// A bonus against players beside the same bonus against their monster race (Demi-Human for
// humans, Brute for Doram) says nothing more; alone, it is kept.
function playerTwins(entries) {
  const seen = new Set();
  const keys = entries.map(({ label, statement }) => twinKey(label, statement));
  for (const key of keys) if (key) seen.add(key.join("\u0000"));
  return keys.map((key) => {
    const twin = key && playerTwinRace(key[2]);
    return twin !== undefined && seen.has([key[0], key[1], twin, key[3]].join("\u0000"));
  });
}

export function translateScriptPreview(script) {
  if (typeof script !== "string" || script.trim() === "") return [];
  const entries = scriptStatements(script).map(({ labels, statement }) => ({
    label: labels.length ? labels.join(" ") : undefined,
    statement,
  }));
  const dropped = playerTwins(entries);
  const lines = [];
  let last;
  let closing = false;
  entries.forEach(({ label, statement }, i) => {
    if (label !== last) {
      if (label !== undefined) lines.push(`^009900${label}^000000`);
      closing = label === undefined;
      last = label;
    }
    const own = dropped[i] ? [] : statementLines(statement);
    if (closing && own.length) {
      lines.push(`^009900${ALWAYS_LABEL}^000000`);
      closing = false;
    }
    lines.push(...own);
  });
  return mergeTaggedLinesPreview(lines).map((line) => (HAS_CONTROL.test(line) ? line.replace(CONTROL, " ") : line));
}
