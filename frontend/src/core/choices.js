// The choice controls of dialogs as lit-html templates: a drop-down of fixed choices and the
// ticked boxes of a list. The dialog that shows them keeps their values (and which drop-down is
// open) and renders again when they change.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";

// options: [{ value, label }]; label: the trigger's text. statKey sets data-stat-key.
export function customSelect({ id, className, statKey, value, label, options, open, onToggle, onPick }) {
  const classes = ["custom-select", className, open ? "open" : ""].filter(Boolean).join(" ");
  const stop = (fn) => (event) => {
    event.stopPropagation();
    fn();
  };
  return html`<div class=${classes} id=${id ?? nothing} data-stat-key=${statKey ?? nothing} data-value=${value}>
    <button type="button" class="custom-select-trigger" @click=${stop(onToggle)}>${label}</button>
    <div class="custom-select-dropdown">${options.map(
      (option) =>
        html`<div class=${option.value === value ? "custom-select-option selected" : "custom-select-option"} data-value=${option.value} @click=${stop(() => onPick(option.value))}>${option.label}</div>`,
    )}</div></div>`;
}

// Which drop-down of a dialog is open: toggle(key) opens it or closes it again, close() after a
// pick; a click elsewhere in the dialog (closeOnClick as its @click) closes the open one.
export function selectState(update) {
  const state = {
    open: null,
    toggle: (key) => {
      state.open = state.open === key ? null : key;
      update();
    },
    close: () => {
      state.open = null;
      update();
    },
    closeOnClick: (event) => {
      if (state.open === null || event.target.closest(".custom-select")) return;
      state.open = null;
      update();
    },
  };
  return state;
}

// One box of a dialog's tick list (jobs, item flags, trade restrictions); `kind` ("job", "flag"
// or "trade") names the data attribute that carries the name.
export function tickItem({ kind, name, ticked, inline = false, hidden = false, onChange }) {
  const named = (wanted) => (kind === wanted ? name : nothing);
  return html`<label class=${inline ? "modal-job-item modal-job-item-inline" : "modal-job-item"} data-job-name=${named("job")} ?hidden=${hidden}><input type="checkbox" class="modal-job-cb" data-job=${named("job")} data-flag=${named("flag")} data-trade=${named("trade")} .checked=${live(ticked)} @change=${(event) => onChange(event.target.checked)}><span>${name}</span></label>`;
}
