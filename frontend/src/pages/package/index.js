// The "Add Item Package" page: box items with numbered groups of items, written by
// generate_package.
import { confirmItemIds } from "../../core/id-questions.js";
import { invokeCommand } from "../../bridge.js";
import { html } from "../../core/html.js";
import { once } from "../../core/pending.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { setStatus } from "../../core/status.js";
import { showSuccess } from "../../core/widgets.js";
import { openItemPicker } from "../../catalogue/picker.js";
import {
  amountOf,
  choiceAfterRemoval,
  FIRST_PACKAGE_ID,
  integerOf,
  newEntry,
  newPackageItem,
  packageArgs,
  refinable,
  renumberGroups,
  repeatedBoxIdMessage,
  repeatedBoxIds,
} from "./model.js";
import "./package.css";

const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;
const filled = (text) => (text ? " pkg-input-filled" : "");

function chosenEntry() {
  const i = AppState.selectedPackageEntry;
  return i === null ? null : (AppState.packageEntries[i] ?? null);
}

function chosenGroup() {
  const entry = chosenEntry();
  const i = AppState.selectedPackageGroup;
  return entry && i !== null ? (entry.groups[i] ?? null) : null;
}

function entriesPane() {
  const entries = AppState.packageEntries;
  return html`<div class="card grp-items pkg-col-entries">
    <div class="card-header"><h3 class="card-title">Package Items</h3><span class="item-count">${plural(entries.length, "entry", "entries")}</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-entry-grid">
      <thead><tr><th class="col-remove"></th><th class="col-pkg-entry-id">ID</th><th>AegisName / Sprite</th><th class="col-pkg-badge">Grp</th></tr></thead>
      <tbody>${entries.map(
        (
          entry,
          i,
        ) => html`<tr class="pkg-row${i === AppState.selectedPackageEntry ? " pkg-row-active" : ""}" data-pkg-entry="${i}">
          <td class="col-remove"><button class="pkg-del-btn" data-pkg-remove-entry="${i}">×</button></td>
          <td class="col-pkg-entry-id"><input type="number" class="pkg-inline-input pkg-input-filled pkg-id-input" data-pkg-entry-id="${i}" value="${entry.item_id}"></td>
          <td class="pkg-entry-name-cell">
            <input type="text" class="pkg-inline-input${filled(entry.aegis_name)}" data-pkg-entry-aegis="${i}" placeholder="AegisName e.g. Select_Box_A" value="${entry.aegis_name}">
            <input type="text" class="pkg-inline-input pkg-sprite-input${filled(entry.sprite_name)}" data-pkg-entry-sprite="${i}" placeholder="Sprite e.g. ¼±¹°»óÀÚ_2" value="${entry.sprite_name}">
          </td>
          <td class="col-pkg-badge"><span class="pkg-badge">${entry.groups.length}</span></td>
        </tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddEntry" class="btn btn-sm">+ Add Entry</button></div>
  </div>`;
}

function groupsPane() {
  const entry = chosenEntry();
  const groups = entry ? entry.groups : [];
  return html`<div class="card grp-items pkg-col-groups${entry ? "" : " pkg-col-disabled"}">
    <div class="card-header"><h3 class="card-title">Groups${entry ? html` <span class="pkg-header-sub">— ${entry.aegis_name || "?"}</span>` : ""}</h3><span class="item-count">${plural(groups.length, "group", "groups")}</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-group-grid">
      <thead><tr><th class="col-remove"></th><th class="col-pkg-gid">ID</th><th>Name</th><th class="col-pkg-badge">Items</th></tr></thead>
      <tbody>${groups.map(
        (
          group,
          i,
        ) => html`<tr class="pkg-row${i === AppState.selectedPackageGroup ? " pkg-row-active" : ""}" data-pkg-group="${i}">
          <td class="col-remove"><button class="pkg-del-btn" data-pkg-remove-group="${i}">×</button></td>
          <td class="col-pkg-gid"><span class="pkg-gid-badge">${group.group_id}</span></td>
          <td><input type="text" class="pkg-inline-input${filled(group.group_name)}" data-pkg-group-name="${i}" placeholder="e.g. Equipment Set" value="${group.group_name}"></td>
          <td class="col-pkg-badge"><span class="pkg-badge">${group.items.length}</span></td>
        </tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddGroup" class="btn btn-sm"${entry ? "" : html` disabled`}>+ Add Group</button></div>
  </div>`;
}

function itemsPane() {
  const group = chosenGroup();
  const items = group ? group.items : [];
  return html`<div class="card grp-items pkg-col-items${group ? "" : " pkg-col-disabled"}">
    <div class="card-header"><h3 class="card-title">Items${group ? html` <span class="pkg-header-sub">— Group ${group.group_id}</span>` : ""}</h3><span class="item-count">${items.length} items</span></div>
    <div class="grid-wrap"><table class="item-grid pkg-item-grid">
      <thead><tr><th>Item</th></tr></thead>
      <tbody>${items.map(
        (item, i) => html`<tr class="pkg-row"><td class="pkg-item-stacked">
          <div class="pkg-item-name-row">
            <button class="pkg-del-btn" data-pkg-remove-item="${i}">×</button>
            <span class="pkg-item-aegis" title="${item.aegis_name}">${item.aegis_name}</span>
            <span class="pkg-item-type-tag pkg-type-${String(item.item_type ?? "").toLowerCase()}">${item.item_type}</span>
          </div>
          <div class="pkg-item-inputs-row">
            <span class="pkg-input-label">Amt</span>
            <input type="number" min="1" class="pkg-inline-input pkg-input-filled pkg-stat-input" data-pkg-item-amt="${i}" value="${item.amount}">
            <span class="pkg-input-label">Ref</span>
            ${
              refinable(item.item_type)
                ? html`<input type="number" min="0" max="20" class="pkg-inline-input pkg-input-filled pkg-stat-input" data-pkg-item-ref="${i}" value="${item.refine}">`
                : html`<span class="pkg-na pkg-stat-input">—</span>`
            }
            <span class="pkg-input-label">Rent</span>
            <input type="number" min="0" class="pkg-inline-input pkg-input-filled pkg-stat-input" data-pkg-item-rent="${i}" value="${item.rental_hours}">
          </div>
        </td></tr>`,
      )}</tbody>
    </table></div>
    <div class="pkg-add-row"><button id="btnPkgAddItem" class="btn btn-sm"${group ? "" : html` disabled`}>+ Add Item</button></div>
  </div>`;
}

function actionsPane() {
  return html`<aside class="card grp-actions">
    <label class="toggle-row" title="Append to existing generated files">
      <span class="toggle-label">Append</span>
      <input type="checkbox" id="togglePkgAppend" class="toggle-input"${AppState.packageAppend ? html` checked` : ""}>
      <span class="toggle-slider"></span>
    </label>
    <h3 class="card-title">Actions</h3>
    <button id="btnPkgNewList" class="btn">New List</button>
    <button id="btnPkgGenerate" class="btn btn-primary">Generate All</button>
  </aside>`;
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
  openItemPicker({
    prefix: "pkg",
    title: "Add Item to Group",
    boxClass: "modal modal-pkg-search",
    row: (
      entry,
    ) => html`<div class="pkg-search-row" data-aegis="${entry.aegis_name}" data-type="${entry.item_type}">
      <span class="pkg-search-id">${entry.id}</span><span class="pkg-search-aegis">${entry.aegis_name}</span><span class="pkg-search-name">${entry.display_name}</span><span class="pkg-search-type">${entry.item_type}</span>
    </div>`,
    manual: html`<div class="pkg-manual-row">
      <select id="pkgManualType" class="settings-select">
        <option value="Etc">Etc / Usable (no refine)</option>
        <option value="Armor">Armor (refine OK)</option>
        <option value="Weapon">Weapon (refine OK)</option>
      </select>
      <button id="btnPkgManualAdd" class="btn btn-primary btn-sm">Add</button>
    </div>`,
    pick: (row) => addPickedItem(row.dataset.aegis, row.dataset.type),
    bindExtra: (overlay, picker) => {
      overlay.querySelector("#btnPkgManualAdd").addEventListener("click", () => {
        if (addPickedItem(picker.query(), overlay.querySelector("#pkgManualType").value)) picker.close();
      });
    },
    reopen: openPackageItemPicker,
  });
}

export async function generatePackageFiles() {
  const entries = AppState.packageEntries;
  if (entries.length === 0) {
    setStatus("Add at least one package entry.", true);
    return;
  }
  const repeated = repeatedBoxIds(entries);
  if (repeated.length > 0) {
    setStatus(repeatedBoxIdMessage(repeated), true);
    return;
  }
  if (
    !(await confirmItemIds(
      "item-package",
      entries.map((entry) => Number(entry.item_id)),
    ))
  )
    return;
  // What is sent is the list as it is now; editing may go on while the call runs.
  const args = packageArgs(entries, AppState.packageAppend);
  await once("package:generate", async () => {
    setStatus("Generating...");
    try {
      await invokeCommand("generate_package", args);
      setStatus("Package files generated successfully!");
      if (!AppState.skipSuccessModal) showSuccess("Package files generated!");
    } catch (error) {
      setStatus("Error: " + error, true);
    }
  });
}

// A click on a row that is not on one of its inputs or buttons.
const onRowBody = (event) => !event.target.closest("input, button, select, textarea");

function bindInputs(app, attribute, store) {
  for (const input of app.querySelectorAll(`[${attribute}]`)) {
    input.addEventListener("change", () => store(Number(input.getAttribute(attribute)), input.value));
  }
}

function bindFilledMark(app, attribute, trim) {
  for (const input of app.querySelectorAll(`[${attribute}]`)) {
    input.addEventListener("input", () => {
      const text = trim ? input.value.trim() : input.value;
      input.classList.toggle("pkg-input-filled", text !== "");
    });
  }
}

function bind(app) {
  const on = (id, handler) => app.querySelector("#" + id)?.addEventListener("click", handler);
  app.querySelector("#togglePkgAppend")?.addEventListener("change", (event) => {
    AppState.packageAppend = event.target.checked;
  });
  on("btnPkgAddEntry", () => {
    AppState.packageEntries.push(newEntry(AppState.packageEntries, AppState.firstPackageId));
    AppState.selectedPackageEntry = AppState.packageEntries.length - 1;
    AppState.selectedPackageGroup = null;
    renderApp();
  });
  on("btnPkgAddGroup", () => {
    const entry = chosenEntry();
    if (!entry) return;
    entry.groups.push({ group_id: 0, group_name: "", items: [] });
    renumberGroups(entry);
    AppState.selectedPackageGroup = entry.groups.length - 1;
    renderApp();
  });
  on("btnPkgAddItem", () => openPackageItemPicker());
  on("btnPkgNewList", () => {
    AppState.packageEntries = [];
    AppState.selectedPackageEntry = null;
    AppState.selectedPackageGroup = null;
    renderApp();
  });
  on("btnPkgGenerate", () => generatePackageFiles());

  for (const row of app.querySelectorAll("tr[data-pkg-entry]")) {
    row.addEventListener("click", (event) => {
      if (!onRowBody(event)) return;
      AppState.selectedPackageEntry = Number(row.dataset.pkgEntry);
      AppState.selectedPackageGroup = null;
      renderApp();
    });
  }
  for (const row of app.querySelectorAll("tr[data-pkg-group]")) {
    row.addEventListener("click", (event) => {
      if (!onRowBody(event)) return;
      AppState.selectedPackageGroup = Number(row.dataset.pkgGroup);
      renderApp();
    });
  }

  const entries = AppState.packageEntries;
  bindInputs(app, "data-pkg-entry-id", (i, text) => (entries[i].item_id = integerOf(text, 0)));
  bindInputs(app, "data-pkg-entry-aegis", (i, text) => (entries[i].aegis_name = text.trim()));
  bindInputs(app, "data-pkg-entry-sprite", (i, text) => (entries[i].sprite_name = text));
  bindFilledMark(app, "data-pkg-entry-aegis", true);
  bindFilledMark(app, "data-pkg-entry-sprite", false);
  const entry = chosenEntry();
  const group = chosenGroup();
  if (entry) {
    bindInputs(app, "data-pkg-group-name", (i, text) => (entry.groups[i].group_name = text.trim()));
    bindFilledMark(app, "data-pkg-group-name", true);
  }
  if (group) {
    bindInputs(app, "data-pkg-item-amt", (i, text) => (group.items[i].amount = amountOf(text)));
    bindInputs(app, "data-pkg-item-ref", (i, text) => (group.items[i].refine = integerOf(text, 0)));
    bindInputs(app, "data-pkg-item-rent", (i, text) => (group.items[i].rental_hours = integerOf(text, 0)));
  }

  // Removal buttons keep their click from the row: removing never chooses.
  for (const button of app.querySelectorAll("[data-pkg-remove-entry]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      const i = Number(button.dataset.pkgRemoveEntry);
      entries.splice(i, 1);
      const chosen = choiceAfterRemoval(AppState.selectedPackageEntry, i);
      if (chosen === null) AppState.selectedPackageGroup = null;
      AppState.selectedPackageEntry = chosen;
      renderApp();
    });
  }
  for (const button of app.querySelectorAll("[data-pkg-remove-group]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      if (!entry) return;
      const i = Number(button.dataset.pkgRemoveGroup);
      entry.groups.splice(i, 1);
      renumberGroups(entry);
      AppState.selectedPackageGroup = choiceAfterRemoval(AppState.selectedPackageGroup, i);
      renderApp();
    });
  }
  for (const button of app.querySelectorAll("[data-pkg-remove-item]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      if (!group) return;
      group.items.splice(Number(button.dataset.pkgRemoveItem), 1);
      renderApp();
    });
  }
}

export default {
  key: "item-package",
  label: "Add Item Package",
  layoutClass: "page-package",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    packageEntries: [],
    firstPackageId: FIRST_PACKAGE_ID,
    selectedPackageEntry: null,
    selectedPackageGroup: null,
    packageAppend: false,
  }),
  render: () => html`${entriesPane()}${groupsPane()}${itemsPane()}${actionsPane()}`,
  bind,
};
