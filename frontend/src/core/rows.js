// Row lists of the four item pages (headgear, weapon, garment, etc): a row's ids follow from its
// position (start + index), so every removal, move and start change re-keys the page's
// description map to keep each description on its row.
import { AppState } from "./state.js";
import { renderApp } from "./render.js";
import { askConfirm, showSuccess } from "./widgets.js";

// The integer at the start of a text: blanks, an optional sign, decimal digits ("3x" -> 3,
// "x3" -> fallback).
export function leadingInt(text, fallback = null) {
  const match = /^\s*([+-]?\d+)/.exec(String(text ?? ""));
  return match ? Number.parseInt(match[1], 10) : fallback;
}

const clampInt = (text, fallback, min, max) =>
  String(Math.min(max, Math.max(min, leadingInt(text, fallback))));

// Armor level: none or 0 reads as 1.
export function clampHeadgearRow(row) {
  row.slot = clampInt(row.slot, 0, 0, 4);
  const armor = leadingInt(row.armor_level, 1);
  row.armor_level = String(Math.min(4, Math.max(1, armor === 0 ? 1 : armor)));
  row.refineable = clampInt(row.refineable, 0, 0, 1);
  return row;
}

export function clampGarmentRow(row) {
  row.slot = clampInt(row.slot, 0, 0, 4);
  row.refineable = clampInt(row.refineable, 0, 0, 1);
  return row;
}

// ANGEL_WING -> Angel Wing; Angel_Wing -> Angel Wing; 1234 stays.
export function displayNameFromSprite(sprite) {
  const spaced = String(sprite ?? "").replace(/_/g, " ");
  if (!/[A-Za-z]/.test(spaced) || spaced !== spaced.toUpperCase()) return spaced;
  return spaced
    .split(" ")
    .map((piece) => (piece ? piece[0].toUpperCase() + piece.slice(1).toLowerCase() : piece))
    .join(" ");
}

// __Dragon_Axe -> _Dragon_Axe; only underscores -> "".
export function weaponNameTableFromSprite(sprite) {
  const rest = String(sprite ?? "").replace(/^_+/, "");
  return rest ? "_" + rest : "";
}

export function lastId(start, count) {
  return count > 0 ? start + count - 1 : null;
}

// The description map after a change, built anew (keys are numbers: item start + position).
export const rekeyDescriptions = {
  afterRemove(map, start, countAfter, removed) {
    const out = new Map();
    for (let i = 0; i < countAfter; i++) {
      const entry = map.get(start + (i < removed ? i : i + 1));
      if (entry !== undefined) out.set(start + i, entry);
    }
    return out;
  },
  afterMove(map, start, count, from, to) {
    const moved = map.get(start + from);
    const out = new Map();
    for (let i = 0; i < count; i++) {
      let entry;
      if (i === to) entry = moved;
      else if (from < to) entry = map.get(start + (i >= from && i < to ? i + 1 : i));
      else entry = map.get(start + (i > to && i <= from ? i - 1 : i));
      if (entry !== undefined) out.set(start + i, entry);
    }
    return out;
  },
  afterStartChange(map, oldStart, newStart) {
    const out = new Map();
    for (const [key, entry] of map) out.set(key + (newStart - oldStart), entry);
    return out;
  },
};

// Per item page: its fields in AppState, id ranges, grid attributes and New List texts.
export const ITEM_PAGES = {
  headgears: {
    rows: "headgearRows",
    descriptions: "headgearDescriptions",
    itemStart: "headgearItemIdStart",
    starts: ["headgearViewIdStart", "headgearItemIdStart"],
    append: "headgearAppend",
    selected: "selectedHeadgearRow",
    clearSets: [],
    colAttr: "col",
    rowAttr: "row",
    columns: ["sprite", "display", "position", "slot", "defense", "weight", "armor", "refine"],
    newList: {
      title: "New Item List",
      ids: ["modalNewListCancel", "modalNewListOk", "modalImportNo", "modalImportYes"],
      text: "Start a new item list? All current items will be cleared.",
      importTitle: "Add Items",
      importText: "Import items from folder now?",
      noReport: () =>
        "New item list started. View ID: " +
        AppState.headgearViewIdStart +
        ", Item ID: " +
        AppState.headgearItemIdStart,
    },
  },
  "costume-weapon": {
    rows: "weaponRows",
    descriptions: "weaponDescriptions",
    itemStart: "weaponItemIdStart",
    starts: ["weaponItemIdStart", "weaponIdStart"],
    append: "weaponAppend",
    selected: "selectedWeaponRow",
    clearSets: ["weaponJobsVisited", "weaponOptionsVisited", "weaponResetRows"],
    colAttr: "weaponCol",
    rowAttr: "weaponRow",
    columns: ["display", "weapon_name_table"],
    newList: {
      title: "New Weapon List",
      ids: [
        "modalWeaponNewListCancel",
        "modalWeaponNewListOk",
        "modalWeaponImportNo",
        "modalWeaponImportYes",
      ],
      text: "Start a new weapon list? All current weapons will be cleared.",
      importTitle: "Add Weapons",
      importText: "Import weapons from folder now?",
      noReport: null,
    },
  },
  "costume-garment": {
    rows: "garmentRows",
    descriptions: "garmentDescriptions",
    itemStart: "garmentItemIdStart",
    starts: ["garmentItemIdStart", "spriterobeIdStart"],
    append: "garmentAppend",
    selected: "selectedGarmentRow",
    clearSets: [],
    colAttr: "garmentCol",
    rowAttr: "garmentRow",
    columns: ["sprite", "display", "slot", "defense", "weight", "refine"],
    newList: {
      title: "New Garment List",
      ids: ["modalGarmentNewCancel", "modalGarmentNewOk", "modalGarmentImportNo", "modalGarmentImportYes"],
      text: "Start a new garment list? Current list will be cleared.",
      importTitle: "Add Garments",
      importText: "Add garments from .spr files now?",
      noReport: () => "New garment list started.",
    },
  },
  "costume-etc": {
    rows: "etcRows",
    descriptions: "etcDescriptions",
    itemStart: "etcItemIdStart",
    starts: ["etcItemIdStart"],
    append: null,
    selected: "selectedEtcRow",
    clearSets: [],
    colAttr: "etcCol",
    rowAttr: "etcRow",
    columns: ["sprite", "display", "buy", "sell", "weight"],
    newList: {
      title: "New Etc List",
      ids: ["modalEtcNewCancel", "modalEtcNewOk", "modalEtcImportNo", "modalEtcImportYes"],
      text: "Start a new Etc list? Current list will be cleared.",
      importTitle: "Add Etc Items",
      importText: "Import Etc items from folder now?",
      noReport: () => "New Etc list started. Item ID: " + AppState.etcItemIdStart,
    },
  },
};

function itemPage(pageKey) {
  const page = ITEM_PAGES[pageKey];
  if (!page) throw new Error(`${pageKey} is not an item list page`);
  return page;
}

// The state change of Start New: each start moves past the list (or up by one when empty),
// the list and its descriptions are emptied, the next run appends.
export function applyNewList(pageKey, state = AppState) {
  const page = itemPage(pageKey);
  const count = state[page.rows].length;
  for (const field of page.starts) {
    const last = lastId(state[field], count);
    state[field] = last === null ? state[field] + 1 : last + 1;
  }
  state[page.rows] = [];
  state[page.descriptions] = new Map();
  for (const set of page.clearSets) state[set] = new Set();
  if (page.append) state[page.append] = true;
}

// New List: confirm, reset, render, then offer the page's import (`importRows`, async).
export async function startNewList(pageKey, importRows) {
  const page = itemPage(pageKey);
  const texts = page.newList;
  const [cancelId, okId, noId, yesId] = texts.ids;
  const start = await askConfirm(texts.title, texts.text, {
    confirm: "Start New",
    cancelId,
    confirmId: okId,
  });
  if (!start) return;
  applyNewList(pageKey);
  renderApp();
  const answer = await askConfirm(texts.importTitle, texts.importText, {
    cancel: "No",
    confirm: "Yes, Import",
    cancelValue: "no",
    cancelId: noId,
    confirmId: yesId,
  });
  if (answer === true) await importRows?.();
  else if (answer === "no" && texts.noReport) showSuccess(texts.noReport());
}

// Takes row r out and keeps every later description on its row.
export function applyRemoveRow(pageKey, r, state = AppState) {
  const page = itemPage(pageKey);
  const rows = state[page.rows];
  if (r < 0 || r >= rows.length) return;
  rows.splice(r, 1);
  state[page.descriptions] = rekeyDescriptions.afterRemove(
    state[page.descriptions],
    state[page.itemStart],
    rows.length,
    r,
  );
}

export function removeRow(pageKey, r) {
  applyRemoveRow(pageKey, r);
  renderApp();
}

// The "×" of a row: asks first unless Remove Confirmation is on. `ask` gives the page's texts.
export async function confirmRemoveRow(pageKey, r, { title, text, confirm = "Remove" }) {
  if (!AppState.removeWithoutConfirm) {
    const ok = await askConfirm(title, text, { confirm, danger: true });
    if (!ok) return;
  }
  removeRow(pageKey, r);
}

export function applyMoveRow(pageKey, from, to, state = AppState) {
  const page = itemPage(pageKey);
  const rows = state[page.rows];
  if (from === to || from < 0 || to < 0 || from >= rows.length || to >= rows.length) return;
  const [row] = rows.splice(from, 1);
  rows.splice(to, 0, row);
  state[page.descriptions] = rekeyDescriptions.afterMove(
    state[page.descriptions],
    state[page.itemStart],
    rows.length,
    from,
    to,
  );
}

export function moveRow(pageKey, from, to) {
  applyMoveRow(pageKey, from, to);
  renderApp();
}

// A change of a header start; only the item start keys descriptions.
export function applyStartChange(field, value, state = AppState) {
  const old = state[field];
  for (const page of Object.values(ITEM_PAGES)) {
    if (page.itemStart === field && old !== value)
      state[page.descriptions] = rekeyDescriptions.afterStartChange(state[page.descriptions], old, value);
  }
  state[field] = value;
}

const DRAG_THRESHOLD = 5;

function rowIndex(tr) {
  const d = tr.dataset;
  const value = d.idx ?? d.garmentIdx ?? d.weaponIdx ?? d.etcIdx;
  if (value === undefined) return null;
  const n = Number.parseInt(value, 10);
  return Number.isNaN(n) ? null : n;
}

function rowAt(body, y, skip) {
  for (const tr of body.rows) {
    const box = tr.getBoundingClientRect();
    if (y >= box.top && y <= box.bottom) return tr === skip ? null : tr;
  }
  return null;
}

// Drag by the "≡" handle to reorder the first item grid of the page; bound once per render.
export function enableRowDragReorder(root = document) {
  const body = root.querySelector("table.item-grid")?.tBodies[0];
  if (!body) return;
  body.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const handle = event.target.closest?.("[data-drag-handle]");
    const tr = handle?.closest("tr");
    if (!tr || !body.contains(tr)) return;
    const from = rowIndex(tr) ?? rowIndex(handle);
    if (from === null) return;
    event.preventDefault();
    const ghost = tr.cloneNode(true);
    ghost.classList.add("drag-ghost");
    document.body.appendChild(ghost);
    const startX = event.clientX;
    const startY = event.clientY;
    let started = false;
    const clearMarks = () => {
      for (const other of body.rows) other.classList.remove("drag-over");
    };
    const onMove = (move) => {
      if (!started) {
        if (
          Math.abs(move.clientX - startX) < DRAG_THRESHOLD &&
          Math.abs(move.clientY - startY) < DRAG_THRESHOLD
        )
          return;
        started = true;
        tr.classList.add("dragging");
        ghost.classList.add("dragging");
        ghost.style.width = tr.getBoundingClientRect().width + "px";
      }
      ghost.style.left = move.clientX - 30 + "px";
      ghost.style.top = move.clientY - 10 + "px";
      clearMarks();
      rowAt(body, move.clientY, tr)?.classList.add("drag-over");
    };
    const onUp = (up) => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      tr.classList.remove("dragging");
      clearMarks();
      ghost.remove();
      if (!started) return;
      const target = rowAt(body, up.clientY, null);
      const to = target ? rowIndex(target) : null;
      if (to === null || to === from || !ITEM_PAGES[AppState.currentPage]) return;
      moveRow(AppState.currentPage, from, to);
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
  });
}

// The input that an arrow key moves to, or null: [column, row] in, [column, row] out.
export function gridTarget(columns, rowCount, column, row, key) {
  const c = columns.indexOf(column);
  if (c < 0) return null;
  switch (key) {
    case "ArrowRight":
      return [columns[(c + 1) % columns.length], row];
    case "ArrowLeft":
      return [columns[(c - 1 + columns.length) % columns.length], row];
    case "ArrowDown":
      return [column, Math.min(rowCount - 1, row + 1)];
    case "ArrowUp":
      return [column, Math.max(0, row - 1)];
    default:
      return null;
  }
}

const attrName = (key) => "data-" + key.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase());

// Arrow keys move between the text inputs of the current item page's grid: one listener on #app,
// bound once, not one per cell: a list of a thousand rows has eight thousand inputs.
export function bindGridNavigation(root = document) {
  root.addEventListener("keydown", (event) => {
    const page = ITEM_PAGES[AppState.currentPage];
    const input = event.target;
    if (!page || input?.tagName !== "INPUT") return;
    const colAttr = attrName(page.colAttr);
    const rowAttr = attrName(page.rowAttr);
    if (!input.hasAttribute(colAttr) || !input.hasAttribute(rowAttr)) return;
    const row = Number.parseInt(input.getAttribute(rowAttr), 10);
    const target = gridTarget(
      page.columns,
      AppState[page.rows].length,
      input.getAttribute(colAttr),
      row,
      event.key,
    );
    if (!target) return;
    event.preventDefault();
    const next = root.querySelector(`input[${colAttr}="${target[0]}"][${rowAttr}="${target[1]}"]`);
    if (!next) return;
    next.focus();
    next.select();
  });
}
