// Row-list rules of the list pages. On the four item pages (headgear, weapon, garment, etc) a
// row's ids follow from its position (start + index), so every removal, move and start change
// re-keys the page's description map to keep each description on its row.
import { AppState } from "./state.js";

// The integer at the start of a text: blanks, an optional sign, decimal digits ("3x" -> 3,
// "x3" -> fallback).
export function leadingInt(text, fallback = null) {
  const match = /^\s*([+-]?\d+)/.exec(String(text ?? ""));
  return match ? Number.parseInt(match[1], 10) : fallback;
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

// `fields` names a page's members in AppState: { rows, descriptions, itemStart, starts, append,
// written, clearSets }; the monster and NPC pages have rows only.

// The state change of Start New: each start moves past the list (or up by one when empty),
// the list and its descriptions are emptied, the next run appends.
export function applyNewList(fields, state = AppState) {
  const count = state[fields.rows].length;
  for (const field of fields.starts ?? []) {
    const last = lastId(state[field], count);
    state[field] = last === null ? state[field] + 1 : last + 1;
  }
  state[fields.rows] = [];
  if (fields.descriptions) state[fields.descriptions] = new Map();
  for (const set of fields.clearSets ?? []) state[set] = new Set();
  if (fields.append) state[fields.append] = true;
  // What the earlier list wrote is no longer this list's: its rows stay in the files.
  if (fields.written) state[fields.written] = {};
}

// Takes row r out and keeps every later description on its row.
export function applyRemoveRow(fields, r, state = AppState) {
  const rows = state[fields.rows];
  if (r < 0 || r >= rows.length) return;
  rows.splice(r, 1);
  if (!fields.descriptions) return;
  state[fields.descriptions] = rekeyDescriptions.afterRemove(
    state[fields.descriptions],
    state[fields.itemStart],
    rows.length,
    r,
  );
}

export function applyMoveRow(fields, from, to, state = AppState) {
  const rows = state[fields.rows];
  if (from === to || from < 0 || to < 0 || from >= rows.length || to >= rows.length) return;
  const [row] = rows.splice(from, 1);
  rows.splice(to, 0, row);
  if (!fields.descriptions) return;
  state[fields.descriptions] = rekeyDescriptions.afterMove(
    state[fields.descriptions],
    state[fields.itemStart],
    rows.length,
    from,
    to,
  );
}

// A change of a header start; only the item start keys descriptions.
export function applyStartChange(fields, field, value, state = AppState) {
  const old = state[field];
  if (fields?.descriptions && fields.itemStart === field && old !== value)
    state[fields.descriptions] = rekeyDescriptions.afterStartChange(state[fields.descriptions], old, value);
  state[field] = value;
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
