// The "Add Etc" page: miscellaneous items with prices, weight, flags and trade restrictions.
import { AppState } from "../../core/state.js";
import { html } from "../../core/html.js";
import { columnHeads, listCard } from "../../core/list-card.js";
import { renderApp } from "../../core/render.js";
import { removeRow, startNewList } from "../../core/rows.js";
import { toAssetUrl } from "../../bridge.js";
import { openDescriptionEditor } from "../../item-editor/index.js";
import {
  askRemove,
  descriptionsObject,
  runGenerate,
  runImport,
  toggleRow,
} from "../../item-editor/list-page.js";
import { applyEtcCell, namesButtonText } from "./cells.js";
import { openEtcFlagsDialog, openEtcTradeDialog } from "./dialogs.js";
import "./etc.css";

const PAGE = "costume-etc";

const COLUMNS = [
  ["Remove", "col-remove"],
  ["Drag", "col-drag"],
  ["Item", "col-item"],
  ["Sprite Name", "col-sprite"],
  ["Display Name", "col-display"],
  ["Buy", "col-buy"],
  ["Sell", "col-sell"],
  ["Weight", "col-weight"],
  ["Flags", "col-flags"],
  ["Trade", "col-trade"],
];

const INPUTS = [
  ["sprite", "sprite_name"],
  ["display", "display_name"],
  ["buy", "buy"],
  ["sell", "sell"],
  ["weight", "weight"],
];

function rowHtml(row, i) {
  const selected = AppState.selectedEtcRow === i;
  return html`<tr data-idx="${i}" data-etc-idx="${i}" data-etc-selectable="${i}" data-page="etc"${selected ? html` class="selected"` : ""}>
    <td class="col-remove"><button type="button" class="btn-remove" title="Remove" data-etc-remove="${i}">×</button></td>
    <td class="col-drag" data-drag-handle data-etc-idx="${i}" title="Drag">≡</td>
    <td class="col-item" data-etc-desc="${i}">${row.image_path ? html`<img class="item-thumb" src="${toAssetUrl(row.image_path)}" alt="">` : ""}</td>
    ${INPUTS.map(
      ([col, field]) =>
        html`<td class="${"col-" + col}"><input type="text" data-etc-col="${col}" data-etc-row="${i}" value="${row[field] ?? ""}"${
          col === "weight" ? html` placeholder="10"` : ""
        }></td>`,
    )}
    <td class="col-flags"><button type="button" class="etc-flags-btn" data-etc-flags="${i}" title="Select flags">${namesButtonText(row.flags)}</button></td>
    <td class="col-trade"><button type="button" class="etc-flags-btn" data-etc-trade="${i}" title="Select trade restrictions">${namesButtonText(row.trade)}</button></td>
  </tr>`;
}

function render() {
  const rows = AppState.etcRows;
  return html`${listCard({
    title: "Etc List",
    count: rows.length + " items",
    tableClass: "item-grid item-grid-etc",
    head: columnHeads(COLUMNS),
    rows: rows.map(rowHtml),
  })}
    <aside class="card grp-actions">
      ${toggleRow("Remove Confirmation", "toggleEtcRemoveConfirm", AppState.removeWithoutConfirm, "Toggle remove confirmation")}
      <h3 class="card-title">Actions</h3>
      <button type="button" class="btn" id="btnEtcNewList">New Etc List</button>
      <button type="button" class="btn" id="btnEtcImport">Import Etc from folder</button>
      <button type="button" class="btn btn-primary" id="btnEtcGenerate">Generate All</button>
    </aside>`;
}

export function importEtc() {
  return runImport({
    action: "etc:import",
    command: "import_etc",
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
    pageKey: "costume-etc",
    itemIdStart: () => AppState.etcItemIdStart,
    action: "etc:generate",
    command: "generate_etc",
    emptyText: "Add at least one item in the list.",
    progressText: "Generating...",
    rows: () => AppState.etcRows,
    params: () => ({
      item_id_start: AppState.etcItemIdStart,
      etc_items: AppState.etcRows,
      descriptions: descriptionsObject(AppState.etcDescriptions),
      append: false,
    }),
    success: "Etc generation success.",
  });
}

async function removeEtc(index) {
  const row = AppState.etcRows[index];
  if (!row) return;
  if (!AppState.removeWithoutConfirm) {
    const name = row.display_name || row.sprite_name || "this item";
    const ok = await askRemove({
      title: "Remove Etc Item",
      name,
      cancelId: "modalEtcRemoveCancel",
      okId: "modalEtcRemoveOk",
    });
    if (!ok) return;
  }
  const position = AppState.etcRows.indexOf(row);
  if (position >= 0) removeRow(PAGE, position);
}

function bind(app) {
  app.querySelector("#toggleEtcRemoveConfirm")?.addEventListener("change", (event) => {
    AppState.removeWithoutConfirm = event.target.checked;
    renderApp();
  });
  const each = (selector, handler) => {
    for (const element of app.querySelectorAll(selector))
      element.addEventListener("click", (event) => handler(element, event));
  };
  each("[data-etc-remove]", (button, event) => {
    event.stopPropagation();
    removeEtc(Number(button.dataset.etcRemove));
  });
  each("[data-etc-flags]", (button) => {
    const row = AppState.etcRows[Number(button.dataset.etcFlags)];
    if (row) openEtcFlagsDialog(row);
  });
  each("[data-etc-trade]", (button) => {
    const row = AppState.etcRows[Number(button.dataset.etcTrade)];
    if (row) openEtcTradeDialog(row);
  });
  each("[data-etc-desc]", (cell) => {
    const index = Number(cell.dataset.etcDesc);
    AppState.selectedEtcRow = index;
    openDescriptionEditor("etc", index);
    renderApp();
  });
  each("tr[data-etc-selectable]", (tr, event) => {
    if (
      event.target.closest(
        "[data-etc-remove], [data-drag-handle], input, [data-etc-flags], [data-etc-trade], [data-etc-desc]",
      )
    )
      return;
    AppState.selectedEtcRow = Number(tr.dataset.etcIdx);
    renderApp();
  });
  for (const input of app.querySelectorAll("input[data-etc-col][data-etc-row]")) {
    input.addEventListener("change", () => {
      const row = AppState.etcRows[Number(input.dataset.etcRow)];
      if (row && applyEtcCell(row, input.dataset.etcCol, input.value).rerender) renderApp();
    });
  }
  app.querySelector("#btnEtcNewList")?.addEventListener("click", () => startNewList(PAGE, importEtc));
  app.querySelector("#btnEtcImport")?.addEventListener("click", importEtc);
  app.querySelector("#btnEtcGenerate")?.addEventListener("click", generateEtc);
}

export default {
  key: PAGE,
  label: "Add Etc",
  layoutClass: "page-etc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    etcRows: [],
    etcDescriptions: new Map(),
    etcItemIdStart: 30000,
    selectedEtcRow: null,
    customEtcFlags: new Set(),
  }),
  render,
  bind,
};
