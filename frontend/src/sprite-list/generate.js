// The ids strategy of the monster and NPC lists' Generate All (core/generate-run.js): ask before
// writing ids a stock server drops or the client already uses.
import { AppState } from "../core/state.js";
import { askConfirm } from "../core/widgets.js";
import { confirmSpriteIds } from "../core/id-questions.js";
import { idRangeQuestion, idsOutside } from "./id-ranges.js";

// `page`: the list's entry of the page table (its key, prefix and id start member); `ranges` the
// ids stock servers take, asked about under `rangeTitle`. A row whose sprite constant is the
// client's may take a sprite name of its own in the questions.
export const spriteIds = (page, ranges, rangeTitle) => ({
  async confirm(rows) {
    const start = AppState[page.fields.idStart];
    const outside = idsOutside(start, rows.length, ranges);
    if (outside.length > 0) {
      const question = idRangeQuestion(page.prefix, outside, ranges);
      if (!(await askConfirm(rangeTitle, question, { confirm: "Generate Anyway" }))) return false;
    }
    return confirmSpriteIds(page.key, start, rows);
  },
});
