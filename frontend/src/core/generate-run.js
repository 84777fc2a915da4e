// Generate of a list: refuse an empty or faulty list, ask before writing ids something else holds,
// send the list through the rewrite question, then say how it went. What is asked about the ids
// is the page's strategy (item ids and AegisNames here; sprite ids in sprite-list/generate.js).
import { AppState } from "./state.js";
import { setStatus } from "./status.js";
import { showSuccess } from "./widgets.js";
import { once } from "./pending.js";
import { generateKeepingRows, successText } from "./rewrite-question.js";
import { idsFrom } from "./id-clash.js";
import { confirmAegisNames, confirmItemIds } from "./id-questions.js";
import { closeRefusal, showRefusal } from "./refusal-dialog.js";
import { listPageByKey } from "./list-page.js";
import { generateFunction } from "./unsaved.js";

// The ids strategy of an item list (`page`, its page table entry): its item ids, numbered from its
// item id start or (the package list) named by each entry, then the AegisNames `aegisNames(rows)`
// gives its rows, when given. `confirm(rows)` is true when nothing clashes or the user chose to
// generate anyway.
export const itemIds = (page, aegisNames) => ({
  async confirm(rows) {
    const start = page.fields.itemStart;
    const ids = start
      ? idsFrom(AppState[start], rows.length)
      : rows.map((entry) => Number(entry[page.ids.id]));
    if (!(await confirmItemIds(page.key, ids))) return false;
    return !aegisNames || confirmAegisNames(page.key, aegisNames(rows));
  },
});

// Generate All of `page` (its page table entry names its rows, its command and the AppState member
// that keeps what the list wrote), run once at a time as `action`:
//   fault(): a text that refuses the list before anything is asked, or null; { text, row, field }
//     for a fault of one row's member, which it leads to as a refusal's line does
//   ids: the ids strategy ({ confirm(rows) })
//   params(): what is sent, read once the questions are answered
//   texts: { empty, working, success, done?: the status line's own text, refused?: what goes
//     before a refusal the status line shows alone ("Error: ") }
//   refusals: "list" leads a refusal to the rows through the refusal list (core/refusal-dialog.js);
//     "status" puts it on the status line as it came, for a page the list cannot lead to
//   revealFault(): brings the first refused cell into view when no line of a refusal names a row
export function runGenerate({ page, action, fault, ids, params, texts, refusals = "list", revealFault }) {
  return once(action, async () => {
    const rows = AppState[page.fields.rows];
    if (rows.length === 0) {
      setStatus(texts.empty, true);
      return;
    }
    const refused = fault?.();
    if (refused) {
      setStatus(refused.text ?? refused, true);
      if (refused.row !== undefined) listPageByKey(page.key)?.goToRow(refused.row, refused.field);
      return;
    }
    if (!(await ids.confirm(rows))) return;
    if (refusals === "list") closeRefusal();
    setStatus(texts.working);
    let answer;
    try {
      answer = await generateKeepingRows(generateFunction(page), params(), page.fields.written);
    } catch (error) {
      const prefix = texts.refused ?? "";
      if (refusals !== "list") setStatus(prefix + error, true);
      else if (showRefusal(String(error), page.key, prefix).rows.length === 0) revealFault?.();
      return;
    }
    if (answer === null) {
      setStatus("Ready");
      return;
    }
    const text = successText(texts.success, answer);
    // The progress text must not outlive the call when the success box is closed.
    setStatus(texts.done ?? text);
    if (!AppState.skipSuccessModal) showSuccess(text);
  });
}
