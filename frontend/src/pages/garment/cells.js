// What a committed cell edit of a garment row does; see the headgear page's cells for the result.
import { applyNameCell, clampCell, withWarning } from "../headgear/cells.js";

export function applyGarmentCell(row, column, typed) {
  const text = String(typed ?? "").trim();
  const named = applyNameCell(row, column, text);
  if (named) return named;
  switch (column) {
    case "slot":
    case "refine": {
      const [field, label, max] = column === "slot" ? ["slot", "Slot", 4] : ["refineable", "Refine", 1];
      const { value, warning } = clampCell(label, text, 0, 0, max);
      row[field] = value;
      return withWarning({ rerender: false, shown: value }, warning);
    }
    case "defense":
    case "weight":
      row[column] = text;
      return { rerender: false };
    default:
      return { rerender: false };
  }
}

// The record fields of a garment row; the parsed sprites stay on the page.
export const GARMENT_ROW_FIELDS = [
  "sprite_name",
  "display_name",
  "slot",
  "defense",
  "weight",
  "refineable",
  "costume_garment",
  "image_path",
  "spr_path",
  "spr_data",
  "spr_name",
  "act_data",
  "act_name",
  "robe_root",
];

export function garmentRecord(row) {
  const record = {};
  for (const field of GARMENT_ROW_FIELDS) if (row[field] !== undefined) record[field] = row[field];
  return record;
}

// A garment row made from a sprite pair read out of an archive.
export function garmentFromGrf(item, costume) {
  return {
    sprite_name: item.name,
    display_name: String(item.name).replace(/_/g, " "),
    slot: "0",
    defense: "0",
    weight: "0",
    refineable: "0",
    costume_garment: Boolean(costume),
    spr: item.spr,
    act: item.act,
    spr_data: item.spr_data,
    act_data: item.act_data,
    spr_name: item.spr_name,
    act_name: item.act_name,
  };
}

// The page's members in AppState, for the row-list rules.
export const GARMENT_FIELDS = {
  rows: "garmentRows",
  descriptions: "garmentDescriptions",
  itemStart: "garmentItemIdStart",
  starts: ["garmentItemIdStart", "spriterobeIdStart"],
  append: "garmentAppend",
  written: "garmentWritten",
};
