// The "Add Weapon" page: one row per BMP picture; types, numbers, jobs and costume are set in
// dialogs, and a status column tells how far each row was worked on.
import { AppState } from "../../core/state.js";
import { html } from "../../core/html.js";
import { columnHeads, listCard } from "../../core/list-card.js";
import { renderApp } from "../../core/render.js";
import { SettingsStore } from "../../core/settings.js";
import { removeRow, startNewList, weaponNameTableFromSprite } from "../../core/rows.js";
import { toAssetUrl } from "../../bridge.js";
import { openDescriptionEditor } from "../../item-editor/index.js";
import {
  askRemove,
  descriptionsObject,
  runGenerate,
  runImport,
  toggleRow,
} from "../../item-editor/list-page.js";
import { askResetWeapon, openWeaponJobsDialog, openWeaponOptionsDialog, weaponName } from "./dialogs.js";
import { resetWeaponRow, weaponStatus } from "./rules.js";
import "./weapon.css";

const PAGE = "costume-weapon";

const COLUMNS = [
  ["Remove", "col-remove"],
  ["Drag", "col-drag"],
  ["Status", "col-status"],
  ["Item", "col-item"],
  ["Display Name", "col-display"],
  ["Weapon Name Table", "col-weapon-name-table"],
  ["Jobs", "col-jobs"],
  ["Options", "col-wopt"],
  ["Reset Value", "col-reset"],
];

const statusSets = () => ({
  jobsVisited: AppState.weaponJobsVisited,
  optionsVisited: AppState.weaponOptionsVisited,
  resetRows: AppState.weaponResetRows,
});

function rowHtml(row, i) {
  const selected = AppState.selectedWeaponRow === i;
  const status = weaponStatus(row.sprite_name, statusSets());
  const table = String(row.weapon_name_table ?? "").trim() || weaponNameTableFromSprite(row.sprite_name);
  return html`<tr data-idx="${i}" data-weapon-idx="${i}" data-weapon-selectable="${i}" data-page="weapon"${selected ? html` class="selected"` : ""}>
    <td class="col-remove"><button type="button" class="btn-remove" title="Remove" data-weapon-remove="${i}">×</button></td>
    <td class="col-drag" data-drag-handle data-weapon-idx="${i}" title="Drag">≡</td>
    <td class="${status.className ? "col-status " + status.className : "col-status"}">${status.text}</td>
    <td class="col-item" data-weapon-desc="${i}">${row.image_path ? html`<img class="item-thumb" src="${toAssetUrl(row.image_path)}" alt="">` : ""}</td>
    <td class="col-display"><input type="text" data-weapon-col="display" data-weapon-row="${i}" value="${row.display_name ?? ""}"></td>
    <td class="col-weapon-name-table"><input type="text" data-weapon-col="weapon_name_table" data-weapon-row="${i}" value="${table}" placeholder="e.g. _Dragon_Slayer_Axe"></td>
    <td class="col-jobs"><button type="button" class="weapon-jobs-btn" title="Select equippable jobs" data-weapon-jobs="${i}">Click here</button></td>
    <td class="col-wopt"><button type="button" class="weapon-opt-btn" title="Edit weapon options" data-weapon-options="${i}">Click here</button></td>
    <td class="col-reset"><button type="button" class="weapon-reset-btn" title="Reset row values" data-weapon-reset="${i}">Reset</button></td>
  </tr>`;
}

function render() {
  const rows = AppState.weaponRows;
  return html`${listCard({
    title: "Weapon List",
    count: rows.length + " weapons",
    tableClass: "item-grid item-grid-weapon",
    head: columnHeads(COLUMNS),
    rows: rows.map(rowHtml),
  })}
    <aside class="card grp-actions">
      ${toggleRow("Remove Confirmation", "toggleWeaponRemoveConfirm", AppState.removeWithoutConfirm, "Toggle remove confirmation")}
      <h3 class="card-title">Actions</h3>
      <button type="button" class="btn" id="btnWeaponNewList">New Weapon List</button>
      <button type="button" class="btn" id="btnWeaponImport">Import Weapons from folder</button>
      <button type="button" class="btn btn-primary" id="btnWeaponGenerate">Generate All</button>
    </aside>`;
}

export function importWeapons() {
  return runImport({
    action: "weapon:import",
    command: "import_weapons",
    noun: "weapon",
    rows: () => AppState.weaponRows,
    append: (added) => {
      AppState.weaponRows.push(...added);
      renderApp();
    },
  });
}

export function generateWeapons() {
  return runGenerate({
    pageKey: "costume-weapon",
    itemIdStart: () => AppState.weaponItemIdStart,
    action: "weapon:generate",
    command: "generate_weapons",
    emptyText: "Add at least one weapon in the list.",
    progressText: "Generating weapons...",
    rows: () => AppState.weaponRows,
    params: () => ({
      item_id_start: AppState.weaponItemIdStart,
      weapon_id_start: AppState.weaponIdStart,
      costume_prefix: SettingsStore.costumePrefix(),
      weapons: AppState.weaponRows,
      descriptions: descriptionsObject(AppState.weaponDescriptions),
      append: AppState.weaponAppend,
    }),
    done: () => {
      AppState.weaponAppend = false;
    },
    success: "Weapon generation success.",
  });
}

function forgetStatus(sprite) {
  for (const set of Object.values(statusSets())) set.delete(sprite);
}

async function removeWeapon(index) {
  const row = AppState.weaponRows[index];
  if (!row) return;
  if (!AppState.removeWithoutConfirm) {
    const ok = await askRemove({
      title: "Remove Weapon",
      name: weaponName(row, "this weapon"),
      cancelId: "modalWeaponRemoveCancel",
      okId: "modalWeaponRemoveOk",
    });
    if (!ok) return;
  }
  const position = AppState.weaponRows.indexOf(row);
  if (position < 0) return;
  forgetStatus(row.sprite_name);
  removeRow(PAGE, position);
}

async function resetWeapon(row) {
  if (!(await askResetWeapon(row))) return;
  resetWeaponRow(row);
  AppState.weaponResetRows.add(row.sprite_name);
  AppState.weaponJobsVisited.delete(row.sprite_name);
  AppState.weaponOptionsVisited.delete(row.sprite_name);
  renderApp();
}

function bind(app) {
  app.querySelector("#toggleWeaponRemoveConfirm")?.addEventListener("change", (event) => {
    AppState.removeWithoutConfirm = event.target.checked;
    renderApp();
  });
  const rowOf = (value) => AppState.weaponRows[Number(value)];
  const each = (selector, handler) => {
    for (const element of app.querySelectorAll(selector))
      element.addEventListener("click", (event) => handler(element, event));
  };
  each("[data-weapon-remove]", (button, event) => {
    event.stopPropagation();
    removeWeapon(Number(button.dataset.weaponRemove));
  });
  each("[data-weapon-desc]", (cell) => {
    const index = Number(cell.dataset.weaponDesc);
    AppState.selectedWeaponRow = index;
    openDescriptionEditor("weapon", index);
    renderApp();
  });
  each("[data-weapon-options]", (button) => {
    const row = rowOf(button.dataset.weaponOptions);
    if (!row) return;
    AppState.weaponOptionsVisited.add(row.sprite_name);
    AppState.weaponResetRows.delete(row.sprite_name);
    openWeaponOptionsDialog(row);
  });
  each("[data-weapon-jobs]", (button) => {
    const row = rowOf(button.dataset.weaponJobs);
    if (!row) return;
    AppState.weaponJobsVisited.add(row.sprite_name);
    AppState.weaponResetRows.delete(row.sprite_name);
    openWeaponJobsDialog(row);
  });
  each("[data-weapon-reset]", (button) => {
    const row = rowOf(button.dataset.weaponReset);
    if (row) resetWeapon(row);
  });
  each("tr[data-weapon-selectable]", (tr, event) => {
    if (
      event.target.closest(
        "[data-weapon-remove], [data-drag-handle], [data-weapon-options], [data-weapon-jobs], [data-weapon-reset], input, [data-weapon-desc], .col-status",
      )
    )
      return;
    AppState.selectedWeaponRow = Number(tr.dataset.weaponIdx);
    renderApp();
  });
  for (const input of app.querySelectorAll("input[data-weapon-col][data-weapon-row]")) {
    input.addEventListener("change", () => {
      const row = rowOf(input.dataset.weaponRow);
      if (!row) return;
      const field = input.dataset.weaponCol === "display" ? "display_name" : "weapon_name_table";
      row[field] = input.value.trim();
    });
  }
  app.querySelector("#btnWeaponNewList")?.addEventListener("click", () => startNewList(PAGE, importWeapons));
  app.querySelector("#btnWeaponImport")?.addEventListener("click", importWeapons);
  app.querySelector("#btnWeaponGenerate")?.addEventListener("click", generateWeapons);
}

export default {
  key: PAGE,
  label: "Add Weapon",
  layoutClass: "page-weapon",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    weaponRows: [],
    weaponDescriptions: new Map(),
    weaponJobsVisited: new Set(),
    weaponOptionsVisited: new Set(),
    weaponResetRows: new Set(),
    weaponItemIdStart: 13000,
    weaponIdStart: 103,
    weaponAppend: false,
    selectedWeaponRow: null,
  }),
  render,
  bind,
};
