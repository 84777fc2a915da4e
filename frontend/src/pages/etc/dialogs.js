// The etc page's Item Flags and Trade Restrictions dialogs.
import { AppState } from "../../core/state.js";
import { html, markupText } from "../../core/html.js";
import { renderApp } from "../../core/render.js";
import { openOverlay } from "../../core/modal.js";
import { etcItemFlags, joinTicked, splitNames, tradeRestrictions } from "./cells.js";

const itemName = (row) => row.display_name || row.sprite_name || "—";

function openBox(markup) {
  return openOverlay({ className: "modal-overlay", content: markup });
}

const checkItem = (attr, name, ticked, inline = false) =>
  html`<label class="${inline ? "modal-job-item modal-job-item-inline" : "modal-job-item"}"><input type="checkbox" class="modal-job-cb" ${trustedAttr(attr)}="${name}"${
    ticked ? html` checked` : ""
  }><span>${name}</span></label>`;

// Only the two fixed attribute names pass here.
const trustedAttr = (attr) => (attr === "data-flag" ? html`data-flag` : html`data-trade`);

// Custom names, the most recently added first.
const customNewestFirst = () => [...AppState.customEtcFlags].reverse();

export function openEtcFlagsDialog(row) {
  const rowFlags = splitNames(row.flags);
  for (const flag of rowFlags) if (!etcItemFlags.includes(flag)) AppState.customEtcFlags.add(flag);
  const has = new Set(rowFlags);
  const { overlay, close } = openBox(html`<div class="modal modal-weapon-jobs">
    <h3>Item Flags</h3>
    <div class="modal-subtitle">${itemName(row)}</div>
    <p class="modal-jobs-hint">Select flags for this item. Multiple selection allowed.</p>
    <div id="modalEtcFlagsList" class="modal-jobs-list submenu-scroll">${etcItemFlags.map((flag) => checkItem("data-flag", flag, has.has(flag)))}</div>
    <div class="modal-etc-custom-flags-wrap"><label class="modal-label">Custom Flags</label>
      <div id="modalEtcFlagsCustomList" class="modal-etc-custom-flags-row">${customNewestFirst().map((flag) => checkItem("data-flag", flag, has.has(flag), true))}</div></div>
    <div class="modal-jobs-custom"><label class="modal-label" for="modalEtcFlagsCustom">Custom Value</label>
      <div class="modal-etc-custom-row"><input type="text" id="modalEtcFlagsCustom" class="modal-etc-custom-input" placeholder="Add custom flag...">
        <button type="button" id="modalEtcFlagsAdd" class="btn btn-success">Add</button></div></div>
    <div class="modal-weapon-actions modal-etcf-actions">
      <button type="button" id="modalEtcFlagsClear" class="btn btn-danger">Clear</button>
      <button type="button" id="modalEtcFlagsCancel" class="btn">Cancel</button>
      <button type="button" id="modalEtcFlagsOk" class="btn btn-primary">OK</button>
    </div></div>`);
  const input = overlay.querySelector("#modalEtcFlagsCustom");
  const customRow = overlay.querySelector("#modalEtcFlagsCustomList");
  const boxes = () => [...overlay.querySelectorAll("input.modal-job-cb[data-flag]")];
  // A name already offered is ticked rather than offered twice.
  const add = () => {
    const name = input.value.trim();
    if (!name) return;
    AppState.customEtcFlags.add(name);
    const existing = boxes().find((box) => box.dataset.flag === name);
    if (existing) existing.checked = true;
    else customRow.insertAdjacentHTML("beforeend", markupText(checkItem("data-flag", name, true, true)));
    input.value = "";
  };
  overlay.querySelector("#modalEtcFlagsAdd").addEventListener("click", add);
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    add();
  });
  overlay.querySelector("#modalEtcFlagsClear").addEventListener("click", () => {
    for (const box of boxes()) box.checked = false;
  });
  overlay.querySelector("#modalEtcFlagsCancel").addEventListener("click", close);
  overlay.querySelector("#modalEtcFlagsOk").addEventListener("click", () => {
    row.flags = joinTicked(
      boxes()
        .filter((box) => box.checked)
        .map((box) => box.dataset.flag),
    );
    close();
    renderApp();
  });
}

export function openEtcTradeDialog(row) {
  const has = new Set(splitNames(row.trade));
  const { overlay, close } = openBox(html`<div class="modal modal-weapon-jobs">
    <h3>Trade Restrictions</h3>
    <div class="modal-subtitle">${itemName(row)}</div>
    <p class="modal-jobs-hint">Select restrictions. These map to item_db.yml Trade and itemmoveinfov5.txt.</p>
    <div id="modalEtcTradeList" class="modal-jobs-list submenu-scroll">${tradeRestrictions.map((name) => checkItem("data-trade", name, has.has(name)))}</div>
    <div class="modal-weapon-actions modal-etcf-actions">
      <button type="button" id="modalEtcTradeClear" class="btn btn-danger">Clear</button>
      <button type="button" id="modalEtcTradeCancel" class="btn">Cancel</button>
      <button type="button" id="modalEtcTradeOk" class="btn btn-primary">OK</button>
    </div></div>`);
  const boxes = () => [...overlay.querySelectorAll("input.modal-job-cb[data-trade]")];
  overlay.querySelector("#modalEtcTradeClear").addEventListener("click", () => {
    for (const box of boxes()) box.checked = false;
  });
  overlay.querySelector("#modalEtcTradeCancel").addEventListener("click", close);
  overlay.querySelector("#modalEtcTradeOk").addEventListener("click", () => {
    row.trade = boxes()
      .filter((box) => box.checked)
      .map((box) => box.dataset.trade)
      .join(",");
    close();
    renderApp();
  });
}
