// The etc page's Item Flags and Trade Restrictions dialogs.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { tickItem } from "../../core/choices.js";
import { openOverlay, startingOn } from "../../core/modal.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { etcItemFlags, flagFault, joinTicked, splitNames, tradeRestrictions } from "./cells.js";

const itemName = (row) => row.display_name || row.sprite_name || "—";

// A tick-list dialog over the Set `has`; `body(list, update)` is its own part, `list(names)` the boxes;
// Clear unticks all, OK writes `save` of the ticked names of `shown()` (in its order) to row[field].
// The focus starts on the box of the name `start` (a refused one), when it is listed.
function openTickDialog({ row, field, id, kind, title, hint, shown, has, body, save, start }) {
  const handle = openOverlay({
    className: "modal-overlay",
    trapFocus: true,
    firstFocus: startingOn(start === null ? null : `input[data-${kind}="${CSS.escape(start)}"]`),
  });
  const list = (names, inline = false) =>
    names.map((name) =>
      tickItem({
        kind,
        name,
        inline,
        ticked: has.has(name),
        onChange: (on) => {
          if (on) has.add(name);
          else has.delete(name);
          update();
        },
      }),
    );
  const done = () => {
    row[field] = save(shown().filter((name) => has.has(name)));
    handle.close();
    renderApp();
  };
  const update = () =>
    handle.update(html`<div class="modal modal-weapon-jobs">
    <h3>${title}</h3>
    <div class="modal-subtitle">${itemName(row)}</div>
    <p class="modal-jobs-hint">${hint}</p>
    ${body(list, update)}
    <div class="modal-weapon-actions modal-etcf-actions">
      <button type="button" id=${`${id}Clear`} class="btn btn-danger" @click=${() => {
        has.clear();
        update();
      }}>Clear</button>
      <button type="button" id=${`${id}Cancel`} class="btn" @click=${() => handle.close()}>Cancel</button>
      <button type="button" id=${`${id}Ok`} class="btn btn-primary" @click=${done}>OK</button>
    </div></div>`);
  update();
}

// Custom names, the most recently added first.
const customNewestFirst = () => [...AppState.customEtcFlags].reverse();

// `start`: the name of a refused flag to start on.
export function openEtcFlagsDialog(row, start = null) {
  const rowFlags = splitNames(row.flags);
  for (const flag of rowFlags) if (!etcItemFlags.includes(flag)) AppState.customEtcFlags.add(flag);
  let typed = "";
  let refused = null;
  const has = new Set(rowFlags);
  // A name Generate would refuse is refused here, with the reason; one already offered is ticked
  // rather than offered twice.
  const add = (update) => {
    const name = typed.trim();
    if (!name) return;
    refused = flagFault(name);
    if (refused === null) {
      if (!etcItemFlags.includes(name)) AppState.customEtcFlags.add(name);
      has.add(name);
      typed = "";
    }
    update();
  };
  // A custom name the row held that Generate refuses stays listed, marked with its reason.
  const marked = (name) => (has.has(name) ? flagFault(name) : null);
  openTickDialog({
    row,
    field: "flags",
    id: "modalEtcFlags",
    kind: "flag",
    title: "Item Flags",
    hint: "Select flags for this item. Multiple selection allowed.",
    has,
    shown: () => [...etcItemFlags, ...customNewestFirst()],
    save: joinTicked,
    start,
    body: (list, update) => html`
    <div id="modalEtcFlagsList" class="modal-jobs-list submenu-scroll">${list(etcItemFlags)}</div>
    <div class="modal-etc-custom-flags-wrap"><label class="modal-label">Custom Flags</label>
      <div id="modalEtcFlagsCustomList" class="modal-etc-custom-flags-row">${list(customNewestFirst(), true)}</div>
      ${customNewestFirst()
        .map(marked)
        .filter(Boolean)
        .map((fault) => html`<p class="cell-fault-note">${fault}</p>`)}</div>
    <div class="modal-jobs-custom"><label class="modal-label" for="modalEtcFlagsCustom">Custom Value</label>
      <div class="modal-etc-custom-row"><input type="text" id="modalEtcFlagsCustom" class=${refused ? "modal-etc-custom-input cell-warning" : "modal-etc-custom-input"} placeholder="Add custom flag..." .value=${live(typed)} @input=${(
        event,
      ) => {
        typed = event.target.value;
        if (refused !== null) {
          refused = null;
          update();
        }
      }} @keydown=${(event) => {
        if (event.key !== "Enter") return;
        event.preventDefault();
        add(update);
      }}>
        <button type="button" id="modalEtcFlagsAdd" class="btn btn-success" @click=${() => add(update)}>Add</button></div>
      ${refused ? html`<p class="cell-fault-note" id="modalEtcFlagsFault" role="alert">${refused}</p>` : nothing}</div>`,
  });
}

export function openEtcTradeDialog(row, start = null) {
  openTickDialog({
    start,
    row,
    field: "trade",
    id: "modalEtcTrade",
    kind: "trade",
    title: "Trade Restrictions",
    hint: "Select restrictions. These map to item_db.yml Trade and itemmoveinfov5.txt.",
    has: new Set(splitNames(row.trade)),
    shown: () => tradeRestrictions,
    save: (names) => names.join(","),
    body: (list) =>
      html`<div id="modalEtcTradeList" class="modal-jobs-list submenu-scroll">${list(tradeRestrictions)}</div>`,
  });
}
