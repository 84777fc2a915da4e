// The lines of the item-info preview, in the client's colour-code markup: description, script
// lines, combo blocks, then the fixed lines the row's own cells give. Pure: the caller passes the
// row, its stored record and the translator.
import { leadingInt } from "../core/rows.js";
import { weaponSubtypeLabels } from "./weapon-tables.js";
import { comboPreviewLines } from "./combos.js";

export const SEPARATOR_LINE = "^FFFFFF_^000000";

const POSITION_NAMES = {
  1: "Upper",
  U: "Upper",
  2: "Middle",
  M: "Middle",
  3: "Lower",
  L: "Lower",
  UM: "Upper & Middle",
  UL: "Upper & Lower",
  ML: "Middle & Lower",
  UML: "Upper, Middle & Lower",
};

export function positionName(position) {
  const text = String(position ?? "");
  if (text === "") return "Upper";
  return Object.hasOwn(POSITION_NAMES, text) ? POSITION_NAMES[text] : text;
}

// A cell's text, or the fallback when it is empty.
const cell = (row, key, fallback) => {
  const text = row[key] === undefined || row[key] === null ? "" : String(row[key]);
  return text === "" ? fallback : text;
};

// Whether the preview's lines treat the row as a costume.
export function linesCostume(kind, row, overrides, pageCostume) {
  if (kind === "headgear") return overrides.costume ?? Boolean(pageCostume);
  if (kind === "garment") return overrides.costume ?? Boolean(row.costume_garment || pageCostume);
  if (kind === "weapon") return row.weapon_location === "Shadow_Weapon" || row.costume_weapon === true;
  return false;
}

// Whether the card's name carries the costume prefix (the name's rule differs from the lines').
export function nameCostume(kind, row, overrides, pageCostume) {
  if (kind === "headgear") return Boolean(pageCostume);
  if (kind === "weapon") return overrides.costume ?? row.costume_weapon === true;
  if (kind === "garment") return linesCostume(kind, row, overrides, pageCostume);
  return false;
}

const refineLine = (row, costume) =>
  !costume && leadingInt(row.refineable) === 1
    ? "Refine:^009900 Refineable^000000"
    : "Refine:^CC0000Not Refineable^000000";

const classLine = (costume, plain) => `Class:^6666CC ${costume ? "Costume" : plain}^000000`;

function defenseLines(row) {
  const defense = cell(row, "defense", "0");
  return defense === "0" ? [] : [`Defense:^CC0000 ${defense}^000000`];
}

export function fixedLines(kind, row, overrides = {}, pageCostume = false) {
  const costume = linesCostume(kind, row, overrides, pageCostume);
  const weight = (fallback) => `Weight:^009900 ${cell(row, "weight", fallback)}^000000`;
  switch (kind) {
    case "headgear":
      return [
        classLine(costume, "Headgear"),
        ...defenseLines(row),
        `Position:^6666CC ${positionName(row.position)}^000000`,
        weight("0"),
        refineLine(row, costume),
      ];
    case "weapon": {
      const subtype = String(row.weapon_subtype ?? "");
      const label = weaponSubtypeLabels[subtype] ?? (subtype !== "" ? subtype : "—");
      return [
        `Class:^6666CC ${label}^000000`,
        `Attack:^CC0000 ${cell(row, "attack", "0")}^000000`,
        weight("0"),
        `Weapon Level:^009900 ${cell(row, "weapon_level", "1")}^000000`,
        `Jobs:^6666CC ${cell(row, "jobs", "—")}^000000`,
        refineLine(row, costume),
      ];
    }
    case "garment":
      return [classLine(costume, "Garment"), ...defenseLines(row), weight("0")];
    case "etc": {
      const lines = [
        "Class:^6666CC Etc^000000",
        `Buy:^009900 ${cell(row, "buy", "0")}^000000`,
        `Sell:^009900 ${cell(row, "sell", "0")}^000000`,
        weight("10"),
      ];
      if (String(row.flags ?? "").trim() !== "") lines.push(`Flags:^6666CC ${row.flags}^000000`);
      if (String(row.trade ?? "").trim() !== "") lines.push(`Trade:^6666CC ${row.trade}^000000`);
      return lines;
    }
    default:
      return [];
  }
}

// kind, row (undefined when it no longer exists), record (the stored description or undefined),
// overrides { desc, scriptOverride, combosOverride, costume }, the page's costume toggle, the
// script translator and the loaded combos.
export function previewLines({ kind, row, record, overrides = {}, pageCostume = false, translate, combos }) {
  const description =
    overrides.desc !== undefined ? overrides.desc : String(record?.description ?? "").trim();
  const script = overrides.scriptOverride !== undefined ? overrides.scriptOverride : (record?.script ?? "");
  const comboText =
    overrides.combosOverride !== undefined ? overrides.combosOverride : (record?.combos ?? "");
  const descriptionLines = String(description)
    .split(/\r?\n|\r/)
    .map((line) => line.trim())
    .filter(Boolean);
  const scriptLines = translate(String(script));
  const comboLines = comboPreviewLines(comboText, translate, combos);
  const lines = [...descriptionLines];
  if (descriptionLines.length > 0 && scriptLines.length + comboLines.length > 0) lines.push(" ");
  lines.push(...scriptLines, ...comboLines);
  if (row) lines.push(SEPARATOR_LINE, ...fixedLines(kind, row, overrides, pageCostume));
  return lines;
}
