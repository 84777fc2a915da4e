// The page table: the nine pages in tab order. A page issue replaces its own module's file;
// this list does not change when a page is built.
import headgear from "./headgear/index.js";
import weapon from "./weapon/index.js";
import garment from "./garment/index.js";
import etc from "./etc/index.js";
import itemPackage from "./package/index.js";
import mob from "./mob/index.js";
import npc from "./npc/index.js";
import shop from "./shop/index.js";
import gm from "./gm/index.js";

export const PAGES = [headgear, weapon, garment, etc, itemPackage, mob, npc, shop, gm];

export function pageByKey(key) {
  return PAGES.find((page) => page.key === key);
}
