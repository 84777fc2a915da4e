// The garment rows' input columns; see the headgear page's cells for what a commit returns.
import { latinNameNote, wholeNumberFault } from "../../core/cell-faults.js";
import { clampRow, commitCell, inputColumn, NAME_FROM_SPRITE, REFINE, SLOT } from "../../core/columns.js";

export const GARMENT_COLUMNS = [
  inputColumn("sprite", "sprite_name", "Sprite Name", { rule: NAME_FROM_SPRITE }),
  inputColumn("display", "display_name", "Display Name", { note: latinNameNote }),
  inputColumn("slot", "slot", "Slot", { rule: SLOT }),
  inputColumn("defense", "defense", "Defense", { fault: wholeNumberFault }),
  inputColumn("weight", "weight", "Weight", { fault: wholeNumberFault }),
  inputColumn("refine", "refineable", "Refine", { rule: REFINE }),
];

export const applyGarmentCell = (row, column, typed) => commitCell(GARMENT_COLUMNS, row, column, typed);

export const clampGarmentRow = (row) => clampRow(GARMENT_COLUMNS, row);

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
