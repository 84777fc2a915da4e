// The floating description editor of the four item pages: description, script and combo boxes
// beside a live item-info preview. One component, configured per item kind.
import { AppState } from "../core/state.js";
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { createRef, ref } from "lit-html/directives/ref.js";
import { renderApp } from "../core/render.js";
import { SettingsStore } from "../core/settings.js";
import { makeFloatingModal, showToast } from "../core/widgets.js";
import { openOverlay } from "../core/modal.js";
import { toAssetUrl } from "../bridge.js";
import { colourPickerHtml, insertColourCode, textUndo } from "./colour-picker.js";
import { comboCount, completeComboText } from "./combos.js";
import { EDITOR_CONFIG, kindState } from "./kinds.js";
import { bonusLinesHtml, itemInfoPreviewHtml } from "./preview.js";
import { translateScriptPreview } from "../preview/index.js";
import { garmentSpritePanel } from "./sprite-panel.js";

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

// The form of the editor over its values; `on` is the editor, whose methods handle it.
function formHtml(config, values, on) {
  const box = (id, key, extra = {}) =>
    html`<textarea id=${id} class=${extra.className ?? "modal-textarea"} rows="4" placeholder=${extra.placeholder ?? nothing} .value=${live(values[key])} @input=${(
      event,
    ) =>
      on.edit(
        key,
        event.target.value,
      )} @keydown=${extra.keydown ?? nothing} @blur=${extra.blur ?? nothing} @focus=${extra.focus ?? nothing} @mouseup=${extra.mouseup ?? nothing} ${
      extra.ref ? ref(extra.ref) : nothing
    }></textarea>`;
  const scriptBox = html`<label class="modal-label" for="${config.script}">Script</label>
    ${box(config.script, "script", { placeholder: config.scriptPlaceholder })}`;
  return html`<div class="modal-col-form">
    ${config.toggle ? toggleHtml(config.toggle.label, config.toggle.id, values.costume, (checked) => on.setCostume(checked)) : nothing}
    <label class="modal-label" for="${config.desc}">${config.descLabel}</label>
    ${colourPickerHtml((hex) => on.colour(hex))}
    ${box(config.desc, "description", {
      ref: on.descRef,
      keydown: (event) => on.undo(event),
      focus: (event) => on.selectDefaultText(event.target),
      mouseup: (event) => on.keepDefaultSelected(event),
    })}
    ${
      config.hasScript
        ? html`${toggleHtml("Has Script", config.hasScript.id, values.hasScript, (checked) => on.setHasScript(checked))}
        <div id=${config.hasScript.wrap} ?hidden=${!values.hasScript}>${scriptBox}</div>`
        : scriptBox
    }
    <label class="modal-label modal-combos-label" for="${config.combos}">Item Combos
      <span class="modal-combos-hint">(ItemA,ItemB — one per line)</span>${comboStatusHtml(config.comboStatus)}</label>
    ${box(config.combos, "combos", { className: "modal-textarea modal-combos", placeholder: config.combosHint, blur: () => on.completeCombos() })}
    <div class="btn-row">
      <button type="button" class="btn" id="${config.cancel}" @click=${() => on.cancel()}>Cancel</button>
      <button type="button" class="btn btn-primary" id="${config.ok}" @click=${() => on.save()}>OK</button>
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
  const row = kindState(kind).rows()[index];
  if (!config || !row) return;
  new DescriptionEditor(kind, index, config, row);
}

// The editor's state is its values and the row it edits; the view is drawn from them.
class DescriptionEditor {
  constructor(kind, index, config, row) {
    this.kind = kind;
    this.index = index;
    this.config = config;
    this.state = kindState(kind);
    this.row = row;
    this.values = this.initialValues();
    this.history = textUndo(this.values.description);
    this.descRef = createRef();
    this.selectedDefault = false;
    // Escape is the editor's Cancel, whatever Cancel does.
    // Keyboard work goes on where it was once the editor closes.
    this.opener = document.activeElement;
    this.handle = openOverlay({ className: "modal-overlay", onEscape: () => this.close() });
    this.sprite = kind === "garment" ? garmentSpritePanel(row, () => this.draw()) : null;
    this.dropDefaultText();
    this.draw();
    makeFloatingModal(this.handle.overlay, config.title);
    this.descRef.value?.focus();
  }

  initialValues() {
    const record = this.state.descriptions().get(this.state.itemIdStart() + this.index);
    const storedScript = record?.script ?? "";
    const toggle = this.config.toggle;
    return {
      description: record?.description ? record.description : SettingsStore.defaultDescriptionText(),
      script: storedScript,
      combos: record?.combos ?? "",
      hasScript: storedScript.trim() !== "",
      costume: toggle ? this.row[toggle.field] === true : false,
    };
  }

  close() {
    this.sprite?.stop();
    this.handle.close();
    if (this.opener?.isConnected) this.opener.focus({ preventScroll: true });
  }

  // A script that reads as bonuses replaces the default text left in the box.
  dropDefaultText() {
    const v = this.values;
    if (
      translateScriptPreview(v.script).length > 0 &&
      v.description.trim() === SettingsStore.defaultDescriptionText()
    )
      v.description = "";
  }

  edit(key, text) {
    this.values[key] = text;
    if (key === "description") this.history.record(text);
    this.dropDefaultText();
    this.draw();
  }

  setCostume(checked) {
    this.values.costume = checked;
    this.draw();
  }

  setHasScript(checked) {
    this.values.hasScript = checked;
    this.draw();
  }

  // The default text stands for no description: it is selected as the box takes the focus, so
  // that typing replaces it (a click into the box would otherwise put the caret in it).
  selectDefaultText(box) {
    this.selectedDefault = box.value.trim() === SettingsStore.defaultDescriptionText();
    if (this.selectedDefault) box.select();
  }

  keepDefaultSelected(event) {
    if (this.selectedDefault) event.preventDefault();
    this.selectedDefault = false;
  }

  colour(hex) {
    if (this.descRef.value) insertColourCode(this.descRef.value, hex);
  }

  // Ctrl+Z steps back through the box's own history.
  undo(event) {
    if (!event.ctrlKey || event.key !== "z") return;
    event.preventDefault();
    const previous = this.history.back();
    if (previous === null) return;
    this.values.description = previous;
    this.draw();
  }

  completeCombos() {
    const { text, changed } = completeComboText(this.values.combos);
    if (!changed) return;
    this.values.combos = text;
    this.draw();
  }

  // Cancel keeps the stored record: a script is only what the user typed and saved.
  cancel() {
    this.close();
  }

  save() {
    const { values, row, state } = this;
    values.combos = completeComboText(values.combos).text;
    const description = values.description.trim();
    const script = values.script.trim();
    const combos = values.combos.trim();
    this.close();
    const position = state.rows().indexOf(row);
    if (position < 0) {
      showToast(REMOVED_ROW_NOTICE);
      return;
    }
    this.saveCostume();
    state.descriptions().set(state.itemIdStart() + position, {
      description: description === SettingsStore.defaultDescriptionText() ? "" : description,
      script: this.config.hasScript && !values.hasScript ? "" : script,
      combos,
    });
    if (this.config.rerender) renderApp();
  }

  // A costume weapon is worn in the shadow slot; leaving costume puts it back in the right hand.
  saveCostume() {
    const { values, row } = this;
    if (this.kind === "weapon") {
      row.costume_weapon = values.costume;
      if (values.costume) row.weapon_location = "Shadow_Weapon";
      else if (row.weapon_location === "Shadow_Weapon") row.weapon_location = "Right_Hand";
    } else if (this.kind === "garment") {
      row.costume_garment = values.costume;
    }
  }

  view() {
    const { kind, config, values, row, index } = this;
    const overrides = {
      desc: values.description.trim() || SettingsStore.defaultDescriptionText(),
      scriptOverride: values.script,
      combosOverride: values.combos,
    };
    if (config.toggle) overrides.costume = values.costume;
    const preview = itemInfoPreviewHtml(kind, this.state.rows().indexOf(row), overrides);
    const bonus = bonusLinesHtml(values.script);
    return kind === "garment"
      ? html`<div class="modal garment-desc-modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(config, values, this)}
          <div class="modal-col-spr-stack">${this.sprite.view()}${previewColumnHtml(config, "Item Preview", preview, bonus)}</div>
        </div></div>`
      : html`<div class="modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(config, values, this)}
          <div class="modal-col-preview">${previewColumnHtml(config, "Preview", preview, bonus)}</div>
        </div></div>`;
  }

  draw() {
    this.handle.update(this.view());
    this.sprite?.play(this.handle.overlay);
  }
}
