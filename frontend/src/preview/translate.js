// The preview translator: an item script to description lines in the client's colour codes,
// built in the page itself while the user types.
import { scriptStatements } from "./conditions.js";
import { mergeTaggedLinesPreview } from "./merge.js";
import { bonusValueLine, bonusFlagLine } from "./bonus1.js";
import { bonus2Line } from "./bonus2.js";
import { splitTopLevel } from "./values.js";
import {
  scaledAutoSpellLines,
  bonus3Line,
  bonus45Line,
  autobonusLine,
  skillLine,
  statusStartLine,
} from "./bonus3.js";

const NAME = "(b[\\p{L}\\p{N}_]*)";
const FORM_1 = new RegExp(`^bonus\\s+${NAME}\\s*,([\\s\\S]*)$`, "iu");
const FORM_2 = new RegExp(`^bonus\\s+${NAME}$`, "iu");
const FORM_3 = new RegExp(`^bonus2\\s+${NAME}\\s*,([^,]*),([\\s\\S]*)$`, "iu");
const FORM_4_5 = new RegExp(`^bonus3\\s+${NAME}\\s*,([\\s\\S]*)$`, "iu");
const FORM_6 = new RegExp(`^bonus[45]\\s+${NAME}\\s*,([\\s\\S]*)$`, "iu");
const FORM_7 = /^autobonus[0-9]?\s/iu;
// The level, then the flag of how the skill is given.
const FORM_8 = /^skill\s+("?)([\p{L}\p{N}_]+)\1\s*,\s*([0-9]+)(?:\s*,\s*([^,]*))?/iu;
const FORM_9 = /^getitem\s/iu;
// sc_start2 and sc_start4 too: the file gets their status line, so the preview shows it.
const FORM_10 = /^sc_start([24]?)\s+([\p{L}\p{N}_]+)\s*([\s\S]*)$/iu;
const FORM_11 = /^(?:set|setarray|callfunc|if|else|while|for|end|return|close)(?![\p{L}\p{N}_])/iu;
// Unrecognised statements this long or longer are dropped rather than shown raw.
const MAX_RAW = 80;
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
    // Cut outside parentheses: an argument such as max(getskilllv("AC_DOUBLE"),3) holds a comma.
    const pieces = (m = FORM_4_5.exec(statement)) ? splitTopLevel(m[2], ",") : [];
    if (pieces.length >= 3) {
      const [a, b, ...rest] = pieces;
      const last = rest.join(",");
      const lines = scaledAutoSpellLines(m[1], a, b, last) ?? bonus3Line(m[1], a, b, last);
      if (lines) return lines;
    }
  } else if (kind === "4" || kind === "5") {
    if ((m = FORM_6.exec(statement))) {
      const line = bonus45Line(m[1], m[2], `bonus${kind}`);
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
  const skill = (m = FORM_8.exec(statement)) && skillLine(m[2], m[3], m[4]);
  if (skill) return [skill];
  if (FORM_9.test(statement)) return [];
  if ((m = FORM_10.exec(statement)))
    return [statusStartLine(m[2], m[3].startsWith(",") ? m[3].slice(1) : "", Number(m[1] || 1))];
  if (FORM_11.test(statement)) return [];
  return statement.length < MAX_RAW ? [statement] : [];
}

// What always holds comes first, so that a statement written after an if block never reads as part
// of it; then the statements of each label together, the labels in the order they first appear
// (as the back end orders them).
function inLabelOrder(entries) {
  const order = [];
  for (const { label } of entries) if (!order.includes(label)) order.push(label);
  // Not sort(): it puts undefined last whatever the comparison says.
  const ordered = [
    ...order.filter((label) => label === undefined),
    ...order.filter((label) => label !== undefined),
  ];
  return ordered.flatMap((label) => entries.filter((entry) => entry.label === label));
}

export function translateScriptPreview(script) {
  if (typeof script !== "string" || script.trim() === "") return [];
  const entries = scriptStatements(script).map(({ labels, statement }) => ({
    label: labels.length ? labels.join(" ") : undefined,
    statement,
  }));
  const lines = [];
  let last;
  for (const { label, statement } of inLabelOrder(entries)) {
    if (label !== last && label !== undefined) lines.push(`^009900${label}^000000`);
    last = label;
    lines.push(...statementLines(statement));
  }
  return mergeTaggedLinesPreview(lines).map((line) =>
    HAS_CONTROL.test(line) ? line.replace(CONTROL, " ") : line,
  );
}
