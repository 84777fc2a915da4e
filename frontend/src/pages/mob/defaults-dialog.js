// The "MOB DEFAULTS" dialog: the field texts new monster rows start with. Settings opens it
// by name ("mob-defaults").
import { html, trusted } from "../../core/html.js";
import { registerDialog } from "../../core/dialogs.js";
import { openOverlay } from "../../core/modal.js";
import { MOB_FIELDS, MOB_GROUPS, builtinMobDefaults } from "./fields.js";
import { readMobDefaults, writeMobDefaults } from "./defaults.js";

const OVERLAY_ID = "mob-defaults-modal";

function field(definition, value) {
  const control = definition.options
    ? html`<select class="smd-input smd-select" data-md-key="${definition.key}">${definition.options.map(
        (option, i) =>
          html`<option value="${option}"${option === value || (i === 0 && !definition.options.includes(value)) ? trusted(" selected") : ""}>${option}</option>`,
      )}</select>`
    : html`<input type="number" class="smd-input" data-md-key="${definition.key}" value="${value}">`;
  return html`<label class="smd-field"><span class="smd-label">${definition.label}</span>${control}</label>`;
}

function dialogMarkup(values) {
  return html`<div class="modal modal-settings-compact smd-modal">
    <div class="smd-modal-header"><h3 class="smd-modal-title">MOB DEFAULTS</h3><button id="smdResetBtn" class="btn btn-sm" type="button">Reset to Poring</button></div>
    <div class="smd-grid">${MOB_GROUPS.map(
      (group) =>
        html`<div class="smd-group"><div class="smd-group-title">${group}</div>${MOB_FIELDS.filter(
          (f) => f.group === group,
        ).map((f) => field(f, values[f.key]))}</div>`,
    )}</div>
    <div class="btn-row"><button id="smdCancel" class="btn" type="button">Cancel</button><button id="smdSave" class="btn btn-primary" type="button">Save</button></div>
  </div>`;
}

export function openMobDefaults() {
  document.getElementById(OVERLAY_ID)?.remove();
  const { overlay, close } = openOverlay({
    className: "modal-overlay",
    id: OVERLAY_ID,
    content: dialogMarkup(readMobDefaults()),
  });
  const inputs = () => [...overlay.querySelectorAll("[data-md-key]")];
  overlay.querySelector("#smdResetBtn").addEventListener("click", () => {
    for (const input of inputs()) input.value = builtinMobDefaults[input.dataset.mdKey];
  });
  overlay.querySelector("#smdCancel").addEventListener("click", () => close());
  overlay.querySelector("#smdSave").addEventListener("click", () => {
    writeMobDefaults(Object.fromEntries(inputs().map((input) => [input.dataset.mdKey, input.value])));
    close();
  });
}

registerDialog("mob-defaults", openMobDefaults);
