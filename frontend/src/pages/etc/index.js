// The "Add Etc" page: miscellaneous items with prices, weight, flags and trade restrictions.
import { html } from "lit-html";
import { AppState } from "../../core/state.js";
import { importer } from "../../bridge.js";
import { runGenerate } from "../../core/generate-run.js";
import { marks, startNewList } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { applyNewList } from "../../core/rows.js";
import { itemColumn, itemListPage, removeConfirmToggle } from "../../item-editor/item-list.js";
import { descriptionsObject, itemRowIds, runImport } from "../../item-editor/item-actions.js";
import { ETC_COLUMNS, namesButtonText } from "./cells.js";
import PAGE from "../../page-table/etc.js";
import { openEtcFlagsDialog, openEtcTradeDialog } from "./dialogs.js";
import { refusedName } from "../../core/refusals.js";
import "./etc.css";

const NEW_LIST = {
  confirm: "Start New",
  title: "New Etc List",
  ids: ["modalEtcNewCancel", "modalEtcNewOk", "modalEtcImportNo", "modalEtcImportYes"],
  text: "Start a new Etc list? Current list will be cleared.",
  importTitle: "Add Etc Items",
  importText: "Import Etc items from folder now?",
  noReport: () => "New Etc list started. Item ID: " + AppState.etcItemIdStart,
};

function actions() {
  return html`${removeConfirmToggle("toggleEtcRemoveConfirm")}
    <h3 class="card-title">Actions</h3>
    <button type="button" class="btn" id="btnEtcNewList" @click=${() => startNewList({ texts: NEW_LIST, reset: () => applyNewList(PAGE.fields), importRows: importEtc })}>New Etc List</button>
    <button type="button" class="btn" id="btnEtcImport" @click=${importEtc}>Import Etc from folder</button>
    <button type="button" class="btn btn-primary" id="btnEtcGenerate" @click=${generateEtc}>Generate All</button>`;
}

// The flags and trade cells: a button that names how many are ticked and opens the dialog.
const namesCell = (cls, attribute, title, field, open) => (row, i) =>
  html`<td class=${cls}><button type="button" class="etc-flags-btn" title=${title} ${marks([attribute], i)} @click=${() => open(row)}>${namesButtonText(row[field])}</button></td>`;

export function importEtc() {
  return runImport({
    action: "etc:import",
    command: importer.etc,
    noun: "item",
    rows: () => AppState.etcRows,
    append: (added) => {
      AppState.etcRows.push(...added);
      renderApp();
    },
  });
}

// Every run rewrites the etc output with the current list alone.
export function generateEtc() {
  return runGenerate({
    page: PAGE,
    action: "etc:generate",
    ids: itemRowIds(PAGE),
    params: () => ({
      item_id_start: AppState.etcItemIdStart,
      etc_items: AppState.etcRows,
      descriptions: descriptionsObject(AppState.etcDescriptions),
      append: false,
    }),
    texts: {
      empty: "Add at least one item in the list.",
      working: "Generating...",
      success: "Etc generation success.",
    },
  });
}

export default itemListPage({
  ...PAGE,
  removeTitle: "Remove Etc Item",
  removeIds: ["modalEtcRemoveCancel", "modalEtcRemoveOk"],
  noName: "this item",
  layoutClass: "page-etc",
  idRanges: [
    { label: "Item ID Start (Last: ", id: "etcItemIdStart", field: "etcItemIdStart", free: "item id" },
  ],
  selected: "selectedEtcRow",
  columns: [
    itemColumn(),
    ...ETC_COLUMNS,
    {
      head: "Flags",
      cls: "col-flags",
      shows: ["flags"],
      opens: (row, _field, fault) => openEtcFlagsDialog(row, refusedName(fault)),
      cell: namesCell("col-flags", "data-etc-flags", "Select flags", "flags", openEtcFlagsDialog),
    },
    {
      head: "Trade",
      cls: "col-trade",
      shows: ["trade"],
      opens: (row, _field, fault) => openEtcTradeDialog(row, refusedName(fault)),
      cell: namesCell(
        "col-trade",
        "data-etc-trade",
        "Select trade restrictions",
        "trade",
        openEtcTradeDialog,
      ),
    },
  ],
  selectIgnore:
    "[data-etc-remove], [data-drag-handle], input, [data-etc-flags], [data-etc-trade], [data-etc-desc]",
  card: { title: "Etc List", count: (n) => n + " items", tableClass: "item-grid item-grid-etc" },
  actions,
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    etcRows: [],
    etcDescriptions: new Map(),
    etcItemIdStart: 30000,
    etcWritten: {},
    selectedEtcRow: null,
    customEtcFlags: new Set(),
  }),
});
