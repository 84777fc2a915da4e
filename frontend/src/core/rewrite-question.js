// A generator call that keeps what the output files hold: the back end answers { written } (the
// keys of the rows it wrote, sent back as `replaces` by the list's next run, so those rows give
// way to the list's current ones), or { question } when a rewrite would drop rows of no one's
// list; it then wrote nothing, and only Replace sends the call again with `rewrite`.
import { AppState } from "./state.js";
import { askConfirm } from "./widgets.js";

export const REPLACE_TITLE = "Replace Rows";
export const REPLACE_LABEL = "Replace";

// The answer of the run that wrote, or null when the user chose Cancel. `writtenKey` names the
// AppState member that holds what this list wrote.
export async function generateKeepingRows(command, params, writtenKey) {
  const replaces = AppState[writtenKey] ?? {};
  let answer = await command({ params: { ...params, replaces } });
  if (answer?.question) {
    const replace = await askConfirm(REPLACE_TITLE, answer.question, {
      confirm: REPLACE_LABEL,
      danger: true,
      cancelId: "modalReplaceCancel",
      confirmId: "modalReplaceOk",
    });
    if (!replace) return null;
    answer = await command({ params: { ...params, replaces, rewrite: true } });
  }
  AppState[writtenKey] = answer?.written ?? {};
  return answer ?? {};
}

// The success text with what the run left out.
export const successText = (success, answer) => (answer?.note ? `${success} ${answer.note}` : success);
