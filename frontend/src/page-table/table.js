// The page table: what names each page, in tab order, one entry per page from its file here
// (key, label, data-attribute prefix, AppState fields, item kind and description editor texts,
// generate command and noun, the id space its rows take). Each page module spreads its entry;
// the tables that other modules keep by page (the editors' kinds, the unsaved lists, the id
// questions) are maps over this one. Pure, so those modules stay testable in node.
import headgear from "./headgear.js";
import weapon from "./weapon.js";
import garment from "./garment.js";
import etc from "./etc.js";
import itemPackage from "./package.js";
import mob from "./mob.js";
import npc from "./npc.js";
import shop from "./shop.js";
import gm from "./gm.js";

export const PAGE_TABLE = [headgear, weapon, garment, etc, itemPackage, mob, npc, shop, gm];

// The AppState member of the first id a list's rows take (rows are numbered from it).
export const idStartField = (page) => page.fields.itemStart ?? page.fields.idStart;

// "Weapon" from "weapon": the element ids' form of the prefix.
export const idPrefix = (page) => (page.prefix ? page.prefix[0].toUpperCase() + page.prefix.slice(1) : "");
