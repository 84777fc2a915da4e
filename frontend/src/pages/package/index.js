// The "Add Item Package" page: box items with numbered groups of items, written by
// generate_package.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { repeat } from "lit-html/directives/repeat.js";
import { itemIds, runGenerate } from "../../core/generate-run.js";
import { startNewList } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { openItemPicker } from "../../catalogue/picker.js";
import {
  amountOf,
  choiceAfterRemoval,
  emptyAegisNameFault,
  FIRST_PACKAGE_ID,
  integerOf,
  newEntry,
  newPackageItem,
  packageArgs,
  refinable,
  renumberGroups,
  repeatedBoxIdMessage,
  repeatedBoxIds,
  startNewPackageList,
} from "./model.js";
import PAGE from "../../page-table/package.js";
import "./package.css";

const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;
const inputClass = (base, text) => (text ? `${base} pkg-input-filled` : base);

function chosenEntry() {
  const i = AppState.selectedPackageEntry;
  return i === null ? null : (AppState.packageEntries[i] ?? null);
}

function chosenGroup() {
  const entry = chosenEntry();
  const i = AppState.selectedPackageGroup;
  return entry && i !== null ? (entry.groups[i] ?? null) : null;
}

// A click on a row that is not on one of its inputs or buttons.
const onRowBody = (event) => !event.target.closest("input, button, select, textarea");

// The filled look follows the text as it is typed; the value is stored when committed.
const markFilled =
  (trim) =>
  ({ target }) =>
    target.classList.toggle("pkg-input-filled", (trim ? target.value.trim() : target.value) !== "");

// Removal buttons keep their click from the row: removing never chooses.
const removal = (fn) => (event) => {
  event.stopPropagation();
  fn();
  renderApp();
};

function chooseEntry(event, i) {
  if (!onRowBody(event)) return;
  AppState.selectedPackageEntry = i;
  AppState.selectedPackageGroup = null;
  renderApp();
}

function chooseGroup(event, i) {
  if (!onRowBody(event)) return;
  AppState.selectedPackageGroup = i;
  renderApp();
}

function removeEntry(i) {
  AppState.packageEntries.splice(i, 1);
  const chosen = choiceAfterRemoval(AppState.selectedPackageEntry, i);
  if (chosen === null) AppState.selectedPackageGroup = null;
  AppState.selectedPackageEntry = chosen;
}

function removeGroup(entry, i) {
  entry.groups.splice(i, 1);
  renumberGroups(entry);
  AppState.selectedPackageGroup = choiceAfterRemoval(AppState.selectedPackageGroup, i);
}

function entriesPane() {
  const entries = AppState.packageEntries;
  return html`<div class="card grp-items pkg-col-entries">
    <div class="card-header"><h3 class="card-title">Package Items</h3><span class="item-count">${plural(entries.length, "entry", "entries")}</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-entry-grid">
      <thead><tr><th class="col-remove"></th><th class="col-pkg-entry-id">ID</th><th>AegisName / Sprite</th><th class="col-pkg-badge">Grp</th></tr></thead>
      <tbody>${repeat(
        entries,
        (entry) => entry,
        (
          entry,
          i,
        ) => html`<tr class=${i === AppState.selectedPackageEntry ? "pkg-row pkg-row-active" : "pkg-row"} data-pkg-entry=${i} @click=${(event) => chooseEntry(event, i)}>
          <td class="col-remove"><button class="pkg-del-btn" data-pkg-remove-entry=${i} @click=${removal(() => removeEntry(i))}>×</button></td>
          <td class="col-pkg-entry-id"><input type="number" class="pkg-inline-input pkg-input-filled pkg-id-input" data-pkg-entry-id=${i} .value=${live(String(entry.item_id))} @change=${(
            event,
          ) => {
            entry.item_id = integerOf(event.target.value, 0);
          }}></td>
          <td class="pkg-entry-name-cell">
            <input type="text" class=${inputClass("pkg-inline-input", entry.aegis_name)} data-pkg-entry-aegis=${i} placeholder="AegisName e.g. Select_Box_A" .value=${live(entry.aegis_name)} @input=${markFilled(true)} @change=${(
              event,
            ) => {
              entry.aegis_name = event.target.value.trim();
            }}>
            <input type="text" class=${inputClass("pkg-inline-input pkg-sprite-input", entry.sprite_name)} data-pkg-entry-sprite=${i} placeholder="Sprite e.g. ¼±¹°»óÀÚ_2" .value=${live(entry.sprite_name)} @input=${markFilled(false)} @change=${(
              event,
            ) => {
              entry.sprite_name = event.target.value;
            }}>
          </td>
          <td class="col-pkg-badge"><span class="pkg-badge">${entry.groups.length}</span></td>
        </tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddEntry" class="btn btn-sm" @click=${addEntry}>+ Add Entry</button></div>
  </div>`;
}

function groupsPane() {
  const entry = chosenEntry();
  const groups = entry ? entry.groups : [];
  return html`<div class=${entry ? "card grp-items pkg-col-groups" : "card grp-items pkg-col-groups pkg-col-disabled"}>
    <div class="card-header"><h3 class="card-title">Groups${entry ? html` <span class="pkg-header-sub">— ${entry.aegis_name || "?"}</span>` : nothing}</h3><span class="item-count">${plural(groups.length, "group", "groups")}</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-group-grid">
      <thead><tr><th class="col-remove"></th><th class="col-pkg-gid">ID</th><th>Name</th><th class="col-pkg-badge">Items</th></tr></thead>
      <tbody>${repeat(
        groups,
        (group) => group,
        (
          group,
          i,
        ) => html`<tr class=${i === AppState.selectedPackageGroup ? "pkg-row pkg-row-active" : "pkg-row"} data-pkg-group=${i} @click=${(event) => chooseGroup(event, i)}>
          <td class="col-remove"><button class="pkg-del-btn" data-pkg-remove-group=${i} @click=${removal(() => removeGroup(entry, i))}>×</button></td>
          <td class="col-pkg-gid"><span class="pkg-gid-badge">${group.group_id}</span></td>
          <td><input type="text" class=${inputClass("pkg-inline-input", group.group_name)} data-pkg-group-name=${i} placeholder="e.g. Equipment Set" .value=${live(group.group_name)} @input=${markFilled(true)} @change=${(
            event,
          ) => {
            group.group_name = event.target.value.trim();
          }}></td>
          <td class="col-pkg-badge"><span class="pkg-badge">${group.items.length}</span></td>
        </tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddGroup" class="btn btn-sm" ?disabled=${!entry} @click=${addGroup}>+ Add Group</button></div>
  </div>`;
}

function itemsPane() {
  const group = chosenGroup();
  const items = group ? group.items : [];
  const numberInput = (item, key, attribute, read, range) =>
    html`<input type="number" min=${range[0]} max=${range[1] ?? nothing} class="pkg-inline-input pkg-input-filled pkg-stat-input" data-pkg-item-amt=${attribute === "amt" ? items.indexOf(item) : nothing} data-pkg-item-ref=${attribute === "ref" ? items.indexOf(item) : nothing} data-pkg-item-rent=${attribute === "rent" ? items.indexOf(item) : nothing} .value=${live(String(item[key] ?? ""))} @change=${(
      event,
    ) => {
      item[key] = read(event.target.value);
    }}>`;
  return html`<div class=${group ? "card grp-items pkg-col-items" : "card grp-items pkg-col-items pkg-col-disabled"}>
    <div class="card-header"><h3 class="card-title">Items${group ? html` <span class="pkg-header-sub">— Group ${group.group_id}</span>` : nothing}</h3><span class="item-count">${items.length} items</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-item-grid">
      <thead><tr><th>Item</th></tr></thead>
      <tbody>${repeat(
        items,
        (item) => item,
        (item, i) => html`<tr class="pkg-row"><td class="pkg-item-stacked">
          <div class="pkg-item-name-row">
            <button class="pkg-del-btn" data-pkg-remove-item=${i} @click=${removal(() => group.items.splice(i, 1))}>×</button>
            <span class="pkg-item-aegis" title=${item.aegis_name}>${item.aegis_name}</span>
            <span class="pkg-item-type-tag pkg-type-${String(item.item_type ?? "").toLowerCase()}">${item.item_type}</span>
          </div>
          <div class="pkg-item-inputs-row">
            <span class="pkg-input-label">Amt</span>
            ${numberInput(item, "amount", "amt", amountOf, [1])}
            <span class="pkg-input-label">Ref</span>
            ${
              refinable(item.item_type)
                ? numberInput(item, "refine", "ref", (text) => integerOf(text, 0), [0, 20])
                : html`<span class="pkg-na pkg-stat-input">—</span>`
            }
            <span class="pkg-input-label">Rent</span>
            ${numberInput(item, "rental_hours", "rent", (text) => integerOf(text, 0), [0])}
          </div>
        </td></tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddItem" class="btn btn-sm" ?disabled=${!group} @click=${() => openPackageItemPicker()}>+ Add Item</button></div>
  </div>`;
}

function actionsPane() {
  return html`<aside class="card grp-actions">
    <label class="toggle-row" title="Append to existing generated files">
      <span class="toggle-label">Append</span>
      <input type="checkbox" id="togglePkgAppend" class="toggle-input" .checked=${live(AppState.packageAppend)} @change=${(
        event,
      ) => {
        AppState.packageAppend = event.target.checked;
      }}>
      <span class="toggle-slider"></span>
    </label>
    <h3 class="card-title">Actions</h3>
    <button id="btnPkgNewList" class="btn" @click=${newList}>New List</button>
    <button id="btnPkgGenerate" class="btn btn-primary" @click=${() => generatePackageFiles()}>Generate All</button>
  </aside>`;
}

function addEntry() {
  AppState.packageEntries.push(newEntry(AppState.packageEntries, AppState.firstPackageId));
  AppState.selectedPackageEntry = AppState.packageEntries.length - 1;
  AppState.selectedPackageGroup = null;
  renderApp();
}

function addGroup() {
  const entry = chosenEntry();
  if (!entry) return;
  entry.groups.push({ group_id: 0, group_name: "", items: [] });
  renumberGroups(entry);
  AppState.selectedPackageGroup = entry.groups.length - 1;
  renderApp();
}

function newList() {
  return startNewList({
    reset: () => startNewPackageList(AppState),
  });
}

function addPickedItem(aegis, type) {
  const group = chosenGroup();
  const name = String(aegis ?? "").trim();
  if (!group || name === "") return false;
  group.items.push(newPackageItem(name, type));
  renderApp();
  return true;
}

export function openPackageItemPicker() {
  if (!chosenGroup()) return;
  let manualType = "Etc";
  openItemPicker({
    prefix: "pkg",
    title: "Add Item to Group",
    boxClass: "modal modal-pkg-search",
    row: (
      entry,
      choose,
    ) => html`<div class="pkg-search-row" data-aegis=${entry.aegis_name} data-type=${entry.item_type} @click=${choose}>
      <span class="pkg-search-id">${entry.id}</span><span class="pkg-search-aegis">${entry.aegis_name}</span><span class="pkg-search-name">${entry.display_name}</span><span class="pkg-search-type">${entry.item_type}</span>
    </div>`,
    manual: (picker) => html`<div class="pkg-manual-row">
      <select id="pkgManualType" class="settings-select" @change=${(event) => {
        manualType = event.target.value;
      }}>
        <option value="Etc">Etc / Usable (no refine)</option>
        <option value="Armor">Armor (refine OK)</option>
        <option value="Weapon">Weapon (refine OK)</option>
      </select>
      <button id="btnPkgManualAdd" class="btn btn-primary btn-sm" @click=${() => {
        if (addPickedItem(picker.query(), manualType)) picker.close();
      }}>Add</button>
    </div>`,
    pick: (entry) => addPickedItem(entry.aegis_name, entry.item_type),
    reopen: openPackageItemPicker,
  });
}

export function generatePackageFiles() {
  return runGenerate({
    page: PAGE,
    action: "package:generate",
    // Refused before the id questions: a question whose answer cannot make the list write is
    // asked for nothing.
    fault: () => {
      const repeated = repeatedBoxIds(AppState.packageEntries);
      if (repeated.length > 0) return repeatedBoxIdMessage(repeated);
      return emptyAegisNameFault(AppState.packageEntries);
    },
    ids: itemIds(PAGE),
    params: () => packageArgs(AppState.packageEntries, AppState.packageAppend).params,
    texts: {
      empty: "Add at least one package entry.",
      working: "Generating...",
      done: "Package files generated successfully!",
      success: "Package files generated!",
      refused: "Error: ",
    },
    // The entries are no list page's rows: a refusal stays on the status line.
    refusals: "status",
  });
}

export default {
  ...PAGE,
  layoutClass: "page-package",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    packageEntries: [],
    firstPackageId: FIRST_PACKAGE_ID,
    selectedPackageEntry: null,
    selectedPackageGroup: null,
    packageAppend: false,
    packageWritten: {},
  }),
  render: () => html`${entriesPane()}${groupsPane()}${itemsPane()}${actionsPane()}`,
};
