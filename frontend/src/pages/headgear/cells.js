// What a committed cell edit of a headgear row does. Returns { rerender, shown }: whether the
// page re-renders, and the text written back into the input (undefined: left as typed).
import { displayNameFromSprite, leadingInt } from "../../core/rows.js";

export const clampText = (text, fallback, min, max) =>
  String(Math.min(max, Math.max(min, leadingInt(text, fallback))));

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

const CLAMPS = { slot: ["slot", 0, 0, 4], armor: ["armor_level", 1, 1, 4], refine: ["refineable", 0, 0, 1] };
const PLAIN = { position: "position", defense: "defense", weight: "weight" };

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
  if (PLAIN[column]) {
    row[PLAIN[column]] = text;
    return { rerender: false };
  }
  if (CLAMPS[column]) {
    const [field, fallback, min, max] = CLAMPS[column];
    row[field] = clampText(text, fallback, min, max);
    return { rerender: false, shown: row[field] };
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
};
