// The id a shop item is known by: its own, else the first catalogue entry with exactly its
// AegisName, else the item name table's, else 0.
import { itemIdByName } from "../../core/names.js";
import { catalogueEntryByAegis } from "../../catalogue/index.js";
import { resolveShopItemId } from "./model.js";

export function shopItemId(item) {
  return resolveShopItemId(item, catalogueEntryByAegis, itemIdByName);
}
