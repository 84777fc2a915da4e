// Item combos: matching a line of item names against the loaded combo database, completing
// combo lines with the combo's script, and the combo blocks of the item-info preview.
import { AppState } from "../core/state.js";

export function normaliseComboName(name) {
  return String(name ?? "")
    .toLowerCase()
    .trim()
    .replace(/\s+/g, "_");
}

export function comboCount(combos = AppState.itemCombos) {
  return (combos ?? []).reduce((sum, combo) => sum + (combo.combos?.length ?? 0), 0);
}

// The trimmed script of the first name list holding exactly the given names, or null.
export function matchItemCombo(names, combos = AppState.itemCombos) {
  if (!combos || combos.length === 0 || names.length < 2) return null;
  const wanted = new Set(names.map(normaliseComboName));
  for (const combo of combos) {
    for (const list of combo.combos ?? []) {
      if (list.length !== names.length) continue;
      const have = new Set(list.map(normaliseComboName));
      if (have.size === wanted.size && [...wanted].every((name) => have.has(name)))
        return String(combo.script ?? "").trim();
    }
  }
  return null;
}

const splitLines = (text) => String(text ?? "").split(/\r?\n/);
const namesOf = (text) =>
  text
    .split(",")
    .map((name) => name.trim())
    .filter(Boolean);
const oneLine = (script) =>
  splitLines(script)
    .map((line) => line.trim())
    .filter(Boolean)
    .join(" ");

// Completes every line of bare names that matches a combo: "A,B" becomes "A,B|script".
export function completeComboText(text, combos = AppState.itemCombos) {
  if (!combos || combos.length === 0) return { text, changed: false };
  let changed = false;
  const lines = splitLines(text).map((line) => {
    const trimmed = line.trim();
    if (trimmed === "" || trimmed.includes("|")) return line;
    const names = namesOf(trimmed);
    if (names.length < 2) return line;
    const script = matchItemCombo(names, combos);
    if (script === null) return line;
    changed = true;
    return trimmed + "|" + oneLine(script);
  });
  return changed ? { text: lines.join("\n"), changed } : { text, changed };
}

// Completes a combos text box in place; tells whether its text changed.
export function completeComboLines(box) {
  const { text, changed } = completeComboText(box.value);
  if (changed) box.value = text;
  return changed;
}

// The preview's combo blocks: a blue header naming the items, then the script's lines.
export function comboPreviewLines(text, translate, combos = AppState.itemCombos) {
  const out = [];
  if (String(text ?? "").trim() === "") return out;
  for (const raw of splitLines(text)) {
    const line = raw.trim();
    if (line === "") continue;
    const bar = line.indexOf("|");
    const names = namesOf(bar < 0 ? line : line.slice(0, bar));
    let script = bar < 0 ? "" : line.slice(bar + 1).trim();
    if (names.length === 0) continue;
    if (script === "" && names.length >= 2) {
      const found = matchItemCombo(names, combos);
      if (found !== null) script = oneLine(found);
    }
    out.push(
      "^6699FF" + "[ " + names.map((name) => name.replaceAll("_", " ")).join(" + ") + " ]" + "^000000",
    );
    if (script !== "") out.push(...translate(script));
  }
  return out;
}
