// The "Add Headgears" page: one row per BMP picture, sent with the description records to the
// headgear generator.
import { AppState } from "../../core/state.js";
import { html } from "../../core/html.js";
import { columnHeads, listCard } from "../../core/list-card.js";
import { renderApp } from "../../core/render.js";
import { SettingsStore } from "../../core/settings.js";
import { clampHeadgearRow, removeRow, startNewList } from "../../core/rows.js";
import { toAssetUrl } from "../../bridge.js";
import { openDescriptionEditor } from "../../item-editor/index.js";
import {
  askRemove,
  descriptionsObject,
  runGenerate,
  runImport,
  toggleRow,
} from "../../item-editor/list-page.js";
import { applyHeadgearCell } from "./cells.js";
import "./headgear.css";

const PAGE = "headgears";

const COLUMNS = [
  ["Remove", "col-remove"],
  ["Drag", "col-drag"],
  ["Item", "col-item"],
  ["Sprite Name", "col-sprite"],
  ["Display Name (In Game)", "col-display"],
  ["Position", "col-position"],
  ["Slot", "col-slot"],
  ["Defense", "col-defense"],
  ["Weight", "col-weight"],
  ["Armor", "col-armor"],
  ["Refine", "col-refine"],
];

// Column key of the grid to the row's field.
const CELLS = [
  ["sprite", "sprite_name"],
  ["display", "display_name"],
  ["position", "position"],
  ["slot", "slot"],
  ["defense", "defense"],
  ["weight", "weight"],
  ["armor", "armor_level"],
  ["refine", "refineable"],
];

function rowHtml(row, i) {
  const selected = AppState.selectedHeadgearRow === i;
  return html`<tr data-idx="${i}" data-selectable="${i}"${selected ? html` class="selected"` : ""}>
    <td class="col-remove"><button type="button" class="btn-remove" title="Remove item" data-remove="${i}">×</button></td>
    <td class="col-drag" data-drag-handle data-idx="${i}" title="Drag to reorder">≡</td>
    <td class="col-item" data-desc="${i}">${row.image_path ? html`<img class="item-thumb" src="${toAssetUrl(row.image_path)}" alt="${row.display_name}">` : ""}</td>
    ${CELLS.map(
      ([col, field]) =>
        html`<td class="${"col-" + col}"><input type="text" data-col="${col}" data-row="${i}" value="${row[field] ?? ""}"${
          col === "position" ? html` maxlength="3"` : ""
        }></td>`,
    )}
  </tr>`;
}

function render() {
  const rows = AppState.headgearRows;
  return html`${listCard({
    title: "Item List",
    count: rows.length + " items",
    tableClass: "item-grid",
    head: columnHeads(COLUMNS),
    rows: rows.map(rowHtml),
  })}
    <aside class="card grp-actions">
      ${toggleRow("Costume Headgear", "toggleCostume", AppState.costumeHeadgear, "Toggle costume headgear mode")}
      ${toggleRow("Remove Confirmation", "toggleRemoveConfirm", AppState.removeWithoutConfirm, "Toggle remove confirmation")}
      <h3 class="card-title">Actions</h3>
      <button type="button" class="btn" id="btnNewList">New Item List</button>
      <button type="button" class="btn" id="btnImport">Import Items from folder</button>
      <button type="button" class="btn btn-primary" id="btnGenerate">Generate All</button>
    </aside>`;
}

export function importHeadgears() {
  return runImport({
    action: "headgear:import",
    command: "import_items",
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
    pageKey: "headgears",
    itemIdStart: () => AppState.headgearItemIdStart,
    action: "headgear:generate",
    command: "generate_all",
    emptyText: "Add at least one item in the list.",
    progressText: "Generating...",
    rows: () => AppState.headgearRows,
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
    done: () => {
      AppState.headgearAppend = false;
    },
    success: "Generating Success.",
  });
}

// The row object is held across the question, so a list changed meanwhile loses the right row.
async function removeHeadgear(index) {
  const row = AppState.headgearRows[index];
  if (!row) return;
  if (!AppState.removeWithoutConfirm) {
    const name = row.display_name || row.sprite_name || "this item";
    const ok = await askRemove({
      title: "Remove Item",
      name,
      cancelId: "modalRemoveCancel",
      okId: "modalRemoveOk",
    });
    if (!ok) return;
  }
  const position = AppState.headgearRows.indexOf(row);
  if (position >= 0) removeRow(PAGE, position);
}

function bind(app) {
  app.querySelector("#toggleCostume")?.addEventListener("change", (event) => {
    AppState.costumeHeadgear = event.target.checked;
    renderApp();
  });
  app.querySelector("#toggleRemoveConfirm")?.addEventListener("change", (event) => {
    AppState.removeWithoutConfirm = event.target.checked;
    renderApp();
  });
  for (const button of app.querySelectorAll("[data-remove]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      removeHeadgear(Number(button.dataset.remove));
    });
  }
  for (const cell of app.querySelectorAll("[data-desc]")) {
    cell.addEventListener("click", () => {
      const index = Number(cell.dataset.desc);
      AppState.selectedHeadgearRow = index;
      openDescriptionEditor("headgear", index);
      renderApp();
    });
  }
  for (const tr of app.querySelectorAll("tr[data-selectable]")) {
    tr.addEventListener("click", (event) => {
      if (event.target.closest("[data-remove], [data-drag-handle], input[data-col], [data-desc]")) return;
      AppState.selectedHeadgearRow = Number(tr.dataset.idx);
      renderApp();
    });
  }
  for (const input of app.querySelectorAll("input[data-col][data-row]")) {
    input.addEventListener("change", () => {
      const row = AppState.headgearRows[Number(input.dataset.row)];
      if (!row) return;
      const outcome = applyHeadgearCell(row, input.dataset.col, input.value);
      if (outcome.shown !== undefined) input.value = outcome.shown;
      if (outcome.rerender) renderApp();
    });
  }
  app.querySelector("#btnNewList")?.addEventListener("click", () => startNewList(PAGE, importHeadgears));
  app.querySelector("#btnImport")?.addEventListener("click", importHeadgears);
  app.querySelector("#btnGenerate")?.addEventListener("click", generateHeadgears);
}

export default {
  key: PAGE,
  label: "Add Headgears",
  layoutClass: "",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    headgearRows: [],
    headgearDescriptions: new Map(),
    headgearViewIdStart: 2661,
    headgearItemIdStart: 40068,
    costumeHeadgear: false,
    headgearAppend: false,
    selectedHeadgearRow: null,
  }),
  beforeRender: () => {
    for (const row of AppState.headgearRows) clampHeadgearRow(row);
  },
  render,
  bind,
};
