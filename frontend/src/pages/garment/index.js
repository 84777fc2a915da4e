// The "Add Garment" page: robes made from SPR/ACT sprite pairs, shown as animated thumbnails and
// sent with their sprite data and descriptions to the garment generator.
import { html } from "lit-html";
import { AppState } from "../../core/state.js";
import { importer } from "../../bridge.js";
import { runGenerate } from "../../core/generate-run.js";
import { marks, onActivateKey, startNewList, toggleRow } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { applyNewList } from "../../core/rows.js";
import { SettingsStore } from "../../core/settings.js";
import { base64ToArrayBuffer } from "../../core/widgets.js";
import { MAX_IMPORT_MIB, parseAct, parseSpr, ReadBudget } from "../../sprites/index.js";
import { loadSpritesFromGrf } from "../../grf/index.js";
import { itemListPage, removeConfirmToggle } from "../../item-editor/item-list.js";
import { descriptionsObject, itemRowIds, runImport } from "../../item-editor/item-actions.js";
import { errorText } from "../../sprite-list/rows.js";
import { GARMENT_COLUMNS, garmentFromGrf, garmentRecord } from "./cells.js";
import PAGE from "../../page-table/garment.js";
import "./garment.css";

// Reads the sprites of imported rows. A file that does not read skips its row, named with the
// reason (the generator would copy a broken SPR into the client); an SPR without its ACT stays
// and is named: the editor's sprite panel can give it one.
export function readImportedGarments(rows) {
  // One budget for the whole import, as the other sprite imports keep.
  const budget = new ReadBudget(MAX_IMPORT_MIB);
  const kept = [];
  const skipped = [];
  const withoutAct = [];
  for (const row of rows) {
    const sprName = row.spr_name ?? row.sprite_name;
    let file = sprName;
    try {
      if (!row.spr_data) throw new Error("the file could not be read");
      const spr = parseSpr(base64ToArrayBuffer(row.spr_data), budget);
      file = row.act_name;
      if (row.act_name && !row.act_data) throw new Error("the file could not be read");
      if (row.act_data) row.act = parseAct(base64ToArrayBuffer(row.act_data), budget);
      else withoutAct.push(sprName);
      row.spr = spr;
      kept.push(row);
    } catch (error) {
      skipped.push(`${file}: ${errorText(error)}`);
    }
  }
  const notes = [];
  if (skipped.length > 0) notes.push(`Skipped ${skipped.join("; ")}.`);
  if (withoutAct.length > 0)
    notes.push(`No ACT file beside ${withoutAct.join(", ")}: load one in its editor.`);
  return { rows: kept, notes };
}

const NEW_LIST = {
  confirm: "Start New",
  title: "New Garment List",
  ids: ["modalGarmentNewCancel", "modalGarmentNewOk", "modalGarmentImportNo", "modalGarmentImportYes"],
  text: "Start a new garment list? Current list will be cleared.",
  importTitle: "Add Garments",
  importText: "Add garments from .spr files now?",
  noReport: () => "New garment list started.",
};

function actions() {
  return html`${toggleRow(
    "Costume Garment",
    "toggleCostumeGarment",
    AppState.costumeGarment,
    "Toggle costume garment mode",
    (on) => {
      AppState.costumeGarment = on;
      renderApp();
    },
  )}
    ${removeConfirmToggle("toggleGarmentRemoveConfirm")}
    <h3 class="card-title">Actions</h3>
    <button type="button" class="btn" id="btnGarmentNewList" @click=${() => startNewList({ texts: NEW_LIST, reset: () => applyNewList(PAGE.fields), importRows: importGarments })}>New Garment List</button>
    <button type="button" class="btn" id="btnGarmentImport" @click=${importGarments}>Add Garments (.spr)</button>
    <button type="button" class="btn btn-grf" id="btnGarmentFromGrf" @click=${() => loadSpritesFromGrf(PAGE.prefix, addGrfGarment)}>Load from GRF</button>
    <button type="button" class="btn btn-primary" id="btnGarmentGenerate" @click=${generateGarments}>Generate All</button>`;
}

// The preview opens the description editor; the thumbnail plays while the row has both files.
function previewCell(row, i, page) {
  return html`<td class="col-preview"><div class="garment-preview-cell" tabindex="0" title="Click to open item description" ${marks(page.names.desc, i)} @click=${() => page.describe(row)} @keydown=${onActivateKey(() => page.describe(row))}>${
    row.spr && row.act
      ? page.thumbnail(i, "garment-thumb-canvas")
      : html`<span class="garment-preview-placeholder">+</span>`
  }</div></td>`;
}

export function importGarments() {
  return runImport({
    action: "garment:import",
    command: importer.garments,
    noun: "garment",
    rows: () => AppState.garmentRows,
    prepare: readImportedGarments,
    append: (added) => {
      AppState.garmentRows.push(...added);
      renderApp();
    },
  });
}

export function generateGarments() {
  return runGenerate({
    page: PAGE,
    action: "garment:generate",
    ids: itemRowIds(PAGE, (rows) =>
      rows.map((row) =>
        AppState.costumeGarment || row.costume_garment ? `Costume_${row.sprite_name}` : row.sprite_name,
      ),
    ),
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
    texts: {
      empty: "Add at least one garment in the list.",
      working: "Generating garments...",
      success: "Garment generation success.",
    },
    revealFault: () => page.revealFault(),
  });
}

// One row per pair read from the archive; a name already listed is skipped.
function addGrfGarment(item) {
  const key = String(item.name).toLowerCase();
  if (AppState.garmentRows.some((row) => String(row.sprite_name ?? "").toLowerCase() === key)) return false;
  AppState.garmentRows.push(garmentFromGrf(item, AppState.costumeGarment));
  return true;
}

const page = itemListPage({
  ...PAGE,
  removeTitle: "Remove Garment",
  removeIds: ["modalGarmentRemoveCancel", "modalGarmentRemoveOk"],
  noName: "this garment",
  layoutClass: "",
  idRanges: [
    {
      label: "Item ID Start (Last: ",
      id: "garmentItemIdStart",
      field: "garmentItemIdStart",
      free: "item id",
    },
    {
      label: "Spriterobe ID Start (Last: ",
      id: "garmentSpriterobeIdStart",
      field: "spriterobeIdStart",
      free: "robe id",
    },
  ],
  selected: "selectedGarmentRow",
  columns: [
    { head: "Preview", cls: "col-preview", headTitle: "Click to open item description", cell: previewCell },
    ...GARMENT_COLUMNS,
  ],
  selectIgnore: "[data-garment-remove], [data-drag-handle], input, .garment-preview-cell",
  card: { title: "Garment List", count: (n) => n + " garments", tableClass: "item-grid item-grid-garment" },
  actions,
  thumbnails: { needsAct: true },
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    garmentRows: [],
    garmentDescriptions: new Map(),
    garmentItemIdStart: 25000,
    spriterobeIdStart: 1,
    costumeGarment: false,
    garmentAppend: false,
    garmentWritten: {},
    selectedGarmentRow: null,
  }),
});

export default page;
