// The questions before Generate when a list's ids or sprite constants are already taken (see
// id-clash.js); Cancel sends nothing.
import { AppState } from "./state.js";
import { askConfirm } from "./widgets.js";
import { spriteNameTable } from "./names.js";
import {
  aegisListHolder,
  aegisQuestion,
  catalogueAegisHolders,
  catalogueHolders,
  clashQuestion,
  constantQuestion,
  findAegisClashes,
  findIdClashes,
  listHolder,
  spriteConstantClashes,
} from "./id-clash.js";

// The lists whose rows are item ids, by page key.
const ITEM_LISTS = [
  { key: "headgears", label: "Add Headgears", start: "headgearItemIdStart", rows: "headgearRows" },
  { key: "costume-weapon", label: "Add Weapon", start: "weaponItemIdStart", rows: "weaponRows" },
  { key: "costume-garment", label: "Add Garment", start: "garmentItemIdStart", rows: "garmentRows" },
  { key: "costume-etc", label: "Add Etc", start: "etcItemIdStart", rows: "etcRows" },
];

// The lists whose rows are sprite ids.
const SPRITE_LISTS = [
  { key: "mob", label: "Add Mob", start: "mobIdStart", rows: "mobRows" },
  { key: "npc", label: "Add NPC", start: "npcIdStart", rows: "npcRows" },
];

function packageHolder(state) {
  const names = new Map();
  for (const entry of state.packageEntries ?? [])
    names.set(Number(entry.item_id), entry.aegis_name || "(no name)");
  return { owner: "the Add Item Package list's", names };
}

// Everything else that holds item ids while `pageKey` generates.
export function itemIdHolders(pageKey, state = AppState) {
  const lists = ITEM_LISTS.filter((list) => list.key !== pageKey).map((list) =>
    listHolder(list.label, state[list.start], state[list.rows] ?? []),
  );
  if (pageKey !== "item-package") lists.push(packageHolder(state));
  return [...catalogueHolders(state.itemCatalogue), ...lists];
}

export function spriteIdHolders(kind, state = AppState) {
  const lists = SPRITE_LISTS.filter((list) => list.key !== kind).map((list) =>
    listHolder(list.label, state[list.start], state[list.rows] ?? []),
  );
  return [{ owner: "the client's sprites", names: spriteNameTable }, ...lists];
}

async function ask(title, question) {
  return question === null || (await askConfirm(title, question, { confirm: "Generate Anyway" }));
}

// True when nothing clashes or the user chose to generate anyway.
export function confirmItemIds(pageKey, ids, state = AppState) {
  const clashes = findIdClashes(ids, itemIdHolders(pageKey, state));
  return ask("Item IDs in use", clashQuestion([{ subject: "Item", clashes }]));
}

// Everything else that holds AegisNames while `pageKey` generates: the catalogue's databases and
// the other item lists (their AegisNames as their generators write them, costume prefix aside).
export function aegisHolders(pageKey, state = AppState) {
  const lists = ITEM_LISTS.filter((list) => list.key !== pageKey).map((list) =>
    aegisListHolder(
      `the ${list.label} list's`,
      (state[list.rows] ?? []).map((row) => row.sprite_name),
    ),
  );
  if (pageKey !== "item-package")
    lists.push(
      aegisListHolder(
        "the Add Item Package list's",
        (state.packageEntries ?? []).map((entry) => entry.aegis_name),
      ),
    );
  return [...catalogueAegisHolders(state.itemCatalogue), ...lists];
}

// True when no AegisName of the list is taken or the user chose to generate anyway.
export function confirmAegisNames(pageKey, names, state = AppState) {
  return ask("AegisNames in use", aegisQuestion(findAegisClashes(names, aegisHolders(pageKey, state))));
}

export async function confirmSpriteIds(kind, start, rows, state = AppState) {
  const ids = rows.map((_, i) => start + i);
  const subject = kind === "mob" ? "Monster" : "NPC";
  const idQuestion = clashQuestion([{ subject, clashes: findIdClashes(ids, spriteIdHolders(kind, state)) }]);
  if (!(await ask("Sprite IDs in use", idQuestion))) return false;
  const constants = spriteConstantClashes(
    rows.map((row) => row.sprite_name ?? ""),
    start,
    spriteNameTable,
  );
  return ask("Sprite names in use", constantQuestion(constants));
}
