// "MONSTER INFO": the sprite panel and every stat of one row, edited in the row as typed.
import { html, trusted } from "../../core/html.js";
import { AppState } from "../../core/state.js";
import { createCustomSelect } from "../../core/widgets.js";
import { MOB_FIELDS } from "./fields.js";
import { openSpriteInfo, spritePanel } from "./sprite-rows.js";

const LEFT_GROUPS = ["Core", "Combat", "Attributes"];
const RIGHT_GROUPS = ["Motion & Speed", "Properties"];

function numberField(field, row) {
  return html`<label class="mob-stat-field"><span class="mob-stat-label">${field.label}</span><input type="number" class="mob-stat-input" data-stat-key="${field.key}" value="${row[field.key] ?? ""}" placeholder="${field.hint}"${field.min === null ? "" : html` min="${field.min}"`}></label>`;
}

function choiceField(field, row) {
  const value = row[field.key] ?? field.options[0];
  return html`<div class="mob-stat-field"><span class="mob-stat-label">${field.label}</span>
    <div class="custom-select mob-stat-custom-select" data-stat-key="${field.key}" data-value="${value}">
      <button type="button" class="custom-select-trigger">${value}</button>
      <div class="custom-select-dropdown">${field.options.map(
        (option) =>
          html`<div class="custom-select-option${option === value ? trusted(" selected") : ""}" data-value="${option}">${option}</div>`,
      )}</div>
    </div></div>`;
}

function section(title, fields, row) {
  return html`<div class="mob-info-section"><div class="mob-info-section-title">${title}</div><div class="mob-info-grid">${fields.map(
    (f) => (f.options ? choiceField(f, row) : numberField(f, row)),
  )}</div></div>`;
}

function groupSections(groups, row) {
  return groups.map((group) =>
    section(
      group,
      MOB_FIELDS.filter((f) => f.group === group),
      row,
    ),
  );
}

function dialogMarkup(row) {
  return html`<div class="mob-info-dialog">
    <div class="mob-info-header"><span class="mob-info-title">MONSTER INFO</span><button id="mob-info-close" class="info-close" type="button" title="Close">×</button></div>
    <div class="mob-info-body">
      ${spritePanel("mob", row)}
      <div class="mob-info-stats-area">
        <div class="mob-info-col">
          <div class="mob-info-section"><div class="mob-info-section-title">Identity</div>
            <label class="mob-stat-field mob-stat-field-wide"><span class="mob-stat-label">Mob Name</span><input type="text" class="mob-stat-input" data-stat-key="mob_name" value="${row.mob_name ?? ""}" placeholder="e.g. Custom Mob"></label>
            <label class="mob-stat-field mob-stat-field-wide"><span class="mob-stat-label">Sprite Name</span><input type="text" id="mob-modal-sprite-name" class="mob-stat-readonly" value="${row.sprite_name ?? ""}" readonly></label>
          </div>
          ${groupSections(LEFT_GROUPS, row)}
        </div>
        <div class="mob-info-col">${groupSections(RIGHT_GROUPS, row)}</div>
      </div>
    </div>
  </div>`;
}

// The table's Mob Name input of the row follows the dialog.
function syncMobRowInputs(position, row) {
  const input = document.querySelector(`tr[data-mob-idx="${position}"] input[data-mob-col="mob_name"]`);
  if (input) input.value = row.mob_name ?? "";
}

export function openMonsterInfo(position) {
  const row = AppState.mobRows[position];
  if (!row) return;
  const dialog = openSpriteInfo("mob", row, dialogMarkup(row));
  for (const input of dialog.querySelectorAll(".mob-stat-input[data-stat-key]")) {
    input.addEventListener("input", () => {
      const key = input.dataset.statKey;
      if (!Object.hasOwn(row, key)) return;
      row[key] = input.value;
      syncMobRowInputs(position, row);
    });
  }
  for (const select of dialog.querySelectorAll(".mob-stat-custom-select")) {
    createCustomSelect(select);
    select.addEventListener("custom-select-change", () => {
      const key = select.dataset.statKey;
      if (Object.hasOwn(row, key)) row[key] = select.dataset.value;
      syncMobRowInputs(position, row);
    });
  }
  // A click inside the dialog but outside every drop-down closes the open one.
  dialog.addEventListener("click", (event) => {
    if (event.target.closest(".custom-select")) return;
    for (const open of dialog.querySelectorAll(".custom-select.open")) open.classList.remove("open");
  });
}
