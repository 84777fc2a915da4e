// The "Add Headgears" page: one row per BMP picture, sent with the description records to the
// headgear generator.
import { html } from "lit-html";
import { AppState } from "../../core/state.js";
import { importer } from "../../bridge.js";
import { runGenerate } from "../../core/generate-run.js";
import { startNewList, toggleRow } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { applyNewList } from "../../core/rows.js";
import { SettingsStore } from "../../core/settings.js";
import { itemColumn, itemListPage, removeConfirmToggle } from "../../item-editor/item-list.js";
import { descriptionsObject, itemRowIds, runImport } from "../../item-editor/item-actions.js";
import { HEADGEAR_COLUMNS } from "./cells.js";
import PAGE from "../../page-table/headgear.js";
import "./headgear.css";

function actions() {
  return html`${toggleRow(
    "Costume Headgear",
    "toggleCostume",
    AppState.costumeHeadgear,
    "Toggle costume headgear mode",
    (on) => {
      AppState.costumeHeadgear = on;
      renderApp();
    },
  )}
    ${removeConfirmToggle("toggleRemoveConfirm")}
    <h3 class="card-title">Actions</h3>
    <button type="button" class="btn" id="btnNewList" @click=${() => startNewList({ texts: NEW_LIST, reset: () => applyNewList(PAGE.fields), importRows: importHeadgears })}>New Item List</button>
    <button type="button" class="btn" id="btnImport" @click=${importHeadgears}>Import Items from folder</button>
    <button type="button" class="btn btn-primary" id="btnGenerate" @click=${generateHeadgears}>Generate All</button>`;
}

const NEW_LIST = {
  confirm: "Start New",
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
};

export function importHeadgears() {
  return runImport({
    action: "headgear:import",
    command: importer.items,
    noun: "item",
    rows: () => AppState.headgearRows,
    append: (added) => {
      AppState.headgearRows.push(...added);
      renderApp();
    },
  });
}

export function generateHeadgears() {
  return runGenerate({
    page: PAGE,
    action: "headgear:generate",
    ids: itemRowIds(PAGE, (rows) =>
      rows.map((row) => (AppState.costumeHeadgear ? `Costume_${row.sprite_name}` : row.sprite_name)),
    ),
    params: () => ({
      view_id_start: AppState.headgearViewIdStart,
      item_id_start: AppState.headgearItemIdStart,
      costume: AppState.costumeHeadgear,
      costume_prefix: SettingsStore.costumePrefix(),
      spacing_prefix: SettingsStore.spacingPrefix(),
      items: AppState.headgearRows,
      descriptions: descriptionsObject(AppState.headgearDescriptions),
      append: AppState.headgearAppend,
    }),
    texts: {
      empty: "Add at least one item in the list.",
      working: "Generating...",
      success: "Generating Success.",
    },
    revealFault: () => page.revealFault(),
  });
}

const page = itemListPage({
  ...PAGE,
  removeTitle: "Remove Item",
  removeIds: ["modalRemoveCancel", "modalRemoveOk"],
  noName: "this item",
  handleTitles: ["Remove item", "Drag to reorder"],
  layoutClass: "",
  idRanges: [
    { label: "View ID Start (Last: ", id: "viewIdStart", field: "headgearViewIdStart", free: "view id" },
    { label: "Item ID Start (Last: ", id: "itemIdStart", field: "headgearItemIdStart", free: "item id" },
  ],
  selected: "selectedHeadgearRow",
  columns: [itemColumn((row) => row.display_name), ...HEADGEAR_COLUMNS],
  selectIgnore: "[data-remove], [data-drag-handle], input[data-col], [data-desc]",
  card: { title: "Item List", count: (n) => n + " items", tableClass: "item-grid item-grid-headgear" },
  actions,
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    headgearRows: [],
    headgearDescriptions: new Map(),
    headgearViewIdStart: 2661,
    headgearItemIdStart: 40068,
    costumeHeadgear: false,
    headgearAppend: false,
    headgearWritten: {},
    selectedHeadgearRow: null,
  }),
});

export default page;
