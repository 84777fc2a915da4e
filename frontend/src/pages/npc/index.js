// The "Add NPC" page: a list of custom NPCs with animated sprite thumbnails, handed to
// generate_npc.
import { AppState } from "../../core/state.js";
import { runGenerate } from "../../core/generate-run.js";
import { AS_TYPED } from "../../core/columns.js";
import { bulkAddFromPicker, spriteMembers, stemOf } from "../../sprite-list/rows.js";
import { spriteIds } from "../../sprite-list/generate.js";
import { spriteListPage } from "../../sprite-list/sprite-page.js";
import { buildNpcParams, NPC_ID_RANGES } from "./params.js";
import { openNpcInfo } from "./info-dialog.js";
import PAGE from "../../page-table/npc.js";
import "../../sprite-list/sprite-pages.css";

export { openNpcInfo };

const DEFAULT_ID_START = 10000;

// An NPC's shown name from its sprite name: underscores become blanks.
export const npcNameFromSprite = (spriteName) => String(spriteName).replaceAll("_", " ");

// A sprite name typed into a row without a name names it too.
const SPRITE_NAME = {
  ...AS_TYPED,
  commit(row, text) {
    row.sprite_name = text;
    if (row.npc_name) return { rerender: false };
    row.npc_name = npcNameFromSprite(text);
    return { rerender: true };
  },
};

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
  return runGenerate({
    page: PAGE,
    action: "npc:generate",
    fault: () => buildNpcParams(AppState).error,
    ids: spriteIds(PAGE, NPC_ID_RANGES, "NPC IDs"),
    // Read again: a row may have taken a sprite name of its own in the questions.
    params: () => buildNpcParams(AppState).params,
    texts: {
      empty: "Add at least one NPC.",
      working: "Generating NPC files...",
      done: "NPC files generated successfully!",
      success: "NPC files generated!",
      refused: "Error: ",
    },
  });
}

export default spriteListPage({
  ...PAGE,
  layoutClass: "page-npc",
  idStartFree: "NPC id",
  idStartLabel: "NPC ID Start",
  // The header shows an empty id-range box: the NPC ids start in the side panel.
  idRanges: [],
  addLabel: "Add NPC",
  bulkLabel: "Bulk Add NPC",
  defaultIdStart: DEFAULT_ID_START,
  removeWithoutConfirm: "npcRemoveWithoutConfirm",
  clearQuestion: "Clear all NPCs?",
  removeQuestion: "Remove this NPC?",
  previewTitle: (row) => (row.spr_name ? `${row.spr_name} — click to edit` : "Click to edit & load sprite"),
  previewHeadTitle: "Click to open NPC info & load sprite",
  idHead: "NPC ID",
  columns: [
    {
      input: "npc_name",
      field: "npc_name",
      head: "NPC Name",
      cls: "col-npc-name",
      inputClass: "npc-input",
      placeholder: "e.g. Custom NPC",
      rule: AS_TYPED,
    },
    {
      input: "sprite_name",
      field: "sprite_name",
      head: "Sprite Name",
      cls: "col-npc-sprite",
      inputClass: "npc-input",
      placeholder: "e.g. npc_custom",
      rule: SPRITE_NAME,
    },
  ],
  card: {
    title: "NPC List",
    count: (n) => `${n} ${n === 1 ? "npc" : "npcs"}`,
    tableClass: "item-grid item-grid-npc",
  },
  newRow: () => ({ sprite_name: "", npc_name: "" }),
  rowFromGrf: (item) => ({
    sprite_name: item.name,
    npc_name: npcNameFromSprite(item.name),
    ...spriteMembers(item),
  }),
  bulkAdd: bulkAddNpcs,
  generateAll: generateNpcs,
  openInfo: openNpcInfo,
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    npcRows: [],
    npcIdStart: DEFAULT_ID_START,
    npcAppend: false,
    npcWritten: {},
    npcRemoveWithoutConfirm: false,
  }),
});
