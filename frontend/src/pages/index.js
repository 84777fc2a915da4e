// The page modules, in the tab order of the page table (page-table/table.js), which names each page.
import headgear from "./headgear/index.js";
import weapon from "./weapon/index.js";
import garment from "./garment/index.js";
import etc from "./etc/index.js";
import itemPackage from "./package/index.js";
import mob from "./mob/index.js";
import npc from "./npc/index.js";
import shop from "./shop/index.js";
import gm from "./gm/index.js";
import { PAGE_TABLE } from "../page-table/table.js";

const MODULES = new Map(
  [headgear, weapon, garment, etc, itemPackage, mob, npc, shop, gm].map((page) => [page.key, page]),
);

export const PAGES = PAGE_TABLE.map((entry) => MODULES.get(entry.key));

export function pageByKey(key) {
  return PAGES.find((page) => page.key === key);
}
