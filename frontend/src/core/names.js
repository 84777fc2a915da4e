// The sprite id and item id name tables, fixed at build time. Item names are the back end
// translator's own table (one source for both sides).
import itemNamesText from "../../../src/commands/describe/data/item_names.tsv";
import spriteNamesText from "./data/sprite_names.tsv";
import { tsvRows } from "./tsv.js";

const readTable = (text) => new Map(tsvRows(text).map(([id, ...name]) => [Number(id), name.join("\t")]));

export const spriteNameTable = readTable(spriteNamesText);
export const itemNameTable = readTable(itemNamesText);

export const spriteName = (id) => spriteNameTable.get(id);
export const itemName = (id) => itemNameTable.get(id);

const normalise = (name) => name.replace(/ /g, "_").toUpperCase();

let byName = null;

// AegisName -> the lowest item id whose name, blanks as '_', matches ignoring case; else undefined.
export function itemIdByName(aegisName) {
  if (!byName) {
    byName = new Map();
    for (const id of [...itemNameTable.keys()].sort((a, b) => a - b)) {
      const key = normalise(itemNameTable.get(id));
      if (!byName.has(key)) byName.set(key, id);
    }
  }
  return byName.get(String(aegisName ?? "").toUpperCase());
}
