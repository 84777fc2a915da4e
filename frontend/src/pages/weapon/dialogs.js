// The weapon page's Weapon Options, Equippable Jobs and Reset Values dialogs.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { customSelect, selectState, tickItem } from "../../core/choices.js";
import { toggleRow } from "../../core/list-page.js";
import { renderApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { SLOT } from "../../core/columns.js";
import { wholeNumberFault } from "../../core/cell-faults.js";
import { openModal, openOverlay, startingOn } from "../../core/modal.js";
import { initialJobs, jobsText, optionsFromDialog } from "./rules.js";
import {
  subtypeForWeaponType,
  weaponJobs,
  weaponLevels,
  weaponLocations,
  weaponSubtypeLabels,
  weaponSubtypes,
  weaponTypeForSubtype,
  weaponTypeLabels,
  weaponTypes,
} from "../../item-editor/weapon-tables.js";

export const weaponName = (row, none = "—") => row.display_name || row.sprite_name || none;

// A dialog whose view is a function of its own values: `view(update)` renders again on update().
function openBox(view) {
  const handle = openOverlay({ className: "modal-overlay", trapFocus: true });
  const update = () => handle.update(view(update));
  update();
  return handle;
}

const typeLabel = (value) => weaponTypeLabels[value] ?? value;
const subtypeLabel = (value) => weaponSubtypeLabels[value] ?? value;
const locationLabel = (value) => String(value).replace(/_/g, " ");
const refineLabel = (value) => (value === "1" ? "Yes" : "No");

const field = (label, control) =>
  html`<div class="modal-field"><label class="modal-label">${label}</label>${control}</div>`;

// `field`: the row member to start on (a refused value), else the dialog's first field.
export function openWeaponOptionsDialog(row, field = null) {
  new WeaponOptionsDialog(row, field);
}

// The control of each row member the dialog edits.
const FIELD_CONTROLS = {
  weapon_type: "#modalWeaponOptType .custom-select-trigger",
  weapon_subtype: "#modalWeaponOptSubtype .custom-select-trigger",
  weapon_location: "#modalWeaponOptLocation .custom-select-trigger",
  weapon_level: "#modalWeaponOptLevel .custom-select-trigger",
  refineable: "#modalWeaponOptRefine .custom-select-trigger",
  costume_weapon: "#modalWeaponOptCostume",
  slot: "#modalWeaponOptSlot",
  attack: "#modalWeaponOptAttack",
  range: "#modalWeaponOptRange",
  weight: "#modalWeaponOptWeight",
};
export const WEAPON_OPTION_FIELDS = Object.keys(FIELD_CONTROLS);

// Type and subtype follow each other one step, never chasing on.
const LINKED = {
  type: (values, value) => {
    const subtype = subtypeForWeaponType[value];
    if (subtype && weaponSubtypes.includes(subtype)) values.subtype = subtype;
  },
  subtype: (values, value) => {
    const type = weaponTypeForSubtype[value];
    if (type && weaponTypes.includes(type)) values.type = type;
  },
};

// Generate refuses a weight, and a worn weapon's attack, that is no whole number: the field says
// so as it is typed, as the list's cells do.
const FAULTS = {
  weight: (text) => wholeNumberFault(text),
  attack: (text, values) =>
    values.costume || values.location === "Shadow_Weapon" ? null : wholeNumberFault(text),
};

// The dialog's state is the row's options as edited and which of its lists is open.
class WeaponOptionsDialog {
  constructor(row, field) {
    this.row = row;
    const costume = row.costume_weapon === true;
    this.values = {
      type: row.weapon_type,
      subtype: row.weapon_subtype,
      location: costume ? "Shadow_Weapon" : row.weapon_location,
      level: row.weapon_level,
      refine: row.refineable === "1" ? "1" : "0",
      costume,
      slot: row.slot,
      attack: row.attack,
      range: row.range,
      weight: row.weight,
    };
    this.selects = selectState(() => this.update());
    this.handle = openOverlay({
      className: "modal-overlay",
      trapFocus: true,
      firstFocus: startingOn(FIELD_CONTROLS[field]),
    });
    this.update();
  }

  update() {
    this.handle.update(this.view());
  }

  close() {
    this.handle.close();
  }

  pick(key, value) {
    this.values[key] = value;
    LINKED[key]?.(this.values, value);
    this.selects.close();
  }

  type(key, text) {
    this.values[key] = text;
    if (FAULTS[key]) this.update();
  }

  setCostume(on) {
    this.values.costume = on;
    this.values.location = on ? "Shadow_Weapon" : "Right_Hand";
    this.update();
  }

  ok() {
    const options = optionsFromDialog(this.values);
    // Generate writes at most 4 slots: the row holds what will be written, and says so.
    const slots = SLOT.check(options.slot);
    if (slots.warning) options.slot = slots.value;
    Object.assign(this.row, options);
    this.close();
    renderApp();
    if (slots.warning) setStatus(slots.warning, true);
  }

  select(id, key, choices, label) {
    const value = this.values[key];
    return customSelect({
      id,
      value,
      label: label(value),
      options: choices.map((choice) => ({ value: choice, label: label(choice) })),
      open: this.selects.open === key,
      onToggle: () => this.selects.toggle(key),
      onPick: (picked) => this.pick(key, picked),
    });
  }

  textField(label, id, key) {
    const text = this.values[key];
    const fault = FAULTS[key]?.(text, this.values) ?? null;
    return html`<div class="modal-field"><label class="modal-label" for=${id}>${label}</label><input type="text" class=${fault ? "modal-input cell-warning" : "modal-input"} title=${fault ?? ""} id=${id} .value=${live(text ?? "")} @input=${(
      event,
    ) => this.type(key, event.target.value)}></div>`;
  }

  view() {
    return html`<div class="modal modal-weapon-options" @click=${this.selects.closeOnClick}>
    <h3>Weapon Options</h3>
    <div class="modal-subtitle">${weaponName(this.row)}</div>
    ${field("Weapon Type", this.select("modalWeaponOptType", "type", weaponTypes, typeLabel))}
    ${field("Subtype", this.select("modalWeaponOptSubtype", "subtype", weaponSubtypes, subtypeLabel))}
    ${field("Location", this.select("modalWeaponOptLocation", "location", weaponLocations, locationLabel))}
    ${field("Level", this.select("modalWeaponOptLevel", "level", weaponLevels, String))}
    ${field("Refineable", this.select("modalWeaponOptRefine", "refine", ["0", "1"], refineLabel))}
    ${toggleRow("Costume Weapon", "modalWeaponOptCostume", this.values.costume, undefined, (on) => this.setCostume(on))}
    <div class="modal-field-row">
      ${this.textField("Slots", "modalWeaponOptSlot", "slot")}${this.textField("Attack", "modalWeaponOptAttack", "attack")}
      ${this.textField("Range", "modalWeaponOptRange", "range")}${this.textField("Weight", "modalWeaponOptWeight", "weight")}
    </div>
    <div class="modal-weapon-actions">
      <button type="button" class="btn" id="modalWeaponOptCancel" @click=${() => this.close()}>Cancel</button>
      <button type="button" class="btn btn-primary" id="modalWeaponOptOk" @click=${() => this.ok()}>OK</button>
    </div></div>`;
  }
}

export function openWeaponJobsDialog(row) {
  const ticked = initialJobs(row.jobs);
  let wanted = "";
  // "All" and the single jobs exclude each other.
  const tick = (job, on) => {
    if (!on) ticked.delete(job);
    else if (job === "All") ticked.clear();
    else ticked.delete("All");
    if (on) ticked.add(job);
  };
  const { close } = openBox(
    (update) => html`<div class="modal modal-weapon-jobs">
    <h3>Equippable Jobs</h3>
    <div class="modal-subtitle">${weaponName(row)}</div>
    <p class="modal-jobs-hint">Select jobs that can equip this weapon. Multiple selection allowed.</p>
    <input type="text" id="modalWeaponJobsSearch" class="modal-input modal-jobs-search" placeholder="Search jobs..." @input=${(
      event,
    ) => {
      wanted = event.target.value.trim().toLowerCase();
      update();
    }}>
    <div class="modal-jobs-list submenu-scroll">${weaponJobs.map((job) =>
      tickItem({
        kind: "job",
        name: job,
        ticked: ticked.has(job),
        hidden: wanted !== "" && !job.toLowerCase().includes(wanted),
        onChange: (on) => {
          tick(job, on);
          update();
        },
      }),
    )}</div>
    <div class="modal-weapon-actions">
      <button type="button" class="btn" id="modalWeaponJobsCancel" @click=${() => close()}>Cancel</button>
      <button type="button" class="btn btn-primary" id="modalWeaponJobsOk" @click=${() => {
        row.jobs = jobsText([...ticked]);
        close();
        renderApp();
      }}>OK</button>
    </div></div>`,
  );
}

// Resolves true when the user chose Reset.
export async function askResetWeapon(row) {
  const { result } = openModal({
    title: "Reset Values",
    className: "modal-confirm",
    body: html`<p>Reset all values for "<strong>${weaponName(row, "this weapon")}</strong>" to defaults? Display Name, WeaponNameTable, Jobs, and Options will be cleared.</p>`,
    buttons: [
      { label: "Cancel", value: false, id: "modalWeaponResetCancel" },
      { label: "Reset", value: true, id: "modalWeaponResetOk", className: "btn btn-primary" },
    ],
  });
  return (await result) === true;
}
