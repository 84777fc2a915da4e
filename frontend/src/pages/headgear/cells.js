// The headgear rows' input columns and their cell rules; a committed edit returns
// { rerender, shown, warning }: whether the page re-renders, the text written back into the input
// (undefined: left as typed) and what the cell says when it changed the text or holds what
// Generate refuses.
import { displayNameFromSprite } from "../../core/rows.js";
import {
  clampRow,
  clampRule,
  commitCell,
  inputColumn,
  REFINE,
  SLOT,
  withWarning,
} from "../../core/columns.js";
import { constantFault, latinNameNote, wholeNumberFault } from "../../core/cell-faults.js";

// The highest armour level the generator writes (rAthena knows levels 1 and 2).
export const MAX_ARMOR_LEVEL = 2;

// The position code from the letters U, M and L in any case and order ("mu" -> "UM"); null for
// a text with anything else, which Generate refuses.
export function positionCode(text) {
  const letters = String(text).trim().toUpperCase();
  if (letters === "" || /[^UML]/.test(letters)) return null;
  return [..."UML"].filter((letter) => letters.includes(letter)).join("");
}

export const positionWarning = (text) =>
  `Position "${text}": use only the letters U, M and L (upper, middle, lower headgear).`;

// A name holding an ASCII letter and written all in capitals reads as words.
export const isShouting = (text) => /[A-Za-z]/.test(text) && text === text.toUpperCase();

const SPRITE = {
  commit(row, text) {
    row.sprite_name = text;
    delete row.image_path;
    if (isShouting(text)) row.display_name = displayNameFromSprite(text);
    return { rerender: true };
  },
};

const DISPLAY = {
  commit(row, text) {
    row.display_name = isShouting(text) ? displayNameFromSprite(text.replace(/_/g, " ")) : text;
    return { rerender: false };
  },
};

const POSITION = {
  commit(row, text) {
    const code = positionCode(text);
    row.position = code ?? text;
    return code === null
      ? withWarning({ rerender: false }, positionWarning(text))
      : { rerender: false, shown: code };
  },
};

// The cell keeps 3 and 4 as the list always did, and says that Generate refuses them.
const ARMOR = clampRule({
  label: "Armor",
  fallback: 1,
  min: 1,
  max: 4,
  refused: (value) =>
    Number(value) > MAX_ARMOR_LEVEL
      ? `Armor ${value}: Generate refuses levels above ${MAX_ARMOR_LEVEL}, the highest rAthena knows.`
      : undefined,
});

export const HEADGEAR_COLUMNS = [
  inputColumn("sprite", "sprite_name", "Sprite Name", { rule: SPRITE, fault: constantFault("ACCESSORY_") }),
  inputColumn("display", "display_name", "Display Name (In Game)", { rule: DISPLAY, note: latinNameNote }),
  inputColumn("position", "position", "Position", { rule: POSITION, maxlength: 3 }),
  inputColumn("slot", "slot", "Slot", { rule: SLOT }),
  inputColumn("defense", "defense", "Defense", { fault: wholeNumberFault }),
  inputColumn("weight", "weight", "Weight", { fault: wholeNumberFault }),
  inputColumn("armor", "armor_level", "Armor", { rule: ARMOR }),
  inputColumn("refine", "refineable", "Refine", { rule: REFINE }),
];

export const applyHeadgearCell = (row, column, typed) => commitCell(HEADGEAR_COLUMNS, row, column, typed);

// Armor level: none or 0 reads as 1.
export const clampHeadgearRow = (row) => clampRow(HEADGEAR_COLUMNS, row);
