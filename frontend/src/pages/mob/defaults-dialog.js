// The "MOB DEFAULTS" dialog: the field texts new monster rows start with. Settings opens it.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { openOverlay } from "../../core/modal.js";
import { MOB_FIELDS, MOB_GROUPS, builtinMobDefaults } from "./fields.js";
import { readMobDefaults, writeMobDefaults } from "./defaults.js";
import { fieldNote } from "./info-dialog.js";

const OVERLAY_ID = "mob-defaults-modal";

// What the field shows: a select holding an unknown value shows (and saves) its first option.
const fieldValue = (definition, value) =>
  definition.options && !definition.options.includes(value) ? definition.options[0] : String(value ?? "");

// A select's value is set as a property too: after the user's own choice the attribute no longer
// moves it (Reset to Poring).
function field(definition, values) {
  const set = (event) => {
    values[definition.key] = event.target.value;
  };
  const value = fieldValue(definition, values[definition.key]);
  const control = definition.options
    ? html`<select class="smd-input smd-select" data-md-key=${definition.key} .value=${live(value)} @change=${set}>${definition.options.map(
        (option) => html`<option value=${option} ?selected=${option === value}>${option}</option>`,
      )}</select>`
    : html`<input type="number" class="smd-input" data-md-key=${definition.key} .value=${live(value)} @input=${set}>`;
  return html`<label class="smd-field"><span class="smd-label">${definition.label}</span>${control}${fieldNote(definition)}</label>`;
}

export function openMobDefaults() {
  const values = { ...readMobDefaults() };
  const handle = openOverlay({ className: "modal-overlay", id: OVERLAY_ID, trapFocus: true });
  const update = () =>
    handle.update(html`<div class="modal modal-settings-compact smd-modal">
    <div class="smd-modal-header"><h3 class="smd-modal-title">MOB DEFAULTS</h3><button id="smdResetBtn" class="btn btn-sm" type="button" @click=${() => {
      Object.assign(values, builtinMobDefaults);
      update();
    }}>Reset to Poring</button></div>
    <div class="smd-grid">${MOB_GROUPS.map(
      (group) =>
        html`<div class="smd-group"><div class="smd-group-title">${group}</div>${MOB_FIELDS.filter(
          (f) => f.group === group,
        ).map((f) => field(f, values))}</div>`,
    )}</div>
    <div class="btn-row"><button id="smdCancel" class="btn" type="button" @click=${() => handle.close()}>Cancel</button><button id="smdSave" class="btn btn-primary" type="button" @click=${() => {
      writeMobDefaults(Object.fromEntries(MOB_FIELDS.map((f) => [f.key, fieldValue(f, values[f.key])])));
      handle.close();
    }}>Save</button></div>
  </div>`);
  update();
}
