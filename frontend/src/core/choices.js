// The choice controls of dialogs as lit-html templates: a drop-down of fixed choices and the
// ticked boxes of a list. The dialog that shows them keeps their values (and which drop-down is
// open, and its active option) and renders again when they change.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";

// options: [{ value, label }]; label: the trigger's text; name: what the control is read as (its
// field's label). `selects` (selectState) keeps which drop-down of the dialog is open under `key`;
// onPick(value) runs for a choice by pointer or keyboard alike. statKey sets data-stat-key.
export function customSelect({ id, className, statKey, name, value, label, options, selects, key, onPick }) {
  const open = selects.open === key;
  const classes = ["custom-select", className, open ? "open" : ""].filter(Boolean).join(" ");
  const values = options.map((option) => option.value);
  const base = id ?? `custom-select-${key}`;
  const optionId = (i) => `${base}-option-${i}`;
  const active = open && options.length > 0 ? Math.min(selects.active, options.length - 1) : -1;
  const pick = (picked) => {
    onPick(picked);
    selects.close();
  };
  const stop = (fn) => (event) => {
    event.stopPropagation();
    fn();
  };
  return html`<div class=${classes} id=${id ?? nothing} data-stat-key=${statKey ?? nothing} data-value=${value}>
    <button type="button" class="custom-select-trigger" role="combobox" aria-haspopup="listbox" aria-label=${name ?? nothing} aria-controls=${`${base}-list`} aria-expanded=${open ? "true" : "false"} aria-activedescendant=${active >= 0 ? optionId(active) : nothing} @click=${stop(() => selects.toggle(key, values.indexOf(value)))} @keydown=${(
      event,
    ) => selects.keyDown(key, event, values.indexOf(value), values, pick)}>${label}</button>
    <div class="custom-select-dropdown" role="listbox" id=${`${base}-list`} aria-label=${name ?? nothing}>${options.map(
      (option, i) =>
        html`<div class=${optionClass(option.value === value, i === active)} id=${optionId(i)} role="option" aria-selected=${option.value === value ? "true" : "false"} data-value=${option.value} @click=${stop(() => pick(option.value))}>${option.label}</div>`,
    )}</div></div>`;
}

const optionClass = (selected, active) =>
  ["custom-select-option", selected ? "selected" : "", active ? "active" : ""].filter(Boolean).join(" ");

// Where the keys move a drop-down's active option, given the last option's index.
const MOVES = {
  ArrowDown: (active, last) => Math.min(last, active + 1),
  ArrowUp: (active) => Math.max(0, active - 1),
  Home: () => 0,
  End: (_, last) => last,
};
const OPENERS = new Set(["Enter", " ", "ArrowDown", "ArrowUp"]);

// What a key does to a drop-down of `count` options, as a native select answers it: closed, Enter,
// Space and the arrows open it on its value (`selected`, -1 for none), Home and End on the first
// and last option; open, the arrows, Home and End move the active option, Enter and Space choose
// it, Escape and Tab close the list keeping the value. Returns { open, active, choose }, or null
// for a key that is not the drop-down's (Escape on a closed one is its dialog's).
export function dropDownKey(key, { open, active, count, selected }) {
  if (count === 0) return null;
  const last = count - 1;
  if (!open) {
    if (key === "Home" || key === "End") return { open: true, active: MOVES[key](0, last), choose: false };
    return OPENERS.has(key) ? { open: true, active: Math.max(selected, 0), choose: false } : null;
  }
  const at = Math.min(last, Math.max(0, active));
  if (MOVES[key]) return { open: true, active: MOVES[key](at, last), choose: false };
  if (key === "Enter" || key === " ") return { open: false, active: at, choose: true };
  if (key === "Escape" || key === "Tab") return { open: false, active: at, choose: false };
  return null;
}

// Which drop-down of a dialog is open and its active option: toggle(key) opens it or closes it
// again, close() after a pick; a click elsewhere in the dialog (closeOnClick as its @click) closes
// the open one; keyDown answers the keys of a drop-down's trigger.
export function selectState(update) {
  const state = {
    open: null,
    active: 0,
    toggle: (key, selected) => {
      state.open = state.open === key ? null : key;
      state.active = Math.max(0, selected);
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
    keyDown: (key, event, selected, values, pick) => {
      const step = dropDownKey(event.key, {
        open: state.open === key,
        active: state.active,
        count: values.length,
        selected,
      });
      if (!step) return;
      // Tab goes on to the next control as it would anyway.
      if (event.key !== "Tab") event.preventDefault();
      event.stopPropagation();
      if (step.choose) {
        pick(values[step.active]);
        return;
      }
      state.open = step.open ? key : null;
      state.active = step.active;
      update();
      const trigger = event.currentTarget;
      if (step.open)
        document
          .getElementById(trigger.getAttribute("aria-activedescendant"))
          ?.scrollIntoView({ block: "nearest" });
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
