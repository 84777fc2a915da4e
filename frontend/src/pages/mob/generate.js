// Generate All of the monster and NPC pages: refuse what the back end would not take, ask
// before writing ids a stock server drops or the client already uses, then call the generator.
import { AppState } from "../../core/state.js";
import { setStatus } from "../../core/status.js";
import { askConfirm, showSuccess } from "../../core/widgets.js";
import { generateKeepingRows } from "../../core/rewrite-question.js";
import { confirmSpriteIds } from "../../core/id-questions.js";
import { idRangeQuestion, idsOutside } from "./params.js";
import { errorText } from "./sprite-rows.js";

// `texts`: { empty, rangeTitle, working, done, success }; `written`: the AppState member that
// keeps what the list wrote.
export async function generateList({ kind, command, rows, idStart, ranges, build, texts, written }) {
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
    const question = idRangeQuestion(kind, outside, ranges);
    if (!(await askConfirm(texts.rangeTitle, question, { confirm: "Generate Anyway" }))) return;
  }
  if (!(await confirmSpriteIds(kind, idStart, rows))) return;
  setStatus(texts.working);
  try {
    const answer = await generateKeepingRows(command, built.params, written);
    if (answer === null) {
      setStatus("Ready");
      return;
    }
  } catch (error) {
    setStatus("Error: " + errorText(error), true);
    return;
  }
  setStatus(texts.done);
  if (!AppState.skipSuccessModal) showSuccess(texts.success);
}
