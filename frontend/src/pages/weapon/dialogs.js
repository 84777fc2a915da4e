// The weapon page's Weapon Options, Equippable Jobs and Reset Values dialogs.
import { html } from "../../core/html.js";
import { renderApp } from "../../core/render.js";
import { createCustomSelect, openModal, openOverlay, setCustomSelectValue } from "../../core/widgets.js";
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
} from "./tables.js";

export const weaponName = (row, none = "—") => row.display_name || row.sprite_name || none;

function openBox(markup) {
  return openOverlay({ className: "modal-overlay", content: markup });
}

const typeLabel = (value) => weaponTypeLabels[value] ?? value;
const subtypeLabel = (value) => weaponSubtypeLabels[value] ?? value;
const locationLabel = (value) => String(value).replace(/_/g, " ");
const refineLabel = (value) => (value === "1" ? "Yes" : "No");

function selectHtml(id, values, current, label) {
  return html`<div class="custom-select" id="${id}" data-value="${current}">
    <button type="button" class="custom-select-trigger">${label(current)}</button>
    <div class="custom-select-dropdown">${values.map(
      (value) =>
        html`<div class="${value === current ? "custom-select-option selected" : "custom-select-option"}" data-value="${value}">${label(value)}</div>`,
    )}</div></div>`;
}

const toggleRow = (label, id, on) =>
  html`<label class="toggle-row"><span class="toggle-label">${label}</span><input type="checkbox" class="toggle-input" id="${id}"${on ? html` checked` : ""}><span class="toggle-slider"></span></label>`;

const field = (label, control) =>
  html`<div class="modal-field"><label class="modal-label">${label}</label>${control}</div>`;
const textField = (label, id, value) =>
  html`<div class="modal-field"><label class="modal-label" for="${id}">${label}</label><input type="text" class="modal-input" id="${id}" value="${value ?? ""}"></div>`;

export function openWeaponOptionsDialog(row) {
  const costume = row.costume_weapon === true;
  const location = costume ? "Shadow_Weapon" : row.weapon_location;
  const refine = row.refineable === "1" ? "1" : "0";
  const { overlay, close } = openBox(html`<div class="modal modal-weapon-options">
    <h3>Weapon Options</h3>
    <div class="modal-subtitle">${weaponName(row)}</div>
    ${field("Weapon Type", selectHtml("modalWeaponOptType", weaponTypes, row.weapon_type, typeLabel))}
    ${field("Subtype", selectHtml("modalWeaponOptSubtype", weaponSubtypes, row.weapon_subtype, subtypeLabel))}
    ${field("Location", selectHtml("modalWeaponOptLocation", weaponLocations, location, locationLabel))}
    ${field("Level", selectHtml("modalWeaponOptLevel", weaponLevels, row.weapon_level, String))}
    ${field("Refineable", selectHtml("modalWeaponOptRefine", ["0", "1"], refine, refineLabel))}
    ${toggleRow("Costume Weapon", "modalWeaponOptCostume", costume)}
    <div class="modal-field-row">
      ${textField("Slots", "modalWeaponOptSlot", row.slot)}${textField("Attack", "modalWeaponOptAttack", row.attack)}
      ${textField("Range", "modalWeaponOptRange", row.range)}${textField("Weight", "modalWeaponOptWeight", row.weight)}
    </div>
    <div class="modal-weapon-actions">
      <button type="button" class="btn" id="modalWeaponOptCancel">Cancel</button>
      <button type="button" class="btn btn-primary" id="modalWeaponOptOk">OK</button>
    </div></div>`);
  const find = (id) => overlay.querySelector("#" + id);
  for (const select of overlay.querySelectorAll(".custom-select")) createCustomSelect(select);
  const type = find("modalWeaponOptType");
  const subtype = find("modalWeaponOptSubtype");
  const locationSelect = find("modalWeaponOptLocation");
  // Set without firing the change event, so the two never chase each other.
  type.addEventListener("custom-select-change", () => {
    const linked = subtypeForWeaponType[type.dataset.value];
    if (linked && weaponSubtypes.includes(linked))
      setCustomSelectValue(subtype, linked, subtypeLabel(linked));
  });
  subtype.addEventListener("custom-select-change", () => {
    const linked = weaponTypeForSubtype[subtype.dataset.value];
    if (linked && weaponTypes.includes(linked)) setCustomSelectValue(type, linked, typeLabel(linked));
  });
  find("modalWeaponOptCostume").addEventListener("change", (event) => {
    const value = event.target.checked ? "Shadow_Weapon" : "Right_Hand";
    setCustomSelectValue(locationSelect, value, locationLabel(value));
  });
  overlay.querySelector(".modal").addEventListener("click", (event) => {
    if (event.target.closest(".custom-select")) return;
    for (const open of overlay.querySelectorAll(".custom-select.open")) open.classList.remove("open");
  });
  find("modalWeaponOptCancel").addEventListener("click", close);
  find("modalWeaponOptOk").addEventListener("click", () => {
    Object.assign(
      row,
      optionsFromDialog({
        type: type.dataset.value,
        subtype: subtype.dataset.value,
        location: locationSelect.dataset.value,
        level: find("modalWeaponOptLevel").dataset.value,
        refine: find("modalWeaponOptRefine").dataset.value,
        costume: find("modalWeaponOptCostume").checked,
        slot: find("modalWeaponOptSlot").value,
        attack: find("modalWeaponOptAttack").value,
        range: find("modalWeaponOptRange").value,
        weight: find("modalWeaponOptWeight").value,
      }),
    );
    close();
    renderApp();
  });
}

export function openWeaponJobsDialog(row) {
  const ticked = initialJobs(row.jobs);
  const { overlay, close } = openBox(html`<div class="modal modal-weapon-jobs">
    <h3>Equippable Jobs</h3>
    <div class="modal-subtitle">${weaponName(row)}</div>
    <p class="modal-jobs-hint">Select jobs that can equip this weapon. Multiple selection allowed.</p>
    <input type="text" id="modalWeaponJobsSearch" class="modal-input modal-jobs-search" placeholder="Search jobs...">
    <div class="modal-jobs-list submenu-scroll">${weaponJobs.map(
      (job) =>
        html`<label class="modal-job-item" data-job-name="${job}"><input type="checkbox" class="modal-job-cb" data-job="${job}"${
          ticked.has(job) ? html` checked` : ""
        }><span>${job}</span></label>`,
    )}</div>
    <div class="modal-weapon-actions">
      <button type="button" class="btn" id="modalWeaponJobsCancel">Cancel</button>
      <button type="button" class="btn btn-primary" id="modalWeaponJobsOk">OK</button>
    </div></div>`);
  const boxes = [...overlay.querySelectorAll("input.modal-job-cb")];
  overlay.querySelector("#modalWeaponJobsSearch").addEventListener("input", (event) => {
    const wanted = event.target.value.trim().toLowerCase();
    for (const item of overlay.querySelectorAll(".modal-job-item")) {
      item.hidden = wanted !== "" && !item.dataset.jobName.toLowerCase().includes(wanted);
    }
  });
  for (const box of boxes) {
    box.addEventListener("change", () => {
      if (!box.checked) return;
      for (const other of boxes) {
        if (box.dataset.job === "All" ? other !== box : other.dataset.job === "All") other.checked = false;
      }
    });
  }
  overlay.querySelector("#modalWeaponJobsCancel").addEventListener("click", close);
  overlay.querySelector("#modalWeaponJobsOk").addEventListener("click", () => {
    row.jobs = jobsText(boxes.filter((box) => box.checked).map((box) => box.dataset.job));
    close();
    renderApp();
  });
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
