// A generator's refusal as the user acts on it: one line fits the status line; more open a
// floating list beside the page, a line per refused row (its number, name, id and every fault),
// each leading to its row, and a button per free id start the back end found.
import { html, nothing } from "lit-html";
import { openOverlay } from "./modal.js";
import { setStatus } from "./status.js";
import { makeFloatingModal, moveFloatingAside } from "./widgets.js";
import { listPageByKey } from "./list-page.js";
import { fitsStatusLine, readRefusal, refusalSummary, refusedField, rowHeading } from "./refusals.js";

export const REFUSAL_TITLE = "Generate Refused";
const DIALOG_ID = "refusal-dialog";

// `text` is the refusal; `pageKey` the list page that generated; `prefix` goes before a text the
// status line shows alone ("Error: "). Returns the refusal read (readRefusal).
export function showRefusal(text, pageKey, prefix = "") {
  const refusal = readRefusal(text);
  const list = listPageByKey(pageKey);
  if (fitsStatusLine(refusal)) {
    setStatus(prefix + String(text).replace(/\n+/g, " ").trim(), true);
    if (refusal.rows.length === 1) goToFault(list, refusal.rows[0]);
    return refusal;
  }
  const summary = refusalSummary(refusal);
  setStatus(summary, true);
  openRefusalDialog(refusal, list, summary);
  return refusal;
}

// The refused row, on the cell (or the dialog's field) its first fault names.
const goToFault = (list, { row, faults }) => list?.goToRow(row, refusedField(faults[0]), faults[0]);

// A new Generate makes the last refusal's list stale.
export function closeRefusal() {
  document.getElementById(DIALOG_ID)?.remove();
}

function openRefusalDialog(refusal, list, summary) {
  closeRefusal();
  const handle = openOverlay({ className: "modal-overlay", id: DIALOG_ID, outsideCloses: false });
  const startButton = ({ what, value }) => {
    const start = list?.startFor(what);
    return html`<div class="refusal-start"><span>The first free ${what} start is ${value}.</span>${
      start
        ? html`<button type="button" class="btn btn-primary" data-refusal-start=${what} @click=${() => {
            list.useStart(what, value);
            handle.close();
            setStatus(`${start.label} is now ${value}; press Generate All again.`);
          }}>Use ${value} as the ${start.label}</button>`
        : nothing
    }</div>`;
  };
  const rowLine = ({ row, faults }) =>
    html`<li class="refusal-row"><button type="button" class="refusal-row-link" data-refusal-row=${row} title="Go to this row" @click=${() => moveFloatingAside(handle.overlay, goToFault(list, { row, faults }))}>${rowHeading(row, list?.rowInfo(row))}</button>
      <ul class="refusal-faults">${faults.map((fault) => html`<li>${fault}</li>`)}</ul></li>`;
  handle.update(html`<div class="modal modal-refusals">
    <p class="refusal-summary">${summary}.</p>
    ${refusal.starts.map(startButton)}
    <ul class="refusal-list">${refusal.rows.map(rowLine)}${refusal.others.map(
      (line) => html`<li class="refusal-other">${line}</li>`,
    )}</ul>
    <div class="btn-row"><button type="button" class="btn" id="modalRefusalClose" @click=${() => handle.close()}>Close</button></div>
  </div>`);
  makeFloatingModal(handle.overlay, REFUSAL_TITLE);
  handle.overlay.querySelector("button.refusal-row-link, [data-refusal-start], #modalRefusalClose")?.focus();
  return handle;
}
