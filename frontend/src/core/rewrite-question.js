// A generator call judged by what the output folders hold. The page sends its list's identity
// (`list`), never keys: the output folder's own record says which rows this list wrote. The back
// end answers { written }, or { question, ask } when it wrote nothing: "rewrite" (a rewrite would
// drop rows that are not this list's: Replace, Add to them or Cancel) or "moves" (rows written
// before for the same items would take this list's ids: Move or Cancel). Cancel sends nothing more.
import { html } from "lit-html";
import { openModal } from "./modal.js";
import { AppState } from "./state.js";
import { askConfirm } from "./widgets.js";

export const REPLACE_TITLE = "Replace Rows";
export const REPLACE_LABEL = "Replace";
export const ADD_LABEL = "Add to them";
export const MOVE_TITLE = "Move Rows";
export const MOVE_LABEL = "Move";

// A new list's identity: random, so another window's list or yesterday's is never this one.
function newIdentity() {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return [...bytes].map((b) => b.toString(16).padStart(2, "0")).join("");
}

// The identity of the list whose state member is `writtenKey`, made on its first Generate;
// Start New empties the member, so the next list is another.
export function listIdentity(writtenKey, state = AppState) {
  const held = state[writtenKey]?.list;
  if (typeof held === "string" && held !== "") return held;
  const list = newIdentity();
  state[writtenKey] = { list };
  return list;
}

// Replace, Add to them or Cancel: "replace", "add" or null.
async function askRewrite(question) {
  const { result } = openModal({
    title: REPLACE_TITLE,
    body: html`<p>${question}</p>`,
    className: "modal-confirm",
    buttons: [
      { label: "Cancel", value: null, className: "btn", id: "modalReplaceCancel" },
      { label: ADD_LABEL, value: "add", className: "btn btn-primary", id: "modalReplaceAdd" },
      { label: REPLACE_LABEL, value: "replace", className: "btn btn-danger", id: "modalReplaceOk" },
    ],
  });
  const answer = await result;
  return answer === "add" || answer === "replace" ? answer : null;
}

// The answer of the run that wrote, or null when the user chose Cancel. `writtenKey` names the
// AppState member that keeps the list's identity.
export async function generateKeepingRows(command, params, writtenKey) {
  let sent = { ...params, list: listIdentity(writtenKey) };
  for (;;) {
    const answer = await command({ params: sent });
    if (!answer?.question) return answer ?? {};
    if (answer.ask === "moves") {
      const move = await askConfirm(MOVE_TITLE, answer.question, {
        confirm: MOVE_LABEL,
        cancelId: "modalMoveCancel",
        confirmId: "modalMoveOk",
      });
      if (!move) return null;
      sent = { ...sent, moves: true };
    } else {
      const choice = await askRewrite(answer.question);
      if (choice === null) return null;
      sent = choice === "add" ? { ...sent, append: true } : { ...sent, rewrite: true };
    }
  }
}

// The success text with what the run left out.
export const successText = (success, answer) => (answer?.note ? `${success} ${answer.note}` : success);
