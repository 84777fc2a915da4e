// Preparing an item script and cutting it into statements, each with the labels of the
// conditions over it. `.@` variables are substituted while the statements are read, so that a use
// takes the value its own assignment gave it at that point of the script.
import { jobClasses, statName, itemName } from "./tables.js";
import { readableExpression, slotName } from "./readable.js";
import { splitTopLevel } from "./values.js";

const BLANK = /\s/u;
function isBlank(c) {
  if (c === undefined) return false;
  const code = c.charCodeAt(0);
  if (code === 32 || (code >= 9 && code <= 13)) return true;
  return code > 127 && BLANK.test(c);
}
// Deeper nesting than any real script; beyond it the scan ends, as for an unclosed block.
const MAX_DEPTH = 100;
// A value that grew past this (assignments that feed on themselves) counts as unknown.
const MAX_VALUE = 16 * 1024;
const UNKNOWN = null;

// The index just after the string whose quote is at `quote` (a backslash escapes the next
// character), or the end of the text.
export function skipString(text, quote) {
  for (let i = quote + 1; i < text.length; i++) {
    if (text[i] === "\\") i++;
    else if (text[i] === '"') return i + 1;
  }
  return text.length;
}

function findOutsideStrings(text, from, end, wanted) {
  for (let i = from; i < end; ) {
    if (text[i] === wanted) return i;
    i = text[i] === '"' ? skipString(text, i) : i + 1;
  }
  return -1;
}

function matchingClose(text, open, end, openChar, closeChar) {
  let depth = 0;
  for (let i = open; i < end; ) {
    const c = text[i];
    if (c === '"') {
      i = skipString(text, i);
      continue;
    }
    if (c === openChar) depth++;
    if (c === closeChar && --depth === 0) return i;
    i++;
  }
  return -1;
}

// "//" comments to the end of their line, then "/* */" blocks; never inside strings.
export function stripComments(script) {
  if (!script.includes("/")) return script;
  let out = "";
  let copied = 0;
  for (let i = 0; i < script.length; ) {
    const c = script.charCodeAt(i);
    if (c === 34) {
      i = skipString(script, i);
    } else if (c === 47 && script.charCodeAt(i + 1) === 47) {
      out += script.slice(copied, i);
      const lineEnd = script.indexOf("\n", i);
      i = copied = lineEnd < 0 ? script.length : lineEnd;
    } else if (c === 47 && script.charCodeAt(i + 1) === 42) {
      out += script.slice(copied, i) + " ";
      const close = script.indexOf("*/", i + 2);
      i = copied = close < 0 ? script.length : close + 2;
    } else {
      i++;
    }
  }
  return out + script.slice(copied);
}

// The text between the script's opening "{" and the "}" that closes it, when it opens with one.
export function outerBlockBody(text) {
  const trimmed = text.trim();
  if (!trimmed.startsWith("{")) return trimmed;
  const close = matchingClose(trimmed, 0, trimmed.length, "{", "}");
  return close < 0 ? trimmed : trimmed.slice(1, close);
}

// An auto-bonus's inner script, its statements only: the opening "{" goes also when the closing
// "}" is missing.
export function innerStatements(script) {
  const trimmed = script.trim();
  if (!trimmed.startsWith("{")) return trimmed;
  const close = matchingClose(trimmed, 0, trimmed.length, "{", "}");
  return close < 0 ? trimmed.slice(1) : trimmed.slice(1, close);
}

// ----- Variables -----

const ASSIGNMENT = /^\.@([\p{L}\p{N}_]+\$?)\s*([-+*/%]?)=(?!=)\s*([\s\S]*)$/u;
const SIMPLE = /^(?:-?[0-9]+|[\p{L}_][\p{L}\p{N}_]*(?:\s*\(\s*[\p{L}\p{N}_]*\s*\))?|"[^"]*")$/u;

const ASSIGNED = /^\s*[-+*/%]?=(?!=)/;

function isOperatorAround(text, start, end) {
  let before = start - 1;
  while (before >= 0 && isBlank(text[before])) before--;
  let after = end;
  while (after < text.length && isBlank(text[after])) after++;
  return "+-*/%".includes(text[before] ?? "") || "+-*/%".includes(text[after] ?? "");
}

function isNameChar(text, i) {
  const code = text.charCodeAt(i);
  if (code < 128)
    return (
      (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95
    );
  return NAME_CHAR.test(text[i]);
}
const NAME_CHAR = /[\p{L}\p{N}]/u;

// A variable's value: `base`, set where the label chain `chain` holds, plus `steps`: amounts that
// `+=` added under further conditions ({ labels, delta }, labels the whole chain of the step).
const known = (base, chain) => ({ base, chain, steps: [] });
const chainKey = (labels) => labels.join("\u0000");

// Every known `.@` use replaced by its value, in parentheses where an operator could bind into it.
// A variable with conditional steps, or unknown, stays as written.
function substitute(text, env) {
  if (env.size === 0) return text;
  let at = text.indexOf(".@");
  if (at < 0) return text;
  let out = "";
  let copied = 0;
  for (; at >= 0; at = text.indexOf(".@", at + 2)) {
    let end = at + 2;
    while (end < text.length && isNameChar(text, end)) end++;
    if (text[end] === "$") end++;
    const value = env.get(text.slice(at + 2, end));
    if (end === at + 2 || value === undefined || value === UNKNOWN || value.alts || value.steps.length)
      continue;
    // An assignment that opens a statement of a quoted inner script belongs to that script.
    if (ASSIGNED.test(text.slice(end)) && /(?:^|[{;])\s*$/.test(text.slice(0, at))) continue;
    const wrapped =
      !SIMPLE.test(value.base) && isOperatorAround(text, at, end) ? `(${value.base})` : value.base;
    out += text.slice(copied, at) + wrapped;
    copied = end;
    at = end - 2;
  }
  return out + text.slice(copied);
}

function combine(previous, op, operand) {
  const a = /^-?[0-9]+$/.test(previous) ? BigInt(previous) : undefined;
  const b = /^-?[0-9]+$/.test(operand) ? BigInt(operand) : undefined;
  if (a !== undefined && b !== undefined) {
    if (op === "+") return String(a + b);
    if (op === "-") return String(a - b);
    if (op === "*") return String(a * b);
    if (b !== 0n) return String(op === "/" ? a / b : a % b);
  }
  const wrap = (v) => (SIMPLE.test(v) ? v : `(${v})`);
  return `${wrap(previous)} ${op} ${wrap(operand)}`;
}

// Applies an assignment statement to the variables; false when the statement is not one.
function assign(statement, env, labels, history, conds) {
  const match = ASSIGNMENT.exec(statement);
  if (!match) return false;
  const [, name, op, rawValue] = match;
  const value = substitute(rawValue, env).trim();
  if (history) history.push({ name, op, value, conds: [...conds] });
  const chain = chainKey(labels);
  let next = known(value, chain);
  if (op) {
    const previous = env.has(name) ? env.get(name) : known("0", "");
    if (previous === UNKNOWN || previous.alts) next = UNKNOWN;
    else if (previous.chain === chain) next = { ...previous, base: combine(previous.base, op, value) };
    else if (op === "+" && chain.startsWith(previous.chain)) {
      // An amount added under a further condition: said as a line of its own under that condition.
      next = { ...previous, steps: [...previous.steps, { labels: [...labels], delta: value }] };
    } else next = UNKNOWN;
  }
  env.set(name, next !== UNKNOWN && next.base.length > MAX_VALUE ? UNKNOWN : next);
  return true;
}

// After a branch: amounts it added stay, as steps under their conditions; a value it set becomes
// one of the values the variable may hold, each under the condition of its branch (`guard`), with
// the value from before the if / else if / else chain as the fallback until an else takes it.
function mergeBranch(env, branch, arm) {
  if (branch.size === 0) return;
  for (const [name, value] of branch) {
    // A variable never set counts as 0 everywhere.
    const outer = env.has(name) ? env.get(name) : known("0", "");
    if (outer === value) continue;
    if (
      value !== UNKNOWN &&
      !value.alts &&
      outer !== UNKNOWN &&
      !outer.alts &&
      value.chain === outer.chain &&
      value.base === outer.base
    ) {
      env.set(name, value);
      continue;
    }
    const set = value !== UNKNOWN && !value.alts && !value.steps.length && value.chain === arm.innerChain;
    const before = outer !== UNKNOWN && outer.alts && outer.arms === arm.arms ? outer : undefined;
    const plain = outer !== UNKNOWN && !outer.alts && !outer.steps.length ? outer : undefined;
    const laterIf = outer !== UNKNOWN && outer.alts && !before && !arm.isElse && arm.earlier.length === 0;
    if (!set || !(before || plain || laterIf) || (outer.alts && outer.alts.length > 8)) {
      env.set(name, UNKNOWN);
      continue;
    }
    // A later if of its own goes before what earlier ifs set, which now hold only when it does not.
    const later = outer.alts && !before;
    const earlier = later
      ? outer.alts.map((alt) => ({ ...alt, not: [...alt.not, arm.own] }))
      : before
        ? before.alts
        : [];
    const mine = { own: arm.own, not: later ? [] : arm.earlier, value: value.base };
    env.set(name, {
      alts: later ? [mine, ...earlier] : [...earlier, mine],
      fallback: arm.isElse ? null : before ? before.fallback : later ? outer.fallback : plain.base,
      arms: arm.arms,
      chain: outer.chain,
      steps: [],
    });
  }
}

// Whole-number arithmetic of an argument worked out ("20+30" -> "50"), as rAthena would: division
// cuts toward zero. Anything else, or a division by zero, stays as written.
function evaluate(text) {
  let i = 0;
  const peek = () => {
    while (text[i] === " ") i++;
    return text[i];
  };
  const primary = () => {
    const c = peek();
    if (c === "(") {
      i++;
      const v = sum();
      if (peek() !== ")") throw 0;
      i++;
      return v;
    }
    if (c === "-") {
      i++;
      return -primary();
    }
    const m = /^[0-9]+/.exec(text.slice(i));
    if (!m) throw 0;
    i += m[0].length;
    return BigInt(m[0]);
  };
  const product = () => {
    let v = primary();
    for (let c = peek(); c === "*" || c === "/" || c === "%"; c = peek()) {
      i++;
      const r = primary();
      if (c !== "*" && r === 0n) throw 0;
      v = c === "*" ? v * r : c === "/" ? v / r : v % r;
    }
    return v;
  };
  const sum = () => {
    let v = product();
    for (let c = peek(); c === "+" || c === "-"; c = peek()) {
      i++;
      v = c === "+" ? v + product() : v - product();
    }
    return v;
  };
  try {
    const v = sum();
    return peek() === undefined ? String(v) : undefined;
  } catch {
    return undefined;
  }
}

const ARITHMETIC = /^[0-9\s+\-*/%()]*[-+*/%][0-9\s+\-*/%()]*$/;

function foldConstants(statement) {
  if (!/[0-9]\s*[-+*/%]\s*[-(0-9]/.test(statement)) return statement;
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < statement.length; i++) {
    const c = statement[i];
    if (c === '"') i = skipString(statement, i) - 1;
    else if (c === "(") depth++;
    else if (c === ")") depth--;
    else if (c === "," && depth === 0) {
      parts.push(statement.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(statement.slice(start));
  return parts
    .map((part) => {
      const t = part.trim();
      if (!ARITHMETIC.test(t)) return part;
      const v = evaluate(t);
      return v === undefined ? part : part.replace(t, v);
    })
    .join(",");
}

// Whether the statement's last argument is the variable alone.
const isWholeValue = (piece, name) => new RegExp(`,\\s*\\.@${name.replace("$", "\\$")}\\s*$`).test(piece);

// A statement that reads one variable holding values under conditions: one statement per value,
// under its condition, and the fallback under "[ Otherwise ]".
function branchedStatements(piece, env, labels) {
  if (!piece.includes(".@")) return undefined;
  let found;
  for (const m of piece.matchAll(/\.@([\p{L}\p{N}_]+\$?)/gu)) {
    const value = env.get(m[1]);
    if (value === UNKNOWN) return undefined;
    if (value?.alts) {
      if (found && found !== m[1]) return undefined;
      found = m[1];
    }
  }
  if (!found) return undefined;
  const value = env.get(found);
  const one = (guard, base) => {
    const scoped = new Map(env);
    scoped.set(found, known(base, value.chain));
    return { labels: [...labels, guard], statement: foldConstants(substitute(piece, scoped)) };
  };
  const out = [];
  for (const alt of value.alts) {
    const guard = armGuard(alt.own, alt.not);
    if (guard !== undefined) out.push(one(guard, alt.value));
  }
  // A bonus of 0 otherwise says nothing.
  const wholeValue = isWholeValue(piece, found);
  const nothing = value.fallback === "0" && wholeValue;
  if (value.fallback !== null && !nothing && !coverEverything(value.alts))
    out.push(one(elseLabel(value.alts.map((alt) => alt.own)), value.fallback));
  return out;
}

const STEPPED_USE = /^(bonus2?\s[\s\S]*,)\s*\.@([\p{L}\p{N}_]+\$?)$/iu;

// A bonus whose whole value is a variable with steps: one statement for the base and one for each
// step under its own condition, which add up to the same as the script.
function steppedStatements(piece, env, labels) {
  const m = STEPPED_USE.exec(piece);
  const value = m && env.get(m[2]);
  if (!value?.steps.length) return undefined;
  const head = substitute(m[1], env);
  const out = value.base === "0" ? [] : [{ labels: [...labels], statement: head + value.base }];
  for (const step of value.steps) {
    let common = 0;
    while (common < labels.length && common < step.labels.length && labels[common] === step.labels[common])
      common++;
    out.push({ labels: [...labels, ...step.labels.slice(common)], statement: head + step.delta });
  }
  return out;
}

// The range one arm covers ({ lhs, lo, hi }): its own test less the earlier tests of its chain;
// undefined when that is no one range of one quantity.
function armRange(arm) {
  let range = rangeOf(arm.own);
  for (const other of arm.not) {
    const r = rangeOf(other);
    if (!range || !r || (range.lhs !== null && r.lhs !== range.lhs)) return undefined;
    range = rangeWithout({ ...range, lhs: r.lhs }, r);
  }
  return range && range.lhs !== null ? range : undefined;
}

// The values of the quantity where all the arms hold; undefined when one is no range of it.
function within(arms, rangeOfArm) {
  let range = { lo: -Infinity, hi: Infinity };
  for (const arm of arms) {
    const r = rangeOfArm(arm);
    if (!r) return undefined;
    range = { lo: Math.max(range.lo, r.lo), hi: Math.min(range.hi, r.hi) };
  }
  return range;
}

// Each assignment with the range it stands under; undefined when one stands under another test or
// sets a value that reads a variable.
function assignmentRanges(entries, rangeOfArm) {
  const ranged = [];
  for (const entry of entries) {
    const range = within(entry.conds, rangeOfArm);
    if (!range || entry.value.includes(".@")) return undefined;
    ranged.push({ ...entry, range });
  }
  return ranged;
}

// The statement's own tests of the quantity bound its ranges; its other tests stay its labels.
function statementRange(conds, labels, rangeOfArm) {
  const kept = [];
  const use = { lo: -Infinity, hi: Infinity };
  conds.forEach((arm, i) => {
    const r = rangeOfArm(arm);
    if (r) [use.lo, use.hi] = [Math.max(use.lo, r.lo), Math.min(use.hi, r.hi)];
    else kept.push(labels[i]);
  });
  return { kept, use };
}

// The value the assignments give over a range they each hold over whole or not at all.
function valueOver(ranged, range) {
  let value = "0";
  for (const entry of ranged)
    if (entry.range.lo <= range.lo && entry.range.hi >= range.hi)
      value = entry.op ? combine(value, entry.op, entry.value) : entry.value;
  return value;
}

// The ranges of the quantity, within `use`, over which the value is one, with that value; next
// ranges of the same value joined.
function valuePieces(ranged, use, lhs) {
  const cuts = new Set([use.lo, use.hi + 1]);
  for (const { range } of ranged) cuts.add(range.lo).add(range.hi + 1);
  const points = [...cuts].filter((c) => c >= use.lo && c <= use.hi + 1).sort((a, b) => a - b);
  const refine = REFINE_COUNT.test(lhs);
  const pieces = [];
  for (let i = 0; i + 1 < points.length; i++) {
    const range = { lhs, lo: points[i], hi: points[i + 1] - 1 };
    // No refine count is below 0.
    if (refine && range.hi < 0) continue;
    const value = valueOver(ranged, range);
    const last = pieces[pieces.length - 1];
    if (last && last.value === value) last.range.hi = range.hi;
    else pieces.push({ range, value });
  }
  return pieces;
}

// One statement per piece, highest range first, under the kept labels and the piece's own; a piece
// whose bonus reads 0 says nothing.
function pieceStatements(pieces, { piece, env, name, kept, lhs, lhsText }) {
  const wholeValue = isWholeValue(piece, name);
  const out = [];
  for (const { range, value } of pieces.reverse()) {
    if (value === "0" && wholeValue) continue;
    const scoped = new Map(env);
    scoped.set(name, known(value, ""));
    const statement = foldConstants(substitute(piece, scoped));
    // A bonus whose last argument held the variable and reads 0 there ("-.@v") says nothing.
    const last = splitTopLevel(statement, ",").at(-1).trim();
    if (/^bonus/i.test(statement) && /\.@/.test(splitTopLevel(piece, ",").at(-1)) && /^-?0$/.test(last))
      continue;
    const label =
      refineRangeLabel(range, lhs) ??
      conditionLabelPreview(rangeCondition(range, stripOuterParentheses(lhsText).split("&&")[0]));
    out.push({ labels: [...kept, label], statement });
  }
  return out;
}

// A statement that reads one variable whose assignments all stand under tests of one quantity
// ("getrefine() >= 7", nested or one after another): one statement per range of that quantity,
// with the value the assignments give there, so that exclusive cases never read as tiers that add.
function rangedStatements(piece, env, labels, conds, history) {
  const names = new Set([...piece.matchAll(/\.@([\p{L}\p{N}_]+\$?)/gu)].map((m) => m[1]));
  if (names.size !== 1) return undefined;
  const [name] = names;
  const entries = history.filter((entry) => entry.name === name);
  if (entries.length === 0 || entries.every((entry) => entry.conds.length === 0)) return undefined;
  // The quantity is the one the first arm over an assignment tests.
  const first = entries.find((entry) => entry.conds.length > 0).conds[0];
  const lhs = armRange(first)?.lhs;
  if (lhs === undefined || lhs.includes(".@")) return undefined;
  const rangeOfArm = (arm) => {
    const range = armRange(arm);
    return range?.lhs === lhs ? range : undefined;
  };
  const ranged = assignmentRanges(entries, rangeOfArm);
  if (!ranged) return undefined;
  const { kept, use } = statementRange(conds, labels, rangeOfArm);
  const pieces = valuePieces(ranged, use, lhs);
  if (pieces.length < 2 || pieces.length > 8) return undefined;
  return pieceStatements(pieces, { piece, env, name, kept, lhs, lhsText: first.own ?? first.not[0] });
}

// ----- Condition labels -----

function stripOuterParentheses(text) {
  let t = text.trim();
  while (t.startsWith("(") && matchingClose(t, 0, t.length, "(", ")") === t.length - 1)
    t = t.slice(1, -1).trim();
  return t;
}

// The class one "Class == Job_X" test names (either side; Class, BaseClass or BaseJob): the table's
// label, else the job's own name; undefined for any other test.
const JOB_TEST =
  /^(?:(?:Class|BaseClass|BaseJob)\s*==\s*(Job_[\p{L}\p{N}_]+)|(Job_[\p{L}\p{N}_]+)\s*==\s*(?:Class|BaseClass|BaseJob))$/u;

function jobOfTest(test) {
  const m = JOB_TEST.exec(stripOuterParentheses(test));
  if (!m) return undefined;
  const job = m[1] ?? m[2];
  return jobClasses.find(([key]) => job.includes(key))?.[1] ?? job.slice(4).replaceAll("_", " ");
}

// Only job tests joined by "||" are a class label, the table's classes first in its order: a "!="
// test, an "&&" or any other part would be dropped from the label.
export function jobClassLabel(condition) {
  if (!condition.includes("Job_")) return undefined;
  const named = [];
  for (const test of splitTopLevel(stripOuterParentheses(condition), "||")) {
    const job = jobOfTest(test);
    if (job === undefined) return undefined;
    named.push(job);
  }
  const inTable = jobClasses.map(([, label]) => label).filter((label) => named.includes(label));
  const found = [...new Set([...inTable, ...named])];
  return `[ ${found.join(", ")} Class ]`;
}

const NOT_A_CLASS_TEST =
  /getrefine|getequip|readparam|baselevel|joblevel|getskilllv|\.@|enchantgrade|getiteminfo|isequipped|countitem|eaclass|upper/i;

// An enchant grade tested alone holds when the item has any grade (none is 0, D the lowest).
const BARE_GRADE = /(?<![<>=!+\-*/]\s*)(getenchantgrade\s*\([^)]*\))(?!\s*[<>=!+\-*/])/gi;

// The condition as a reader can take it: the game's functions named, operators spelt out.
export function readableCondition(condition) {
  return readableExpression(condition.replace(BARE_GRADE, "$1 >= ENCHANTGRADE_D"), "Base ")
    .replace(
      /getequipid\s*\(\s*([^)]*?)\s*\)\s*==\s*([0-9]+)/gi,
      (_, slot, id) => `${slotName(slot)} is ${itemName(Number(id))}`,
    )
    .replace(
      /\b(?:Class|BaseClass|BaseJob)\s*==\s*Job_([A-Za-z0-9_]+)/g,
      (_, job) => `${job.replaceAll("_", " ")} Class`,
    )
    .replace(/\s*&&\s*/g, " and ")
    .replace(/\s*\|\|\s*/g, " or ")
    .replace(/\s*(>=|<=|==|!=|>|<)\s*/g, " $1 ")
    .replace(/\s*([+*/])\s*/g, " $1 ")
    .replace(/\s+/gu, " ")
    .trim();
}

// A label states only what the condition tests: a single refine or stat threshold, a class test,
// or else the readable condition itself.
export function conditionLabelPreview(condition) {
  const c = stripOuterParentheses(condition);
  let m = /^getrefine\s*\(\s*\)\s*(>=?)\s*([0-9]+)$/i.exec(c);
  if (m) return `[ Refine Rate +${m[1] === ">=" ? m[2] : String(BigInt(m[2]) + 1n)} or higher ]`;
  // A refine count between two levels: "+7 to +8".
  const range = rangeOf(c);
  const between = range && range.lo > -Infinity && range.hi < Infinity && range.lo < range.hi;
  const refined = between && refineRangeLabel(range, c.match(COMPARISON_HEAD)?.[1] ?? "");
  if (refined) return refined;
  m = /^readparam\s*\(\s*([\p{L}\p{N}_]+)\s*\)\s*(>=?)\s*([0-9]+)$/iu.exec(c);
  if (m) return `[ Base ${statName(m[1])} >= ${m[2] === ">=" ? m[3] : String(BigInt(m[3]) + 1n)} ]`;
  if (!NOT_A_CLASS_TEST.test(c)) {
    const label = jobClassLabel(c);
    if (label) return label;
  }
  return `[ ${readableCondition(c)} ]`;
}

const OTHERWISE = "[ Otherwise ]";

const COMPARISON = /^([^<>=!&|]+?)\s*(>=|<=|==|!=|>|<)\s*([^<>=!&|]+)$/;
// The tested side of the first comparison of a condition.
const COMPARISON_HEAD = /^\(?\s*([^<>=!&|]+?)\s*(?:>=|<=|==|!=|>|<)/;
const OPPOSITE = { ">=": "<", ">": "<=", "<=": ">", "<": ">=", "==": "!=", "!=": "==" };

// The readable text of "not condition".
function negatedCondition(condition) {
  const c = stripOuterParentheses(condition);
  const m = COMPARISON.exec(c);
  if (m) return readableCondition(`${m[1]} ${OPPOSITE[m[2]]} ${m[3]}`);
  const readable = readableCondition(c);
  return / (?:and|or) /.test(readable) ? `not (${readable})` : `not ${readable}`;
}

// "x < 9 and x < 7" says no more than "x < 7".
function withoutWeakerBounds(parts) {
  const bound = (part) => /^(.+) (<=?|>=?) (-?[0-9]+)$/.exec(part);
  return parts.filter((part, i) => {
    const m = bound(part);
    if (!m) return true;
    const upper = m[2].startsWith("<");
    return !parts.some((other, j) => {
      const o = bound(other);
      if (!o || j === i || o[1] !== m[1] || o[2].startsWith("<") !== upper) return false;
      const tighter = upper ? Number(o[3]) < Number(m[3]) : Number(o[3]) > Number(m[3]);
      return tighter || (Number(o[3]) === Number(m[3]) && j < i);
    });
  });
}

// A condition read as one range of whole numbers of one expression ("getrefine() >= 7 &&
// getrefine() < 9" -> 7..8), or undefined.
function rangeOf(condition) {
  if (condition === null) return { lhs: null, lo: -Infinity, hi: Infinity };
  const range = { lhs: undefined, lo: -Infinity, hi: Infinity };
  for (const part of stripOuterParentheses(condition).split("&&")) {
    const m = COMPARISON.exec(stripOuterParentheses(part));
    if (!m || !/^-?[0-9]+$/.test(m[3].trim())) return undefined;
    const lhs = m[1].replace(/\s+/g, "");
    if (range.lhs !== undefined && range.lhs !== lhs) return undefined;
    range.lhs = lhs;
    const n = Number(m[3]);
    if (m[2] === ">=") range.lo = Math.max(range.lo, n);
    else if (m[2] === ">") range.lo = Math.max(range.lo, n + 1);
    else if (m[2] === "<=") range.hi = Math.min(range.hi, n);
    else if (m[2] === "<") range.hi = Math.min(range.hi, n - 1);
    else if (m[2] === "==") [range.lo, range.hi] = [Math.max(range.lo, n), Math.min(range.hi, n)];
    else return undefined;
  }
  return range;
}

// The range left of `range` once `other` is taken out, when it is one range (else undefined).
function rangeWithout(range, other) {
  if (other.hi < range.lo || other.lo > range.hi) return range;
  const left = other.lo > range.lo ? { ...range, hi: Math.min(range.hi, other.lo - 1) } : undefined;
  const right = other.hi < range.hi ? { ...range, lo: Math.max(range.lo, other.hi + 1) } : undefined;
  if (left && right) return undefined;
  return left ?? right ?? { ...range, lo: 1, hi: 0 };
}

function rangeCondition(range, original) {
  const lhs = original.match(COMPARISON)?.[1]?.trim() ?? range.lhs;
  if (range.lo === range.hi) return `${lhs} == ${range.lo}`;
  const parts = [];
  if (range.lo > -Infinity) parts.push(`${lhs} >= ${range.lo}`);
  if (range.hi < Infinity) parts.push(`${lhs} < ${range.hi + 1}`);
  return parts.join(" && ");
}

const NEVER = "\u0000never";

// This item's refine count, or one slot's (the slot captured), written without blanks.
const REFINE_COUNT = /^(?:getrefine\(\)|getequiprefinerycnt\((EQI_[A-Z0-9_]+)\))$/;
// No refine count is below 0: a range of one that lies below is never reached.
const belowAnyRefine = (range) => range.hi < 0 && REFINE_COUNT.test(range.lhs ?? "");

// A refine count's range as the label names it ("+8 to +9", "< 8"); undefined for another quantity.
function refineRangeLabel(range, lhs) {
  const m = REFINE_COUNT.exec(lhs.replace(/\s+/g, ""));
  if (!m) return undefined;
  const whose = m[1] ? `${slotName(m[1])} ` : "";
  // No refine count is below 0.
  const lo = Math.max(range.lo, 0);
  if (range.hi === Infinity) return `[ ${whose}Refine Rate +${lo} or higher ]`;
  if (lo === range.hi) return `[ ${whose}Refine Rate +${lo} ]`;
  if (lo === 0) return `[ ${whose}Refine Rate < ${range.hi + 1} ]`;
  return `[ ${whose}Refine Rate +${lo} to +${range.hi} ]`;
}

// Class tests of one chain name different classes: each branch's own label says all.
const allClassTests = (conditions) =>
  conditions.every((c) => !NOT_A_CLASS_TEST.test(c) && jobClassLabel(c) !== undefined);

// The label of an if or else if branch: what it tests where no earlier branch of its chain holds.
function branchLabel(condition, earlier) {
  if (earlier.length === 0 || allClassTests([condition, ...earlier])) return conditionLabelPreview(condition);
  return armGuard(condition, earlier);
}

// An else says the one range its chain leaves, else that it holds otherwise.
function elseLabel(earlier) {
  if (earlier.length === 0) return OTHERWISE;
  const ranges = earlier.map(rangeOf);
  if (ranges.some((r) => !r) || new Set(ranges.map((r) => r.lhs)).size !== 1) return OTHERWISE;
  const label = armGuard(null, earlier);
  return label === undefined ? undefined : label.includes(" and ") ? OTHERWISE : label;
}

// The label of a value that holds under `own` (null: no own condition) when none of `not` holds;
// undefined when it can never hold.
function armGuard(own, not) {
  if (not.length === 0) return conditionLabelPreview(own);
  let range = rangeOf(own);
  const ranges = not.map(rangeOf);
  if (range && ranges.every((r) => r && (range.lhs === null || r.lhs === range.lhs))) {
    const lhsText = stripOuterParentheses(not[0]).split("&&")[0];
    if (range.lhs === null) range = { lhs: ranges[0].lhs, lo: -Infinity, hi: Infinity };
    const whole = { ...range };
    for (const r of ranges) {
      // Once what is left is no one range, the label falls back to the conditions as they read.
      if (!range) break;
      if (r.lhs !== range.lhs)
        return `[ ${[...(own ? [readableCondition(own)] : []), ...not.map(negatedCondition)].join(" and ")} ]`;
      range = range && rangeWithout(range, r);
    }
    if (range && (range.lo > range.hi || belowAnyRefine(range))) return undefined;
    if (range && range.lo === whole.lo && range.hi === whole.hi && own !== null)
      return conditionLabelPreview(own);
    if (range) {
      const lhs = (own ?? lhsText).match(COMPARISON)?.[1]?.trim() ?? range.lhs;
      return refineRangeLabel(range, lhs) ?? conditionLabelPreview(rangeCondition(range, own ?? lhsText));
    }
  }
  const parts = [
    ...(own === null ? [] : [readableCondition(stripOuterParentheses(own))]),
    ...not.map(negatedCondition),
  ];
  return `[ ${withoutWeakerBounds(parts).join(" and ")} ]`;
}

// Whether the values' own conditions leave no whole number of their expression out (no refine
// level, for a refine count).
function coverEverything(alts) {
  const ranges = alts.map((alt) => rangeOf(alt.own));
  if (ranges.some((r) => !r || r.lhs === null) || new Set(ranges.map((r) => r.lhs)).size !== 1) return false;
  const sorted = [...ranges].sort((x, y) => x.lo - y.lo);
  let reach = REFINE_COUNT.test(sorted[0].lhs) ? -1 : -Infinity;
  for (const r of sorted) {
    if (r.lo > reach + 1) return false;
    reach = Math.max(reach, r.hi);
  }
  return reach === Infinity;
}

const IF = /(?:else\s+)?if\s*\(/iy;
const ELSE = /else(?=\s|\{)/iy;

class Parser {
  constructor(text) {
    this.text = text;
    this.out = [];
    // Every assignment read so far, and the arms ({ own, not }) over the statement being read.
    this.history = [];
    this.conds = [];
  }

  // Reads the statements of [pos, end); false when the whole scan must stop.
  block(pos, end, labels, env, depth) {
    // The conditions of the if / else if chain being read at this level.
    const chain = { conditions: [], arms: null };
    for (;;) {
      while (pos < end && isBlank(this.text[pos])) pos++;
      if (pos >= end) return true;
      const next = this.statement(pos, end, labels, env, depth, chain);
      if (next < 0) return false;
      pos = next;
    }
  }

  statement(pos, end, labels, env, depth, chain = { conditions: [], arms: null }) {
    if (depth > MAX_DEPTH) return -1;
    const text = this.text;
    const first = text.charCodeAt(pos) | 0x20;
    IF.lastIndex = pos;
    if ((first === 0x69 || first === 0x65) && IF.test(text) && IF.lastIndex <= end) {
      if (first === 0x69 || !chain.arms) chain.conditions = [];
      if (first === 0x69 || !chain.arms) chain.arms = {};
      return this.conditional(IF.lastIndex - 1, end, labels, env, depth, chain);
    }
    ELSE.lastIndex = pos;
    if (first === 0x65 && ELSE.test(text) && ELSE.lastIndex <= end) {
      const earlier = chain.conditions;
      const arm = { arms: chain.arms ?? {}, isElse: true, own: null, earlier };
      chain.conditions = [];
      chain.arms = null;
      return this.body(ELSE.lastIndex, end, labels, elseLabel(earlier), env, depth, arm);
    }
    chain.conditions = [];
    chain.arms = null;
    if (text[pos] === "{") {
      const close = matchingClose(text, pos, end, "{", "}");
      if (close < 0) return -1;
      return this.block(pos + 1, close, labels, env, depth + 1) ? close + 1 : -1;
    }
    if (text[pos] === "}") return pos + 1;
    const semicolon = findOutsideStrings(text, pos, end, ";");
    const stop = semicolon < 0 ? end : semicolon;
    const piece = text.slice(pos, stop).trim();
    if (piece === "" || (piece.startsWith(".@") && assign(piece, env, labels, this.history, this.conds)))
      return semicolon < 0 ? end : semicolon + 1;
    if (labels.includes(NEVER)) return semicolon < 0 ? end : semicolon + 1;
    const stepped = steppedStatements(piece, env, labels) ?? branchedStatements(piece, env, labels);
    const substituted = stepped ? undefined : substitute(piece, env);
    const ranged =
      substituted?.includes(".@") && rangedStatements(substituted, env, labels, this.conds, this.history);
    if (stepped) this.out.push(...stepped);
    else if (ranged) this.out.push(...ranged);
    else this.out.push({ labels: [...labels], statement: foldConstants(substituted) });
    return semicolon < 0 ? end : semicolon + 1;
  }

  conditional(paren, end, labels, env, depth, chain) {
    const close = matchingClose(this.text, paren, end, "(", ")");
    if (close < 0) return -1;
    const condition = substitute(this.text.slice(paren + 1, close), env);
    const earlier = [...chain.conditions];
    chain.conditions.push(condition);
    const arm = { arms: chain.arms, isElse: false, own: condition, earlier };
    return this.body(close + 1, end, labels, branchLabel(condition, earlier), env, depth, arm);
  }

  // The body of a branch: a braced block or one statement, under one more label.
  body(pos, end, labels, label, env, depth, arm) {
    while (pos < end && isBlank(this.text[pos])) pos++;
    if (pos >= end) return end;
    // A branch the earlier ones take whole holds nothing: its statements are read but not kept.
    const inner = [...labels, label ?? NEVER];
    arm.innerChain = chainKey(inner);
    const branch = env.size ? new Map(env) : new Map();
    this.conds.push({ own: arm.own, not: arm.earlier });
    let next = -1;
    if (this.text[pos] === "{") {
      const close = matchingClose(this.text, pos, end, "{", "}");
      if (close >= 0 && this.block(pos + 1, close, inner, branch, depth + 1)) next = close + 1;
    } else {
      next = this.statement(pos, end, inner, branch, depth + 1);
    }
    this.conds.pop();
    mergeBranch(env, branch, arm);
    return next;
  }
}

// The prepared script cut into (labels, statement) entries, in script order. Line breaks count
// as blanks; each statement is trimmed, without its ";", and never empty.
export function splitConditionedStatements(text) {
  const parser = new Parser(text.includes("\n") ? text.replaceAll("\r\n", " ").replaceAll("\n", " ") : text);
  parser.block(0, parser.text.length, [], new Map(), 0);
  return parser.out;
}

// The statements of a block body, cut at every ";" outside strings, trimmed, empty ones dropped.
export function splitStatementsPreview(text) {
  const pieces = [];
  let pos = 0;
  while (pos <= text.length) {
    const semicolon = findOutsideStrings(text, pos, text.length, ";");
    const stop = semicolon < 0 ? text.length : semicolon;
    const piece = text.slice(pos, stop).trim();
    if (piece !== "") pieces.push(piece);
    if (semicolon < 0) break;
    pos = semicolon + 1;
  }
  return pieces;
}

// Comments removed, the outer block taken, then cut into conditioned statements.
export function scriptStatements(script) {
  if (script.trim() === "") return [];
  return splitConditionedStatements(outerBlockBody(stripComments(script)));
}
