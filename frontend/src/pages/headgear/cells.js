// What a committed cell edit of a headgear row does. Returns { rerender, shown, warning }:
// whether the page re-renders, the text written back into the input (undefined: left as typed)
// and what the cell says when it changed the text or holds what Generate refuses.
import { displayNameFromSprite, leadingInt } from "../../core/rows.js";

export const clampText = (text, fallback, min, max) =>
  String(Math.min(max, Math.max(min, leadingInt(text, fallback))));

// The highest armour level the generator writes (rAthena knows levels 1 and 2).
export const MAX_ARMOR_LEVEL = 2;

// A clamped number cell: its stored text, and a warning when the typed number was changed.
export function clampCell(label, text, fallback, min, max) {
  const value = clampText(text, fallback, min, max);
  const typed = leadingInt(text, null);
  if (typed === null && text !== "")
    return { value, warning: `${label} "${text}" is not a number: set to ${value}.` };
  if (typed !== null && String(typed) !== value)
    return { value, warning: `${label} ${typed} is outside ${min}-${max}: set to ${value}.` };
  return { value };
}

// The position code from the letters U, M and L in any case and order ("mu" -> "UM"); null for
// a text with anything else, which Generate refuses.
export function positionCode(text) {
  const letters = String(text).trim().toUpperCase();
  if (letters === "" || /[^UML]/.test(letters)) return null;
  return [..."UML"].filter((letter) => letters.includes(letter)).join("");
}

// The outcome with its warning, when there is one.
export const withWarning = (outcome, warning) => (warning ? { ...outcome, warning } : outcome);

export const positionWarning = (text) =>
  `Position "${text}": use only the letters U, M and L (upper, middle, lower headgear).`;

// A name holding an ASCII letter and written all in capitals reads as words.
export const isShouting = (text) => /[A-Za-z]/.test(text) && text === text.toUpperCase();

// The name cells of the garment and etc rows: a typed sprite name also gives the display name
// and drops the imported picture.
export function applyNameCell(row, column, text) {
  if (column === "sprite") {
    row.sprite_name = text;
    row.display_name = displayNameFromSprite(text);
    delete row.image_path;
    return { rerender: false };
  }
  if (column === "display") {
    row.display_name = text;
    return { rerender: false };
  }
  return undefined;
}

const CLAMPS = {
  slot: ["slot", "Slot", 0, 0, 4],
  armor: ["armor_level", "Armor", 1, 1, 4],
  refine: ["refineable", "Refine", 0, 0, 1],
};
const PLAIN = { defense: "defense", weight: "weight" };

export function applyHeadgearCell(row, column, typed) {
  const text = String(typed ?? "").trim();
  if (column === "sprite") {
    row.sprite_name = text;
    delete row.image_path;
    if (isShouting(text)) row.display_name = displayNameFromSprite(text);
    return { rerender: true };
  }
  if (column === "display") {
    row.display_name = isShouting(text) ? displayNameFromSprite(text.replace(/_/g, " ")) : text;
    return { rerender: false };
  }
  if (column === "position") {
    const code = positionCode(text);
    row.position = code ?? text;
    return code === null
      ? withWarning({ rerender: false }, positionWarning(text))
      : { rerender: false, shown: code };
  }
  if (PLAIN[column]) {
    row[PLAIN[column]] = text;
    return { rerender: false };
  }
  if (CLAMPS[column]) {
    const [field, label, fallback, min, max] = CLAMPS[column];
    const { value, warning } = clampCell(label, text, fallback, min, max);
    row[field] = value;
    // The cell keeps 3 and 4 as the list always did, and says that Generate refuses them.
    const refused =
      column === "armor" && Number(value) > MAX_ARMOR_LEVEL
        ? `Armor ${value}: Generate refuses levels above ${MAX_ARMOR_LEVEL}, the highest rAthena knows.`
        : undefined;
    return withWarning({ rerender: false, shown: value }, warning ?? refused);
  }
  return { rerender: false };
}

// The page's members in AppState, for the row-list rules.
export const HEADGEAR_FIELDS = {
  rows: "headgearRows",
  descriptions: "headgearDescriptions",
  itemStart: "headgearItemIdStart",
  starts: ["headgearViewIdStart", "headgearItemIdStart"],
  append: "headgearAppend",
  written: "headgearWritten",
};
