// The "Add Garment" page: robes made from SPR/ACT sprite pairs, shown as animated thumbnails and
// sent with their sprite data and descriptions to the garment generator.
import { AppState } from "../../core/state.js";
import { html } from "../../core/html.js";
import { listCard } from "../../core/list-card.js";
import { renderApp } from "../../core/render.js";
import { SettingsStore } from "../../core/settings.js";
import { clampGarmentRow, removeRow, startNewList } from "../../core/rows.js";
import { base64ToArrayBuffer } from "../../core/widgets.js";
import { animateSpriteThumbnail, parseAct, parseSpr, stopAllSpriteAnimations } from "../../sprites/index.js";
import { loadSpritesFromGrf } from "../../grf/index.js";
import { openDescriptionEditor } from "../../item-editor/index.js";
import {
  askRemove,
  descriptionsObject,
  runGenerate,
  runImport,
  toggleRow,
} from "../../item-editor/list-page.js";
import { applyGarmentCell, garmentFromGrf, garmentRecord } from "./cells.js";
import "./garment.css";

const PAGE = "costume-garment";

const COLUMNS = [
  ["Remove", "col-remove"],
  ["Drag", "col-drag"],
  ["Preview", "col-preview"],
  ["Sprite Name", "col-sprite"],
  ["Display Name", "col-display"],
  ["Slot", "col-slot"],
  ["Defense", "col-defense"],
  ["Weight", "col-weight"],
  ["Refine", "col-refine"],
];

const INPUTS = [
  ["sprite", "sprite_name"],
  ["display", "display_name"],
  ["slot", "slot"],
  ["defense", "defense"],
  ["weight", "weight"],
  ["refine", "refineable"],
];

// Decodes and parses a row's sprite data; a file that does not parse leaves its field unset.
export function parseRowSprites(row) {
  const parse = (data, parser) => {
    if (!data) return undefined;
    try {
      return parser(base64ToArrayBuffer(data));
    } catch (_) {
      return undefined;
    }
  };
  const spr = parse(row.spr_data, parseSpr);
  const act = parse(row.act_data, parseAct);
  if (spr) row.spr = spr;
  if (act) row.act = act;
  return row;
}

function rowHtml(row, i) {
  const selected = AppState.selectedGarmentRow === i;
  return html`<tr data-idx="${i}" data-garment-idx="${i}" data-garment-selectable="${i}" data-page="garment"${selected ? html` class="selected"` : ""}>
    <td class="col-remove"><button type="button" class="btn-remove" title="Remove" data-garment-remove="${i}">×</button></td>
    <td class="col-drag" data-drag-handle data-garment-idx="${i}" title="Drag">≡</td>
    <td class="col-preview"><div class="garment-preview-cell" data-garment-desc="${i}" title="Click to open item description">${
      row.spr && row.act
        ? html`<canvas class="garment-thumb-canvas" data-garment-thumb="${i}" width="1" height="1"></canvas>`
        : html`<span class="garment-preview-placeholder">+</span>`
    }</div></td>
    ${INPUTS.map(
      ([col, field]) =>
        html`<td class="${"col-" + col}"><input type="text" data-garment-col="${col}" data-garment-row="${i}" value="${row[field] ?? ""}"></td>`,
    )}
  </tr>`;
}

function render() {
  const rows = AppState.garmentRows;
  return html`${listCard({
    title: "Garment List",
    count: rows.length + " garments",
    tableClass: "item-grid item-grid-garment",
    head: COLUMNS.map(
      ([label, cls]) =>
        html`<th class="${cls}"${cls === "col-preview" ? html` title="Click to open item description"` : ""}>${label}</th>`,
    ),
    rows: rows.map(rowHtml),
  })}
    <aside class="card grp-actions">
      ${toggleRow("Costume Garment", "toggleCostumeGarment", AppState.costumeGarment, "Toggle costume garment mode")}
      ${toggleRow("Remove Confirmation", "toggleGarmentRemoveConfirm", AppState.removeWithoutConfirm, "Toggle remove confirmation")}
      <h3 class="card-title">Actions</h3>
      <button type="button" class="btn" id="btnGarmentNewList">New Garment List</button>
      <button type="button" class="btn" id="btnGarmentImport">Add Garments (.spr)</button>
      <button type="button" class="btn btn-grf" id="btnGarmentFromGrf">Load from GRF</button>
      <button type="button" class="btn btn-primary" id="btnGarmentGenerate">Generate All</button>
    </aside>`;
}

export function importGarments() {
  return runImport({
    action: "garment:import",
    command: "import_garments",
    noun: "garment",
    rows: () => AppState.garmentRows,
    append: (added) => {
      AppState.garmentRows.push(...added.map(parseRowSprites));
      renderApp();
    },
  });
}

export function generateGarments() {
  return runGenerate({
    pageKey: "costume-garment",
    itemIdStart: () => AppState.garmentItemIdStart,
    action: "garment:generate",
    command: "generate_garments",
    emptyText: "Add at least one garment in the list.",
    progressText: "Generating garments...",
    rows: () => AppState.garmentRows,
    params: () => ({
      item_id_start: AppState.garmentItemIdStart,
      spriterobe_id_start: AppState.spriterobeIdStart,
      costume: AppState.costumeGarment,
      costume_prefix: SettingsStore.costumePrefix(),
      garments: AppState.garmentRows.map(garmentRecord),
      descriptions: descriptionsObject(AppState.garmentDescriptions),
      append: AppState.garmentAppend,
      robe_sprite_dir: null,
    }),
    done: () => {
      AppState.garmentAppend = false;
    },
    success: "Garment generation success.",
  });
}

async function removeGarment(index) {
  const row = AppState.garmentRows[index];
  if (!row) return;
  if (!AppState.removeWithoutConfirm) {
    const name = row.display_name || row.sprite_name || "this garment";
    const ok = await askRemove({
      title: "Remove Garment",
      name,
      cancelId: "modalGarmentRemoveCancel",
      okId: "modalGarmentRemoveOk",
    });
    if (!ok) return;
  }
  const position = AppState.garmentRows.indexOf(row);
  if (position >= 0) removeRow(PAGE, position);
}

// One row per pair read from the archive; a name already listed is skipped.
function addGrfGarment(item) {
  const key = String(item.name).toLowerCase();
  if (AppState.garmentRows.some((row) => String(row.sprite_name ?? "").toLowerCase() === key)) return false;
  AppState.garmentRows.push(garmentFromGrf(item, AppState.costumeGarment));
  return true;
}

function bind(app) {
  app.querySelector("#toggleCostumeGarment")?.addEventListener("change", (event) => {
    AppState.costumeGarment = event.target.checked;
    renderApp();
  });
  app.querySelector("#toggleGarmentRemoveConfirm")?.addEventListener("change", (event) => {
    AppState.removeWithoutConfirm = event.target.checked;
    renderApp();
  });
  for (const button of app.querySelectorAll("[data-garment-remove]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      removeGarment(Number(button.dataset.garmentRemove));
    });
  }
  for (const cell of app.querySelectorAll("[data-garment-desc]")) {
    cell.addEventListener("click", () => {
      const index = Number(cell.dataset.garmentDesc);
      AppState.selectedGarmentRow = index;
      openDescriptionEditor("garment", index);
      renderApp();
    });
  }
  for (const tr of app.querySelectorAll("tr[data-garment-selectable]")) {
    tr.addEventListener("click", (event) => {
      if (event.target.closest("[data-garment-remove], [data-drag-handle], input, .garment-preview-cell"))
        return;
      AppState.selectedGarmentRow = Number(tr.dataset.garmentIdx);
      renderApp();
    });
  }
  for (const input of app.querySelectorAll("input[data-garment-col][data-garment-row]")) {
    input.addEventListener("change", () => {
      const row = AppState.garmentRows[Number(input.dataset.garmentRow)];
      if (!row) return;
      const outcome = applyGarmentCell(row, input.dataset.garmentCol, input.value);
      if (outcome.shown !== undefined) input.value = outcome.shown;
    });
  }
  stopAllSpriteAnimations();
  for (const canvas of app.querySelectorAll("canvas.garment-thumb-canvas")) {
    const row = AppState.garmentRows[Number(canvas.dataset.garmentThumb)];
    if (row?.spr && row?.act) animateSpriteThumbnail(canvas, row.spr, row.act);
  }
  app
    .querySelector("#btnGarmentNewList")
    ?.addEventListener("click", () => startNewList(PAGE, importGarments));
  app.querySelector("#btnGarmentImport")?.addEventListener("click", importGarments);
  app
    .querySelector("#btnGarmentFromGrf")
    ?.addEventListener("click", () => loadSpritesFromGrf("garment", addGrfGarment));
  app.querySelector("#btnGarmentGenerate")?.addEventListener("click", generateGarments);
}

export default {
  key: PAGE,
  label: "Add Garment",
  layoutClass: "",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    garmentRows: [],
    garmentDescriptions: new Map(),
    garmentItemIdStart: 25000,
    spriterobeIdStart: 1,
    costumeGarment: false,
    garmentAppend: false,
    selectedGarmentRow: null,
  }),
  beforeRender: () => {
    for (const row of AppState.garmentRows) clampGarmentRow(row);
  },
  render,
  bind,
};
