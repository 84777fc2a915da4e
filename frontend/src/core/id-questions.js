// The questions before Generate when a list's ids or sprite constants are already taken (see
// id-clash.js); Cancel sends nothing.
import { AppState } from "./state.js";
import { renderApp } from "./render.js";
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { openModal } from "./modal.js";
import { askConfirm } from "./widgets.js";
import { spriteNameTable } from "./names.js";
import { idStartField, PAGE_TABLE } from "../page-table/table.js";
import {
  aegisListHolder,
  aegisQuestion,
  catalogueAegisHolders,
  catalogueHolders,
  clashQuestion,
  constantClashRows,
  constantClashText,
  findAegisClashes,
  findIdClashes,
  freeSpriteName,
  listHolder,
  newSpriteNameFault,
  spriteConstant,
  takenConstants,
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

// `pageKey`: the monster or NPC page, whose rows are numbered from `start`. False when the user
// cancelled; a row whose constant is the client's own gets the name the user takes for it.
export async function confirmSpriteIds(pageKey, start, rows, state = AppState) {
  const ids = rows.map((_, i) => start + i);
  const { subject } = SPRITE_LISTS.find((list) => list.key === pageKey).ids;
  const idQuestion = clashQuestion([
    { subject, clashes: findIdClashes(ids, spriteIdHolders(pageKey, state)) },
  ]);
  if (!(await ask("Sprite IDs in use", idQuestion))) return false;
  const names = rows.map((row) => row.sprite_name ?? "");
  const clashes = constantClashRows(names, start, spriteNameTable);
  if (clashes.length === 0) return true;
  const chosen = await askSpriteNames(clashes, takenConstants(names, spriteNameTable));
  if (!chosen) return false;
  clashes.forEach(({ row }, k) => {
    rows[row].sprite_name = chosen[k];
  });
  renderApp();
  return true;
}

export const RENAME_TITLE = "Sprite names in use";
export const RENAME_LABEL = "Rename and Generate";

// The client's constants stay the client's: each clashing row is offered a name of its own,
// which the user may change; null when cancelled, else the names in the clashes' order.
function askSpriteNames(clashes, taken) {
  const offered = [];
  for (const clash of clashes) {
    const name = freeSpriteName(clash.name, taken);
    taken.add(spriteConstant(name));
    offered.push(name);
  }
  const typed = [...offered];
  // A typed name may not take the client's constants, the list's or another row's new one.
  const faultOf = (k) => {
    const others = new Set(taken);
    for (const name of offered) others.delete(spriteConstant(name));
    for (const [j, name] of typed.entries()) if (j !== k) others.add(spriteConstant(name));
    return newSpriteNameFault(typed[k], others);
  };
  const anyFault = () => typed.some((_, k) => faultOf(k) !== null);
  const handle = openModal({
    title: RENAME_TITLE,
    className: "modal-confirm modal-sprite-rename",
    body: ({
      refresh,
    }) => html`<p>The client's own sprite constants keep their ids: give each row a sprite name of its
      own. Its constant and the sprite name the client loads follow it, so put the row's sprite
      into the client under that name.</p>
      <ul class="sprite-rename-list">${clashes.map((clash, k) => {
        const fault = faultOf(k);
        return html`<li><p>Row ${clash.row + 1}: ${constantClashText(clash)}</p>
          <label class="modal-label" for=${`spriteRename${k}`}>New sprite name</label>
          <input type="text" class=${fault ? "modal-input cell-warning" : "modal-input"} id=${`spriteRename${k}`} data-sprite-rename=${clash.row} title=${fault ?? ""} .value=${live(typed[k])} @input=${(
            event,
          ) => {
            typed[k] = event.target.value;
            refresh();
          }} />${fault ? html`<p class="cell-fault-note">${fault}</p>` : nothing}</li>`;
      })}</ul>`,
    buttons: [
      { label: "Cancel", value: null, id: "modalSpriteRenameCancel" },
      {
        label: RENAME_LABEL,
        value: () => typed.map((name) => name.trim()),
        id: "modalSpriteRenameOk",
        className: "btn btn-primary",
        disabled: anyFault,
      },
    ],
  });
  return handle.result;
}
