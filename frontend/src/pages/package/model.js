// The item package list's rules: next box ids, group numbering, choices after removals, and
// the parameters of generate_package. Pure.
import { leadingInt } from "../../core/rows.js";

export const FIRST_PACKAGE_ID = 101060;

// The integer at the start of a field's text, or the fallback.
export const integerOf = leadingInt;

export function nextEntryId(entries, first = FIRST_PACKAGE_ID) {
  if (entries.length === 0) return first;
  return Math.max(...entries.map((entry) => entry.item_id)) + 1;
}

export function newEntry(entries, first) {
  return { item_id: nextEntryId(entries, first), aegis_name: "", sprite_name: "", groups: [] };
}

export function renumberGroups(entry) {
  entry.groups.forEach((group, index) => {
    group.group_id = index;
  });
}

// The choice after the row at `removed` left a list: none when it was the chosen one, one up
// when the chosen one came after it.
// New List: no boxes, nothing chosen, and another list's identity, so the rows the earlier list
// wrote stay in the files as no longer this list's.
export function startNewPackageList(state) {
  state.packageEntries = [];
  state.selectedPackageEntry = null;
  state.selectedPackageGroup = null;
  state.packageWritten = {};
}

export function choiceAfterRemoval(chosen, removed) {
  if (chosen === null || chosen === undefined) return null;
  if (chosen === removed) return null;
  return chosen > removed ? chosen - 1 : chosen;
}

export function amountOf(text) {
  const n = integerOf(text, 1);
  return n === 0 ? 1 : n;
}

// Box ids that more than one entry uses, in order of first use. Two boxes with one id would
// each overwrite the other's item and package rows.
export function repeatedBoxIds(entries) {
  const seen = new Set();
  const repeated = [];
  for (const { item_id } of entries) {
    if (seen.has(item_id) && !repeated.includes(item_id)) repeated.push(item_id);
    seen.add(item_id);
  }
  return repeated;
}

export function repeatedBoxIdMessage(ids) {
  if (ids.length === 1) return `Two package entries have the box id ${ids[0]}: give each box its own id.`;
  return `Package entries share the box ids ${ids.join(", ")}: give each box its own id.`;
}

// What Generate refuses for a missing AegisName, as the generator says it: the first entry or
// group item without one, and how many more there are; null when every one has a name.
export function emptyAegisNameFault(entries) {
  const faults = [];
  const blank = (text) => String(text ?? "").trim() === "";
  for (const [e, entry] of entries.entries()) {
    if (blank(entry.aegis_name))
      faults.push(`package row ${e + 1}: the AegisName is empty, and rAthena drops an entry without one`);
    for (const [g, group] of entry.groups.entries())
      for (const [k, item] of group.items.entries())
        if (blank(item.aegis_name))
          faults.push(`package row ${e + 1}, group ${g + 1}, item ${k + 1}: the item's AegisName is empty`);
  }
  if (faults.length === 0) return null;
  return faults.length === 1 ? faults[0] : `${faults[0]} (and ${faults.length - 1} more)`;
}

const positiveOrNull = (n) => (n > 0 ? n : null);

// The argument object of generate_package; the page-only item_type stays behind.
export function packageArgs(entries, append) {
  return {
    params: {
      entries: entries.map((entry) => ({
        item_id: entry.item_id,
        aegis_name: entry.aegis_name,
        sprite_name: entry.sprite_name,
        groups: entry.groups.map((group) => ({
          group_id: group.group_id,
          group_name: group.group_name,
          items: group.items.map((item) => ({
            aegis_name: item.aegis_name,
            amount: item.amount,
            refine: positiveOrNull(item.refine),
            rental_hours: positiveOrNull(item.rental_hours),
          })),
        })),
      })),
      append: Boolean(append),
    },
  };
}

// The refine level can be set only on equipment.
export function refinable(type) {
  return type === "Armor" || type === "Weapon";
}

export function newPackageItem(aegis, type) {
  return { aegis_name: aegis, amount: 1, refine: 0, rental_hours: 0, item_type: type };
}
