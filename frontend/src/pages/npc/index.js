// The "Add NPC" page: a list of custom NPCs with animated sprite thumbnails, handed to
// generate_npc.
import { html } from "../../core/html.js";
import { listCard } from "../../core/list-card.js";
import { AppState } from "../../core/state.js";
import { buildNpcParams, NPC_ID_RANGES } from "../mob/params.js";
import { bulkAddFromPicker, spriteMembers, stemOf } from "../mob/sprite-rows.js";
import { generateList } from "../mob/generate.js";
import { bindListPage, toggleRow } from "../mob/list-page.js";
import { openNpcInfo } from "./info-dialog.js";
import "../mob/sprite-pages.css";

export { openNpcInfo };

const DEFAULT_ID_START = 10000;

// An NPC's shown name from its sprite name: underscores become blanks.
export const npcNameFromSprite = (spriteName) => String(spriteName).replaceAll("_", " ");

function rowMarkup(row, position) {
  const title = row.spr_name ? `${row.spr_name} — click to edit` : "Click to edit & load sprite";
  return html`<tr data-npc-idx="${position}">
    <td class="col-remove"><button class="btn-remove" data-npc-remove="${position}" title="Remove" type="button">×</button></td>
    <td class="col-npc-preview"><div class="npc-preview-cell" data-npc-preview="${position}" title="${title}">${
      row.spr
        ? html`<canvas class="npc-thumb-canvas" data-npc-thumb="${position}" width="1" height="1"></canvas>`
        : html`<span class="npc-preview-placeholder">+</span>`
    }</div></td>
    <td class="col-npc-id"><input type="number" class="npc-input npc-id-cell" value="${AppState.npcIdStart + position}" readonly tabindex="-1"></td>
    <td class="col-npc-name"><input type="text" class="npc-input" data-npc-col="npc_name" data-npc-row="${position}" value="${row.npc_name ?? ""}" placeholder="e.g. Custom NPC"></td>
    <td class="col-npc-sprite"><input type="text" class="npc-input" data-npc-col="sprite_name" data-npc-row="${position}" value="${row.sprite_name ?? ""}" placeholder="e.g. npc_custom"></td>
  </tr>`;
}

function render() {
  const rows = AppState.npcRows;
  return html`${listCard({
    title: "NPC List",
    count: `${rows.length} ${rows.length === 1 ? "npc" : "npcs"}`,
    tableClass: "item-grid item-grid-npc",
    head: html`<th class="col-remove"></th><th class="col-npc-preview" title="Click to open NPC info &amp; load sprite">Preview</th><th class="col-npc-id">NPC ID</th><th class="col-npc-name">NPC Name</th><th class="col-npc-sprite">Sprite Name</th>`,
    rows: rows.map(rowMarkup),
  })}
    <aside class="card grp-actions">
      <label class="npc-id-start-label" for="npcIdStart">NPC ID START</label>
      <input type="number" id="npcIdStart" class="npc-id-start-input" value="${AppState.npcIdStart}">
      ${toggleRow("toggleNpcRemoveConfirm", "Toggle remove confirmation", "Remove Confirm", AppState.npcRemoveWithoutConfirm)}
      ${toggleRow("toggleNpcAppend", "Append to existing files", "Append", AppState.npcAppend)}
      <h3 class="card-title">Actions</h3>
      <button id="btnNpcAdd" class="btn" type="button">Add NPC</button>
      <button id="btnNpcBulkAdd" class="btn" type="button">Bulk Add NPC</button>
      <button id="btnNpcFromGrf" class="btn btn-grf" type="button">Load from GRF</button>
      <button id="btnNpcNewList" class="btn" type="button">New List</button>
      <button id="btnNpcGenerate" class="btn btn-primary" type="button">Generate All</button>
    </aside>`;
}

function bulkAddNpcs() {
  return bulkAddFromPicker({
    title: "ADDING NPCS",
    noun: "NPC",
    makeRow: (pair, sprite) => {
      const spriteName = stemOf(pair.act_name);
      return { sprite_name: spriteName, npc_name: npcNameFromSprite(spriteName), ...sprite };
    },
    append: (rows) => AppState.npcRows.push(...rows),
  });
}

function generateNpcs() {
  return generateList({
    kind: "npc",
    command: "generate_npc",
    rows: AppState.npcRows,
    idStart: AppState.npcIdStart,
    ranges: NPC_ID_RANGES,
    build: () => buildNpcParams(AppState),
    texts: {
      rangeTitle: "NPC IDs",
      empty: "Add at least one NPC.",
      working: "Generating NPC files...",
      done: "NPC files generated successfully!",
      success: "NPC files generated!",
    },
  });
}

function bind(app) {
  bindListPage(app, {
    kind: "npc",
    name: "Npc",
    rowsKey: "npcRows",
    idStartKey: "npcIdStart",
    defaultIdStart: DEFAULT_ID_START,
    appendKey: "npcAppend",
    removeKey: "npcRemoveWithoutConfirm",
    clearQuestion: "Clear all NPCs?",
    removeQuestion: "Remove this NPC?",
    thumbKey: "npcThumb",
    newRow: () => ({ sprite_name: "", npc_name: "" }),
    rowFromGrf: (item) => ({
      sprite_name: item.name,
      npc_name: npcNameFromSprite(item.name),
      ...spriteMembers(item),
    }),
    bulkAdd: bulkAddNpcs,
    generate: generateNpcs,
    openInfo: openNpcInfo,
    // A sprite name typed into a row without a name names it too.
    cellChanged(row, key) {
      if (key !== "sprite_name" || row.npc_name) return false;
      row.npc_name = npcNameFromSprite(row.sprite_name);
      return true;
    },
  });
}

export default {
  key: "add-npc",
  label: "Add NPC",
  layoutClass: "page-npc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    npcRows: [],
    npcIdStart: DEFAULT_ID_START,
    npcAppend: false,
    npcRemoveWithoutConfirm: false,
  }),
  render,
  bind,
};
