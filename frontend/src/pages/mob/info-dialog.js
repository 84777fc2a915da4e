// "MONSTER INFO": the sprite panel and every stat of one row, edited in the row as typed.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { customSelect, selectState } from "../../core/choices.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { MOB_FIELDS } from "./fields.js";
import { openSpriteInfo } from "../../sprite-list/rows.js";

const LEFT_GROUPS = ["Core", "Combat", "Attributes"];
const RIGHT_GROUPS = ["Motion & Speed", "Properties"];

// The table shows the row as the dialog edits it.
function setStat(row, key, value) {
  if (!Object.hasOwn(row, key)) return;
  row[key] = value;
  renderApp();
}

// A field's note under its input (both monster dialogs show it).
export const fieldNote = (field) =>
  field.note ? html`<span class="mob-stat-note">${field.note}</span>` : nothing;

function numberField(field, row) {
  return html`<label class="mob-stat-field"><span class="mob-stat-label">${field.label}</span><input type="number" class="mob-stat-input" data-stat-key=${field.key} .value=${live(String(row[field.key] ?? ""))} placeholder=${field.hint} min=${field.min ?? nothing} @input=${(event) => setStat(row, field.key, event.target.value)}>${fieldNote(field)}</label>`;
}

function choiceField(field, row, selects) {
  const value = row[field.key] ?? field.options[0];
  return html`<div class="mob-stat-field"><span class="mob-stat-label">${field.label}</span>
    ${customSelect({
      className: "mob-stat-custom-select",
      statKey: field.key,
      value,
      label: value,
      options: field.options.map((option) => ({ value: option, label: option })),
      open: selects.open === field.key,
      onToggle: () => selects.toggle(field.key),
      onPick: (picked) => {
        setStat(row, field.key, picked);
        selects.close();
      },
    })}</div>`;
}

function groupSections(groups, row, selects) {
  return groups.map(
    (group) =>
      html`<div class="mob-info-section"><div class="mob-info-section-title">${group}</div><div class="mob-info-grid">${MOB_FIELDS.filter(
        (f) => f.group === group,
      ).map((f) => (f.options ? choiceField(f, row, selects) : numberField(f, row)))}</div></div>`,
  );
}

function dialogView(row, selects, { panel, close }) {
  return html`<div class="mob-info-dialog" @click=${selects.closeOnClick}>
    <div class="mob-info-header"><span class="mob-info-title">MONSTER INFO</span><button id="mob-info-close" class="info-close" type="button" title="Close" @click=${close}>×</button></div>
    <div class="mob-info-body">
      ${panel}
      <div class="mob-info-stats-area">
        <div class="mob-info-col">
          <div class="mob-info-section"><div class="mob-info-section-title">Identity</div>
            <label class="mob-stat-field mob-stat-field-wide"><span class="mob-stat-label">Mob Name</span><input type="text" class="mob-stat-input" data-stat-key="mob_name" .value=${live(row.mob_name ?? "")} placeholder="e.g. Custom Mob" @input=${(event) => setStat(row, "mob_name", event.target.value)}></label>
            <label class="mob-stat-field mob-stat-field-wide"><span class="mob-stat-label">Sprite Name</span><input type="text" id="mob-modal-sprite-name" class="mob-stat-readonly" .value=${live(row.sprite_name ?? "")} readonly></label>
          </div>
          ${groupSections(LEFT_GROUPS, row, selects)}
        </div>
        <div class="mob-info-col">${groupSections(RIGHT_GROUPS, row, selects)}</div>
      </div>
    </div>
  </div>`;
}

// `field`: the stat to start on (a refused value), else the first field.
export function openMonsterInfo(position, field = null) {
  const row = AppState.mobRows[position];
  if (!row) return;
  let update = () => {};
  const selects = selectState(() => update());
  const key = field === null ? null : CSS.escape(field);
  openSpriteInfo(
    "mob",
    row,
    (parts) => {
      update = parts.update;
      return dialogView(row, selects, parts);
    },
    key && `input[data-stat-key="${key}"], [data-stat-key="${key}"] .custom-select-trigger`,
  );
}
