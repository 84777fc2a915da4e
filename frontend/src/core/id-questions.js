// The questions before Generate when a list's ids or sprite constants are already taken (see
// id-clash.js); Cancel sends nothing.
import { AppState } from "./state.js";
import { askConfirm } from "./widgets.js";
import { spriteNameTable } from "./names.js";
import { idStartField, PAGE_TABLE } from "../page-table/table.js";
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

// The lists whose rows are item ids, and those whose rows are sprite ids.
const ITEM_LISTS = PAGE_TABLE.filter((page) => page.ids?.space === "item");
const SPRITE_LISTS = PAGE_TABLE.filter((page) => page.ids?.space === "sprite");

const rowsOf = (list, state) => state[list.fields.rows] ?? [];

// A list numbered from its id start, or (the package list) one whose entries name their ids.
function idHolder(list, state) {
  const start = idStartField(list);
  if (start) return listHolder(list.label, state[start], rowsOf(list, state));
  const names = new Map();
  for (const entry of rowsOf(list, state))
    names.set(Number(entry[list.ids.id]), entry[list.ids.name] || "(no name)");
  return { owner: `the ${list.label} list's`, names };
}

// Everything else that holds item ids while `pageKey` generates.
export function itemIdHolders(pageKey, state = AppState) {
  const lists = ITEM_LISTS.filter((list) => list.key !== pageKey).map((list) => idHolder(list, state));
  return [...catalogueHolders(state.itemCatalogue), ...lists];
}

export function spriteIdHolders(pageKey, state = AppState) {
  const lists = SPRITE_LISTS.filter((list) => list.key !== pageKey).map((list) => idHolder(list, state));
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
      rowsOf(list, state).map((row) => row[list.ids.name ?? "sprite_name"]),
    ),
  );
  return [...catalogueAegisHolders(state.itemCatalogue), ...lists];
}

// True when no AegisName of the list is taken or the user chose to generate anyway.
export function confirmAegisNames(pageKey, names, state = AppState) {
  return ask("AegisNames in use", aegisQuestion(findAegisClashes(names, aegisHolders(pageKey, state))));
}

// `pageKey`: the monster or NPC page, whose rows are numbered from `start`.
export async function confirmSpriteIds(pageKey, start, rows, state = AppState) {
  const ids = rows.map((_, i) => start + i);
  const { subject } = SPRITE_LISTS.find((list) => list.key === pageKey).ids;
  const idQuestion = clashQuestion([
    { subject, clashes: findIdClashes(ids, spriteIdHolders(pageKey, state)) },
  ]);
  if (!(await ask("Sprite IDs in use", idQuestion))) return false;
  const constants = spriteConstantClashes(
    rows.map((row) => row.sprite_name ?? ""),
    start,
    spriteNameTable,
  );
  return ask("Sprite names in use", constantQuestion(constants));
}
