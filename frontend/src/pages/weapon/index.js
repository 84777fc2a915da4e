// The "Add Weapon" page: one row per BMP picture; types, numbers, jobs and costume are set in
// dialogs, and a status column tells how far each row was worked on.
import { html } from "lit-html";
import { AppState } from "../../core/state.js";
import { importer } from "../../bridge.js";
import { runGenerate } from "../../core/generate-run.js";
import { marks, startNewList } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { SettingsStore } from "../../core/settings.js";
import { applyNewList, weaponNameTableFromSprite } from "../../core/rows.js";
import { itemColumn, itemListPage, removeConfirmToggle } from "../../item-editor/item-list.js";
import { descriptionsObject, itemRowIds, runImport } from "../../item-editor/item-actions.js";
import { TEXT } from "../../core/columns.js";
import { latinNameNote } from "../../core/cell-faults.js";
import {
  askResetWeapon,
  openWeaponJobsDialog,
  openWeaponOptionsDialog,
  WEAPON_OPTION_FIELDS,
} from "./dialogs.js";
import { resetWeaponRow, weaponStatus } from "./rules.js";
import PAGE from "../../page-table/weapon.js";
import "./weapon.css";

const statusSets = () => ({
  jobsVisited: AppState.weaponJobsVisited,
  optionsVisited: AppState.weaponOptionsVisited,
  resetRows: AppState.weaponResetRows,
});

const NEW_LIST = {
  confirm: "Start New",
  title: "New Weapon List",
  ids: ["modalWeaponNewListCancel", "modalWeaponNewListOk", "modalWeaponImportNo", "modalWeaponImportYes"],
  text: "Start a new weapon list? All current weapons will be cleared.",
  importTitle: "Add Weapons",
  importText: "Import weapons from folder now?",
  noReport: null,
};

function actions() {
  return html`${removeConfirmToggle("toggleWeaponRemoveConfirm")}
    <h3 class="card-title">Actions</h3>
    <button type="button" class="btn" id="btnWeaponNewList" @click=${() => startNewList({ texts: NEW_LIST, reset: () => applyNewList(PAGE.fields), importRows: importWeapons })}>New Weapon List</button>
    <button type="button" class="btn" id="btnWeaponImport" @click=${importWeapons}>Import Weapons from folder</button>
    <button type="button" class="btn btn-primary" id="btnWeaponGenerate" @click=${generateWeapons}>Generate All</button>`;
}

// A dialog of the row marks it visited; a reset is then forgotten.
function visit(row, set) {
  set.add(row.sprite_name);
  AppState.weaponResetRows.delete(row.sprite_name);
}

function openJobs(row) {
  visit(row, AppState.weaponJobsVisited);
  openWeaponJobsDialog(row);
}

function openOptions(row, field = null) {
  visit(row, AppState.weaponOptionsVisited);
  openWeaponOptionsDialog(row, field);
}

function statusCell(row) {
  const status = weaponStatus(row.sprite_name, statusSets());
  return html`<td class=${status.className ? "col-status " + status.className : "col-status"}>${status.text}</td>`;
}

const buttonCell = (cls, buttonClass, title, attribute, text, onClick) => (row, i) =>
  html`<td class=${cls}><button type="button" class=${buttonClass} title=${title} ${marks([attribute], i)} @click=${() => onClick(row)}>${text}</button></td>`;

export function importWeapons() {
  return runImport({
    action: "weapon:import",
    command: importer.weapons,
    noun: "weapon",
    rows: () => AppState.weaponRows,
    append: (added) => {
      AppState.weaponRows.push(...added);
      renderApp();
    },
  });
}

export function generateWeapons() {
  return runGenerate({
    page: PAGE,
    action: "weapon:generate",
    ids: itemRowIds(PAGE),
    params: () => ({
      item_id_start: AppState.weaponItemIdStart,
      weapon_id_start: AppState.weaponIdStart,
      costume_prefix: SettingsStore.costumePrefix(),
      weapons: AppState.weaponRows,
      descriptions: descriptionsObject(AppState.weaponDescriptions),
      append: AppState.weaponAppend,
    }),
    texts: {
      empty: "Add at least one weapon in the list.",
      working: "Generating weapons...",
      success: "Weapon generation success.",
    },
  });
}

function forgetStatus(row) {
  for (const set of Object.values(statusSets())) set.delete(row.sprite_name);
}

async function resetWeapon(row) {
  if (!(await askResetWeapon(row))) return;
  resetWeaponRow(row);
  AppState.weaponResetRows.add(row.sprite_name);
  AppState.weaponJobsVisited.delete(row.sprite_name);
  AppState.weaponOptionsVisited.delete(row.sprite_name);
  renderApp();
}

export default itemListPage({
  ...PAGE,
  removeTitle: "Remove Weapon",
  removeIds: ["modalWeaponRemoveCancel", "modalWeaponRemoveOk"],
  noName: "this weapon",
  layoutClass: "page-weapon",
  idRanges: [
    { label: "Item ID Start (Last: ", id: "weaponItemIdStart", field: "weaponItemIdStart", free: "item id" },
    { label: "Weapon ID Start (Last: ", id: "weaponIdStart", field: "weaponIdStart", free: "view id" },
  ],
  selected: "selectedWeaponRow",
  removed: forgetStatus,
  columns: [
    { head: "Status", cls: "col-status", cell: statusCell },
    itemColumn(),
    {
      input: "display",
      field: "display_name",
      head: "Display Name",
      cls: "col-display",
      rule: TEXT,
      note: latinNameNote,
    },
    {
      input: "weapon_name_table",
      field: "weapon_name_table",
      rule: TEXT,
      head: "Weapon Name Table",
      cls: "col-weapon-name-table",
      placeholder: "e.g. _Dragon_Slayer_Axe",
      value: (row) =>
        String(row.weapon_name_table ?? "").trim() || weaponNameTableFromSprite(row.sprite_name),
    },
    {
      head: "Jobs",
      cls: "col-jobs",
      cell: buttonCell(
        "col-jobs",
        "weapon-jobs-btn",
        "Select equippable jobs",
        "data-weapon-jobs",
        "Click here",
        openJobs,
      ),
    },
    {
      head: "Options",
      cls: "col-wopt",
      shows: WEAPON_OPTION_FIELDS,
      opens: openOptions,
      cell: buttonCell(
        "col-wopt",
        "weapon-opt-btn",
        "Edit weapon options",
        "data-weapon-options",
        "Click here",
        (row) => openOptions(row),
      ),
    },
    {
      head: "Reset Value",
      cls: "col-reset",
      cell: buttonCell(
        "col-reset",
        "weapon-reset-btn",
        "Reset row values",
        "data-weapon-reset",
        "Reset",
        resetWeapon,
      ),
    },
  ],
  selectIgnore:
    "[data-weapon-remove], [data-drag-handle], [data-weapon-options], [data-weapon-jobs], [data-weapon-reset], input, [data-weapon-desc], .col-status",
  card: { title: "Weapon List", count: (n) => n + " weapons", tableClass: "item-grid item-grid-weapon" },
  actions,
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    weaponRows: [],
    weaponDescriptions: new Map(),
    weaponJobsVisited: new Set(),
    weaponOptionsVisited: new Set(),
    weaponResetRows: new Set(),
    weaponItemIdStart: 13000,
    weaponIdStart: 103,
    weaponAppend: false,
    weaponWritten: {},
    selectedWeaponRow: null,
  }),
});
