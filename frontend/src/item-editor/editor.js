// The floating description editor of the four item pages: description, script and combo boxes
// beside a live item-info preview. One component, configured per item kind.
import { AppState } from "../core/state.js";
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { createRef, ref } from "lit-html/directives/ref.js";
import { renderApp } from "../core/render.js";
import { SettingsStore } from "../core/settings.js";
import { makeFloatingModal, openOverlay, showToast } from "../core/widgets.js";
import { toAssetUrl } from "../bridge.js";
import { colourPickerHtml, insertColourCode, textUndo } from "./colour-picker.js";
import { comboCount, completeComboText } from "./combos.js";
import { EDITOR_CONFIG, kindState } from "./kinds.js";
import { bonusLinesHtml, itemInfoPreviewHtml } from "./preview.js";
import { translateScriptPreview } from "./translate.js";
import { garmentSpritePanel } from "../pages/garment/sprite-panel.js";

export const REMOVED_ROW_NOTICE = "That item was removed from the list; its description was not saved.";

const itemName = (row) => row.display_name || row.sprite_name || "—";

function headerHtml(kind, row, index) {
  const itemId = kindState(kind).itemIdStart() + index;
  const picture = html`<div class="modal-item-img-wrap">${
    row.image_path
      ? html`<img src="${toAssetUrl(row.image_path)}" alt="">`
      : html`<span class="modal-item-no-img">No image</span>`
  }</div>`;
  const idLine = (text) => html`<div class="modal-item-id">${text}</div>`;
  if (kind === "garment") {
    return html`<div class="modal-item-header"><div class="modal-item-ids">${idLine("Item ID: " + itemId)}${idLine(
      "Spriterobe ID: " + (AppState.spriterobeIdStart + index),
    )}</div></div>`;
  }
  if (kind === "weapon") {
    return html`<div class="modal-item-header">${picture}<div class="modal-item-ids">${idLine("Item ID: " + itemId)}${idLine(
      "View ID: " + (AppState.weaponIdStart + index),
    )}</div></div>`;
  }
  return html`<div class="modal-item-header">${picture}<div class="modal-item-ids"><div class="modal-item-name">${itemName(row)}</div>${idLine(
    "Item ID: " + itemId,
  )}</div></div>`;
}

const toggleHtml = (
  label,
  id,
  on,
  onChange,
) => html`<label class="toggle-row"><span class="toggle-label">${label}</span>
  <input type="checkbox" class="toggle-input" id=${id} .checked=${live(on)} @change=${(event) => onChange(event.target.checked)}><span class="toggle-slider"></span></label>`;

function comboStatusHtml(id) {
  const count = comboCount();
  return AppState.itemCombos.length > 0
    ? html`<span class="combos-db-status combos-db-loaded" id="${id}">${"✓ DB loaded (" + count + " combos)"}</span>`
    : html`<span class="combos-db-status combos-db-missing" id="${id}">⚠ DB not loaded — go to Settings</span>`;
}

// The form of the editor over its values; `on` holds its handlers.
function formHtml(config, values, on) {
  const box = (id, key, extra = {}) =>
    html`<textarea id=${id} class=${extra.className ?? "modal-textarea"} rows="4" placeholder=${extra.placeholder ?? nothing} .value=${live(values[key])} @input=${(
      event,
    ) =>
      on.edit(key, event.target.value)} @keydown=${extra.keydown ?? nothing} @blur=${extra.blur ?? nothing} ${
      extra.ref ? ref(extra.ref) : nothing
    }></textarea>`;
  const scriptBox = html`<label class="modal-label" for="${config.script}">Script</label>
    ${box(config.script, "script", { placeholder: config.scriptPlaceholder })}`;
  return html`<div class="modal-col-form">
    ${config.toggle ? toggleHtml(config.toggle.label, config.toggle.id, values.costume, on.costume) : nothing}
    <label class="modal-label" for="${config.desc}">${config.descLabel}</label>
    ${colourPickerHtml(on.colour)}
    ${box(config.desc, "description", { ref: on.descRef, keydown: on.undo })}
    ${
      config.hasScript
        ? html`${toggleHtml("Has Script", config.hasScript.id, values.hasScript, on.hasScript)}
        <div id=${config.hasScript.wrap} ?hidden=${!values.hasScript}>${scriptBox}</div>`
        : scriptBox
    }
    <label class="modal-label modal-combos-label" for="${config.combos}">Item Combos
      <span class="modal-combos-hint">(ItemA,ItemB — one per line)</span>${comboStatusHtml(config.comboStatus)}</label>
    ${box(config.combos, "combos", { className: "modal-textarea modal-combos", placeholder: config.combosHint, blur: on.completeCombos })}
    <div class="btn-row">
      <button type="button" class="btn" id="${config.cancel}" @click=${on.cancel}>Cancel</button>
      <button type="button" class="btn btn-primary" id="${config.ok}" @click=${on.save}>OK</button>
    </div>
  </div>`;
}

function previewColumnHtml(config, caption, preview, bonus) {
  return html`<div id="${config.bonus}" class=${bonus.shown ? "script-bonus-preview script-bonus-shown" : "script-bonus-preview"}>${bonus.lines}</div>
  <div class="modal-col-preview-label">${caption}</div>
  <div id="${config.card}" class="iteminfo-preview-inline">${preview}</div>`;
}

// Opens the editor of the row at `index`. The editor holds the row object itself: whatever
// happens to the list meanwhile, it saves to that row's place at save time, or not at all when
// the row is gone.
export function openDescriptionEditor(kind, index) {
  const config = EDITOR_CONFIG[kind];
  const state = kindState(kind);
  const row = state.rows()[index];
  if (!config || !row) return;
  const record = state.descriptions().get(state.itemIdStart() + index);
  const defaultText = SettingsStore.defaultDescriptionText();
  const storedScript = record?.script ?? "";
  const values = {
    description: record?.description ? record.description : defaultText,
    script: storedScript,
    combos: record?.combos ?? "",
    hasScript: storedScript.trim() !== "",
    costume: config.toggle ? row[config.toggle.field] === true : false,
  };
  const undo = textUndo(values.description);
  const descRef = createRef();

  // Escape is the editor's Cancel, whatever Cancel does.
  const handle = openOverlay({ className: "modal-overlay", onEscape: () => close() });
  const sprite = kind === "garment" ? garmentSpritePanel(row, () => draw()) : null;
  const close = () => {
    sprite?.stop();
    handle.close();
  };

  // A script that reads as bonuses replaces the default text left in the box.
  const dropDefaultText = () => {
    if (
      translateScriptPreview(values.script).length > 0 &&
      values.description.trim() === SettingsStore.defaultDescriptionText()
    )
      values.description = "";
  };

  const save = () => {
    values.combos = completeComboText(values.combos).text;
    const description = values.description.trim();
    const script = values.script.trim();
    const combos = values.combos.trim();
    close();
    const position = state.rows().indexOf(row);
    if (position < 0) {
      showToast(REMOVED_ROW_NOTICE);
      return;
    }
    if (kind === "weapon") {
      row.costume_weapon = values.costume;
      if (values.costume) row.weapon_location = "Shadow_Weapon";
      else if (row.weapon_location === "Shadow_Weapon") row.weapon_location = "Right_Hand";
    } else if (kind === "garment") {
      row.costume_garment = values.costume;
    }
    state.descriptions().set(state.itemIdStart() + position, {
      description: description === SettingsStore.defaultDescriptionText() ? "" : description,
      script: config.hasScript && !values.hasScript ? "" : script,
      combos,
    });
    if (config.rerender) renderApp();
  };

  const on = {
    descRef,
    edit: (key, text) => {
      values[key] = text;
      if (key === "description") undo.record(text);
      dropDefaultText();
      draw();
    },
    costume: (checked) => {
      values.costume = checked;
      draw();
    },
    hasScript: (checked) => {
      values.hasScript = checked;
      draw();
    },
    colour: (hex) => {
      if (descRef.value) insertColourCode(descRef.value, hex);
    },
    // Ctrl+Z steps back through the box's own history.
    undo: (event) => {
      if (!event.ctrlKey || event.key !== "z") return;
      event.preventDefault();
      const previous = undo.back();
      if (previous === null) return;
      values.description = previous;
      draw();
    },
    completeCombos: () => {
      const { text, changed } = completeComboText(values.combos);
      if (!changed) return;
      values.combos = text;
      draw();
    },
    // Cancel keeps the stored record: a script is only what the user typed and saved.
    cancel: () => close(),
    save,
  };

  const view = () => {
    const overrides = {
      desc: values.description.trim() || SettingsStore.defaultDescriptionText(),
      scriptOverride: values.script,
      combosOverride: values.combos,
    };
    if (config.toggle) overrides.costume = values.costume;
    const preview = itemInfoPreviewHtml(kind, state.rows().indexOf(row), overrides);
    const bonus = bonusLinesHtml(values.script);
    return kind === "garment"
      ? html`<div class="modal garment-desc-modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(config, values, on)}
          <div class="modal-col-spr-stack">${sprite.view()}${previewColumnHtml(config, "Item Preview", preview, bonus)}</div>
        </div></div>`
      : html`<div class="modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(config, values, on)}
          <div class="modal-col-preview">${previewColumnHtml(config, "Preview", preview, bonus)}</div>
        </div></div>`;
  };
  const draw = () => {
    handle.update(view());
    sprite?.play(handle.overlay);
  };
  dropDefaultText();
  draw();
  makeFloatingModal(handle.overlay, config.title);
}
