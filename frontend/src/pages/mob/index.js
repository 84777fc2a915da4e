// The "Add Mob" page: a list of custom monsters with animated sprite thumbnails, their stats
// edited in Monster Info, handed to generate_mob.
import { AppState } from "../../core/state.js";
import { runGenerate } from "../../core/generate-run.js";
import { readMobDefaults } from "./defaults.js";
import { openMobDefaults } from "./defaults-dialog.js";
import { openMonsterInfo } from "./info-dialog.js";
import { buildMobParams, MOB_ID_RANGES } from "./params.js";
import { MOB_FIELDS } from "./fields.js";
import { AS_TYPED } from "../../core/columns.js";
import { bulkAddFromPicker, spriteMembers, stemOf } from "../../sprite-list/rows.js";
import { spriteIds } from "../../sprite-list/generate.js";
import { spriteListPage } from "../../sprite-list/sprite-page.js";
import PAGE from "../../page-table/mob.js";
import "../../sprite-list/sprite-pages.css";

export { openMobDefaults, openMonsterInfo, readMobDefaults };

const DEFAULT_ID_START = 4000;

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
  return runGenerate({
    page: PAGE,
    action: "mob:generate",
    fault: () => {
      const { error, row, field } = buildMobParams(AppState);
      return error ? { text: error, row, field } : null;
    },
    ids: spriteIds(PAGE, MOB_ID_RANGES, "Monster IDs"),
    // Read again: a row may have taken a sprite name of its own in the questions.
    params: () => buildMobParams(AppState).params,
    texts: {
      empty: "Add at least one mob.",
      working: "Generating mob files...",
      done: "Mob files generated successfully!",
      success: "Mob files generated!",
      refused: "Error: ",
    },
  });
}

export default spriteListPage({
  ...PAGE,
  layoutClass: "page-mob",
  idStartFree: "monster id",
  idStartLabel: "Mob ID Start",
  addLabel: "Add Mob",
  bulkLabel: "Multiple Mobs",
  defaultIdStart: DEFAULT_ID_START,
  removeWithoutConfirm: "mobRemoveWithoutConfirm",
  clearQuestion: "Clear all mobs?",
  removeQuestion: "Remove this mob?",
  previewTitle: (row) =>
    row.spr_name ? `${row.spr_name} — click to edit` : "Click to edit stats & load sprite",
  previewHeadTitle: "Click to open monster info & load sprite",
  idHead: "Mob ID",
  columns: [
    {
      input: "mob_name",
      field: "mob_name",
      head: "Mob Name",
      cls: "col-mob-name",
      inputClass: "mob-input",
      placeholder: "e.g. Custom Mob",
      rule: AS_TYPED,
    },
  ],
  card: {
    title: "Mob List",
    count: (n) => `${n} ${n === 1 ? "mob" : "mobs"}`,
    tableClass: "item-grid item-grid-mob",
  },
  newRow: () => newMobRow(),
  rowFromGrf: (item) => ({ ...newMobRow(item.name, item.name), ...spriteMembers(item) }),
  bulkAdd: bulkAddMobs,
  generateAll: generateMobs,
  openInfo: openMonsterInfo,
  infoFields: MOB_FIELDS.map((field) => field.key),
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    mobRows: [],
    mobIdStart: DEFAULT_ID_START,
    mobAppend: false,
    mobWritten: {},
    mobRemoveWithoutConfirm: false,
  }),
});
