// A generator call judged by what the output folders hold. The page sends its list's identity
// (`list`), never keys: the output folder's own record says which rows this list wrote. The back
// end answers { written }, or { question, ask } when it wrote nothing: "rewrite" (a rewrite would
// drop rows that are not this list's: Replace, Add to them or Cancel) or "moves" (rows written
// before for the same items would take this list's ids: Move or Cancel; Move sends back the
// answer's `moves_asked`, so that moves the question did not name ask again) or "edits" (rows this
// list wrote were changed by hand since: Write over, Keep the edits or Cancel; the answer goes back
// as `edits` with the answer's `edits_asked`). Cancel sends nothing more.
import { html } from "lit-html";
import { openModal } from "./modal.js";
import { AppState } from "./state.js";
import { answeredBefore, countsOf, questionParts } from "./question-parts.js";

export const REPLACE_TITLE = "Replace Rows";
export const REPLACE_LABEL = "Replace";
export const ADD_LABEL = "Add to them";
export const MOVE_TITLE = "Move Rows";
export const MOVE_LABEL = "Move";
export const EDITS_TITLE = "Rows Changed by Hand";
export const KEEP_EDITS_LABEL = "Keep the edits";
export const WRITE_OVER_LABEL = "Write over";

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

// The lines scroll inside the dialog, its buttons stay in view however many there are.
const questionBody = (answer) => {
  const { summary, lines, prompt } = questionParts(answer);
  return html`${summary ? html`<p class="question-summary">${summary}</p>` : ""}${
    lines.length > 0
      ? html`<ol class="question-list">${lines.map((line) => html`<li>${line}</li>`)}</ol>`
      : ""
  }<p class="question-prompt">${prompt}</p>`;
};

function ask(title, answer, buttons) {
  return openModal({ title, body: questionBody(answer), className: "modal-confirm modal-question", buttons })
    .result;
}

// Replace, Add to them or Cancel: "replace", "add" or null.
async function askRewrite(answer) {
  const choice = await ask(REPLACE_TITLE, answer, [
    { label: "Cancel", value: null, className: "btn", id: "modalReplaceCancel" },
    { label: ADD_LABEL, value: "add", className: "btn btn-primary", id: "modalReplaceAdd" },
    { label: REPLACE_LABEL, value: "replace", className: "btn btn-danger", id: "modalReplaceOk" },
  ]);
  return choice === "add" || choice === "replace" ? choice : null;
}

const askMoves = async (answer) =>
  (await ask(MOVE_TITLE, answer, [
    { label: "Cancel", value: false, className: "btn", id: "modalMoveCancel" },
    { label: MOVE_LABEL, value: true, className: "btn btn-primary", id: "modalMoveOk" },
  ])) === true;

// Write over, Keep the edits or Cancel: "write", "keep" or null.
async function askEdits(answer) {
  const choice = await ask(EDITS_TITLE, answer, [
    { label: "Cancel", value: null, className: "btn", id: "modalEditsCancel" },
    { label: KEEP_EDITS_LABEL, value: "keep", className: "btn btn-primary", id: "modalEditsKeep" },
    { label: WRITE_OVER_LABEL, value: "write", className: "btn btn-danger", id: "modalEditsWrite" },
  ]);
  return choice === "keep" || choice === "write" ? choice : null;
}

// The answer of the run that wrote, or null when the user chose Cancel. `writtenKey` names the
// AppState member that keeps the list's identity, and once the user chose Add to them, what the
// folder held then: the list's later runs add to those rows as a list started with New List does.
export async function generateKeepingRows(command, params, writtenKey, state = AppState) {
  let sent = { ...params, list: listIdentity(writtenKey, state) };
  for (;;) {
    const answer = await command({ params: sent });
    if (!answer?.question) return answer ?? {};
    if (answer.ask === "moves") {
      if (!(await askMoves(answer))) return null;
      // The moves answered: ones of another holder since (another window's run) ask again.
      sent = { ...sent, moves: true, moves_asked: answer.moves_asked };
      continue;
    }
    if (answer.ask === "edits") {
      const edits = await askEdits(answer);
      if (edits === null) return null;
      sent = { ...sent, edits, edits_asked: answer.edits_asked };
      continue;
    }
    const record = state[writtenKey];
    const choice = answeredBefore(answer, record?.added) ? "add" : await askRewrite(answer);
    if (choice === null) return null;
    if (choice === "add") record.added = { ...record.added, ...countsOf(answer) };
    sent = choice === "add" ? { ...sent, append: true } : { ...sent, rewrite: true };
  }
}

// The success text with what the run left out.
export const successText = (success, answer) => (answer?.note ? `${success} ${answer.note}` : success);
