// The "Add Mob" page: a list of custom monsters with animated sprite thumbnails, their stats
// edited in Monster Info, handed to generate_mob.
import { html } from "../../core/html.js";
import { listCard } from "../../core/list-card.js";
import { AppState } from "../../core/state.js";
import { readMobDefaults } from "./defaults.js";
import { openMobDefaults } from "./defaults-dialog.js";
import { openMonsterInfo } from "./info-dialog.js";
import { buildMobParams, MOB_ID_RANGES } from "./params.js";
import { bulkAddFromPicker, spriteMembers, stemOf } from "./sprite-rows.js";
import { generateList } from "./generate.js";
import { bindListPage, toggleRow } from "./list-page.js";
import "./sprite-pages.css";

export { openMobDefaults, openMonsterInfo, readMobDefaults };

const DEFAULT_ID_START = 4000;

function rowMarkup(row, position) {
  const title = row.spr_name ? `${row.spr_name} — click to edit` : "Click to edit stats & load sprite";
  return html`<tr data-mob-idx="${position}">
    <td class="col-remove"><button class="btn-remove" data-mob-remove="${position}" title="Remove" type="button">×</button></td>
    <td class="col-mob-preview"><div class="mob-preview-cell" data-mob-preview="${position}" title="${title}">${
      row.spr
        ? html`<canvas class="mob-thumb-canvas" data-thumb="${position}" width="1" height="1"></canvas>`
        : html`<span class="mob-preview-placeholder">+</span>`
    }</div></td>
    <td class="col-mob-id"><input type="number" class="mob-input mob-id-cell" value="${AppState.mobIdStart + position}" readonly tabindex="-1"></td>
    <td class="col-mob-name"><input type="text" class="mob-input" data-mob-col="mob_name" data-mob-row="${position}" value="${row.mob_name ?? ""}" placeholder="e.g. Custom Mob"></td>
  </tr>`;
}

function render() {
  const rows = AppState.mobRows;
  return html`${listCard({
    title: "Mob List",
    count: `${rows.length} ${rows.length === 1 ? "mob" : "mobs"}`,
    tableClass: "item-grid item-grid-mob",
    head: html`<th class="col-remove"></th><th class="col-mob-preview" title="Click to open monster info & load sprite">Preview</th><th class="col-mob-id">Mob ID</th><th class="col-mob-name">Mob Name</th>`,
    rows: rows.map(rowMarkup),
  })}
    <aside class="card grp-actions">
      <label class="mob-id-start-label" for="mobIdStart">MOB ID START</label>
      <input type="number" id="mobIdStart" class="mob-id-start-input" value="${AppState.mobIdStart}">
      ${toggleRow("toggleMobRemoveConfirm", "Toggle remove confirmation", "Remove Confirm", AppState.mobRemoveWithoutConfirm)}
      ${toggleRow("toggleMobAppend", "Append to existing files", "Append", AppState.mobAppend)}
      <h3 class="card-title">Actions</h3>
      <button id="btnMobAdd" class="btn" type="button">Add Mob</button>
      <button id="btnMobBulkAdd" class="btn" type="button">Multiple Mobs</button>
      <button id="btnMobFromGrf" class="btn btn-grf" type="button">Load from GRF</button>
      <button id="btnMobNewList" class="btn" type="button">New List</button>
      <button id="btnMobGenerate" class="btn btn-primary" type="button">Generate All</button>
    </aside>`;
}

// A new row: empty names, then the current mob defaults.
export function newMobRow(spriteName = "", mobName = "") {
  return { sprite_name: spriteName, mob_name: mobName, ...readMobDefaults() };
}

function bulkAddMobs() {
  return bulkAddFromPicker({
    title: "ADDING MOBS",
    noun: "mob",
    makeRow: (pair, sprite) => {
      const name = stemOf(pair.act_name);
      return { ...newMobRow(name, name), ...sprite };
    },
    append: (rows) => AppState.mobRows.push(...rows),
  });
}

function generateMobs() {
  return generateList({
    kind: "mob",
    command: "generate_mob",
    rows: AppState.mobRows,
    idStart: AppState.mobIdStart,
    ranges: MOB_ID_RANGES,
    build: () => buildMobParams(AppState),
    texts: {
      rangeTitle: "Monster IDs",
      empty: "Add at least one mob.",
      working: "Generating mob files...",
      done: "Mob files generated successfully!",
      success: "Mob files generated!",
    },
  });
}

function bind(app) {
  bindListPage(app, {
    kind: "mob",
    name: "Mob",
    rowsKey: "mobRows",
    idStartKey: "mobIdStart",
    defaultIdStart: DEFAULT_ID_START,
    appendKey: "mobAppend",
    removeKey: "mobRemoveWithoutConfirm",
    clearQuestion: "Clear all mobs?",
    removeQuestion: "Remove this mob?",
    thumbKey: "thumb",
    newRow: () => newMobRow(),
    rowFromGrf: (item) => ({ ...newMobRow(item.name, item.name), ...spriteMembers(item) }),
    bulkAdd: bulkAddMobs,
    generate: generateMobs,
    openInfo: openMonsterInfo,
  });
}

export default {
  key: "add-mob",
  label: "Add Mob",
  layoutClass: "page-mob",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    mobRows: [],
    mobIdStart: DEFAULT_ID_START,
    mobAppend: false,
    mobRemoveWithoutConfirm: false,
  }),
  render,
  bind,
};
