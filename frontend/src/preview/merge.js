// Grouping of tag lines: element bonuses of equal kind and value, and critical bonuses against
// races of equal value, each become one sentence at the place of the group's first line. Tags are
// objects among the line texts, so no field is ever read back out of a text.
import { coloredElementName } from "./tables.js";
import { lenient } from "./values.js";

export const elementTag = (kind, value, element) => ({ tag: "element", kind, value, name: element });
export const criticalTag = (value, race) => ({ tag: "critical", value, name: race });

function nameList(names) {
  if (names.length <= 1) return names.join("");
  return `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}

function criticalSentence(value, races) {
  const n = /^-?[0-9]+$/.test(value) ? BigInt(value) : undefined;
  const shown = n !== undefined && n > 0n ? String(n) : value;
  return `CRIT vs ${nameList(races)} + ${shown}`;
}

// Element sentences by kind: [positive, negative]; "{n}" the names, "{v}" the value.
const ELEMENT_SENTENCES = {
  sub: [
    "Add a {v} resistance against {n} Property attacks.",
    "Receive {v} more damage from {n} Property attacks.",
  ],
  magsub: [
    "Add a {v} magical resistance against {n} Property attacks.",
    "Receive {v} more magical damage from {n} Property attacks.",
  ],
  // The enemy's own element, not the element of its attacks.
  subdef: [
    "Reduces physical damage from {n} Property enemies by {v}.",
    "Receive {v} more physical damage from {n} Property enemies.",
  ],
  magsubdef: [
    "Reduces magical damage from {n} Property enemies by {v}.",
    "Receive {v} more magical damage from {n} Property enemies.",
  ],
  // rAthena: added damage against an element is physical damage only.
  add: [
    "Increase physical damage on {n} Property enemies by {v}.",
    "Decrease physical damage on {n} Property enemies by {v}.",
  ],
  magadd: [
    "Increase magical damage on {n} Property enemies by {v}.",
    "Decrease magical damage on {n} Property enemies by {v}.",
  ],
};

function elementSentence(kind, value, elements) {
  const n = lenient(value);
  const negative = n !== undefined && n < 0;
  const shown = negative ? `${-n}%` : value;
  const names = nameList(elements.map(coloredElementName));
  return ELEMENT_SENTENCES[kind][negative ? 1 : 0].replace("{n}", () => names).replace("{v}", () => shown);
}

function keyOf(line) {
  return line.tag === "critical" ? `c\u0000${line.value}` : `e\u0000${line.kind}\u0000${line.value}`;
}

export function mergeTaggedLinesPreview(lines) {
  const groups = new Map();
  for (const line of lines) {
    if (typeof line === "string") continue;
    const key = keyOf(line);
    if (!groups.has(key)) groups.set(key, { names: [], emitted: false });
    groups.get(key).names.push(line.name);
  }
  const out = [];
  for (const line of lines) {
    if (typeof line === "string") {
      out.push(line);
      continue;
    }
    const group = groups.get(keyOf(line));
    if (group.emitted) continue;
    group.emitted = true;
    out.push(
      line.tag === "critical"
        ? criticalSentence(line.value, group.names)
        : elementSentence(line.kind, line.value, group.names),
    );
  }
  return out;
}
