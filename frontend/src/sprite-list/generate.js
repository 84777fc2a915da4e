// Generate All of the monster and NPC pages: refuse what the back end would not take, ask
// before writing ids a stock server drops or the client already uses, then call the generator.
import { AppState } from "../core/state.js";
import { setStatus } from "../core/status.js";
import { askConfirm, showSuccess } from "../core/widgets.js";
import { generateKeepingRows } from "../core/rewrite-question.js";
import { confirmSpriteIds } from "../core/id-questions.js";
import { idRangeQuestion, idsOutside } from "./id-ranges.js";
import { errorText } from "./rows.js";
import { closeRefusal, showRefusal } from "../core/refusal-dialog.js";

// `page`: the list's entry of the page table (its key, prefix and the AppState member that keeps
// what the list wrote); `texts`: { empty, rangeTitle, working, done, success }.
export async function generateList({ page, command, rows, idStart, ranges, build, texts }) {
  const count = rows.length;
  if (count === 0) {
    setStatus(texts.empty, true);
    return;
  }
  const built = build();
  if (built.error) {
    setStatus(built.error, true);
    return;
  }
  const outside = idsOutside(idStart, count, ranges);
  if (outside.length > 0) {
    const question = idRangeQuestion(page.prefix, outside, ranges);
    if (!(await askConfirm(texts.rangeTitle, question, { confirm: "Generate Anyway" }))) return;
  }
  if (!(await confirmSpriteIds(page.key, idStart, rows))) return;
  // Read again: a row may have taken a sprite name of its own in the question.
  const params = build().params;
  closeRefusal();
  setStatus(texts.working);
  try {
    const answer = await generateKeepingRows(command, params, page.fields.written);
    if (answer === null) {
      setStatus("Ready");
      return;
    }
  } catch (error) {
    showRefusal(errorText(error), page.key, "Error: ");
    return;
  }
  setStatus(texts.done);
  if (!AppState.skipSuccessModal) showSuccess(texts.success);
}
