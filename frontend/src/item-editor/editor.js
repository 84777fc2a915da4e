// The floating description editor of the four item pages: description, script and combo boxes
// beside a live item-info preview. One component, configured per item kind.
import { AppState } from "../core/state.js";
import { html } from "../core/html.js";
import { renderApp } from "../core/render.js";
import { SettingsStore } from "../core/settings.js";
import { makeFloatingModal, openOverlay, showToast } from "../core/widgets.js";
import { toAssetUrl } from "../bridge.js";
import { bindColourPicker, colourPickerHtml, textareaUndo } from "./colour-picker.js";
import { comboCount, completeComboLines } from "./combos.js";
import { kindState } from "./kinds.js";
import { itemInfoPreviewHtml, renderBonusLines, showColouredHtml } from "./preview.js";
import { translateScriptPreview } from "./translate.js";
import { bindGarmentSpritePanel, garmentSpritePanelHtml } from "../pages/garment/sprite-panel.js";

const HEADGEAR_COMBO_HINT =
  "Dragon_Slayer,Dragon_Breath\nGae_Bolg,Dragon_Breath\n(script auto-fills from item_combos.yml if loaded)";
const GARMENT_COMBO_HINT = "Item_A,Item_B\nItem_C,Item_D\n(script auto-fills from item_combos.yml if loaded)";

export const EDITOR_CONFIG = {
  headgear: {
    title: "Item Description",
    descLabel: "Description",
    desc: "modalDesc",
    script: "modalScript",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combos: "modalCombos",
    combosHint: HEADGEAR_COMBO_HINT,
    comboStatus: "combosDbStatus",
    bonus: "modalBonusPreview",
    card: "modalDescPreview",
    cancel: "modalCancel",
    ok: "modalOk",
    rerender: false,
  },
  weapon: {
    title: "Weapon Description",
    toggle: { label: "Costume Weapon", id: "modalWeaponDescCostume", field: "costume_weapon" },
    descLabel: "Item Description",
    desc: "modalWeaponDesc",
    script: "modalWeaponScript",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combos: "modalWeaponCombos",
    combosHint: HEADGEAR_COMBO_HINT,
    comboStatus: "combosDbStatusWeapon",
    bonus: "modalWeaponBonusPreview",
    card: "modalWeaponDescPreview",
    cancel: "modalWeaponDescCancel",
    ok: "modalWeaponDescOk",
    rerender: true,
  },
  garment: {
    title: "Garment Description",
    toggle: { label: "Costume Garment", id: "modalGarmentDescCostume", field: "costume_garment" },
    descLabel: "Item Description",
    desc: "modalGarmentDesc",
    script: "modalGarmentScript",
    scriptPlaceholder: "Ex: bonus bVit,1;",
    combos: "modalGarmentCombos",
    combosHint: GARMENT_COMBO_HINT,
    comboStatus: "combosDbStatusGarment",
    bonus: "modalGarmentBonusPreview",
    card: "modalGarmentDescPreview",
    cancel: "modalGarmentDescCancel",
    ok: "modalGarmentDescOk",
    rerender: true,
  },
  etc: {
    title: "Etc Item Description",
    hasScript: { id: "modalEtcHasScript", wrap: "modalEtcScriptWrap" },
    descLabel: "Description",
    desc: "modalEtcDesc",
    script: "modalEtcScript",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combos: "modalEtcCombos",
    combosHint: GARMENT_COMBO_HINT,
    comboStatus: "combosDbStatusEtc",
    bonus: "modalEtcBonusPreview",
    card: "modalEtcDescPreview",
    cancel: "modalEtcDescCancel",
    ok: "modalEtcDescOk",
    rerender: true,
  },
};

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
) => html`<label class="toggle-row"><span class="toggle-label">${label}</span>
  <input type="checkbox" class="toggle-input" id="${id}"${on ? html` checked` : ""}><span class="toggle-slider"></span></label>`;

function comboStatusHtml(id) {
  const count = comboCount();
  return AppState.itemCombos.length > 0
    ? html`<span class="combos-db-status combos-db-loaded" id="${id}">${"✓ DB loaded (" + count + " combos)"}</span>`
    : html`<span class="combos-db-status combos-db-missing" id="${id}">⚠ DB not loaded — go to Settings</span>`;
}

function formHtml(_kind, config, row, values) {
  const scriptBox = html`<label class="modal-label" for="${config.script}">Script</label>
    <textarea id="${config.script}" class="modal-textarea" rows="4" placeholder="${config.scriptPlaceholder}">${values.script}</textarea>`;
  return html`<div class="modal-col-form">
    ${config.toggle ? toggleHtml(config.toggle.label, config.toggle.id, row[config.toggle.field] === true) : ""}
    <label class="modal-label" for="${config.desc}">${config.descLabel}</label>
    ${colourPickerHtml()}
    <textarea id="${config.desc}" class="modal-textarea" rows="4">${values.description}</textarea>
    ${
      config.hasScript
        ? html`${toggleHtml("Has Script", config.hasScript.id, values.hasScript)}
        <div id="${config.hasScript.wrap}"${values.hasScript ? "" : html` hidden`}>${scriptBox}</div>`
        : scriptBox
    }
    <label class="modal-label modal-combos-label" for="${config.combos}">Item Combos
      <span class="modal-combos-hint">(ItemA,ItemB — one per line)</span>${comboStatusHtml(config.comboStatus)}</label>
    <textarea id="${config.combos}" class="modal-textarea modal-combos" rows="4" placeholder="${config.combosHint}">${values.combos}</textarea>
    <div class="btn-row">
      <button type="button" class="btn" id="${config.cancel}">Cancel</button>
      <button type="button" class="btn btn-primary" id="${config.ok}">OK</button>
    </div>
  </div>`;
}

const previewColumnHtml = (
  config,
  caption,
) => html`<div id="${config.bonus}" class="script-bonus-preview"></div>
  <div class="modal-col-preview-label">${caption}</div>
  <div id="${config.card}" class="iteminfo-preview-inline"></div>`;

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
  };

  const body =
    kind === "garment"
      ? html`<div class="modal garment-desc-modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(kind, config, row, values)}
          <div class="modal-col-spr-stack">${garmentSpritePanelHtml(row)}${previewColumnHtml(config, "Item Preview")}</div>
        </div></div>`
      : html`<div class="modal">${headerHtml(kind, row, index)}<div class="modal-two-col">
          ${formHtml(kind, config, row, values)}
          <div class="modal-col-preview">${previewColumnHtml(config, "Preview")}</div>
        </div></div>`;
  // Escape is the editor's Cancel, whatever Cancel does.
  const handle = openOverlay({
    className: "modal-overlay",
    content: body,
    onEscape: () => find(config.cancel).click(),
  });
  const { overlay } = handle;
  makeFloatingModal(overlay, config.title);

  const find = (id) => overlay.querySelector("#" + id);
  const descBox = find(config.desc);
  const scriptBox = find(config.script);
  const combosBox = find(config.combos);
  const toggle = config.toggle ? find(config.toggle.id) : null;
  const hasScript = config.hasScript ? find(config.hasScript.id) : null;
  const spritePanel = kind === "garment" ? bindGarmentSpritePanel(overlay, row) : null;

  const refresh = () => {
    const overrides = {
      desc: descBox.value.trim() || SettingsStore.defaultDescriptionText(),
      scriptOverride: scriptBox.value,
      combosOverride: combosBox.value,
    };
    if (toggle) overrides.costume = toggle.checked;
    showColouredHtml(find(config.card), itemInfoPreviewHtml(kind, state.rows().indexOf(row), overrides));
    renderBonusLines(find(config.bonus), scriptBox.value);
    if (
      translateScriptPreview(scriptBox.value).length > 0 &&
      descBox.value.trim() === SettingsStore.defaultDescriptionText()
    ) {
      descBox.value = "";
    }
  };

  const close = () => {
    spritePanel?.stop();
    handle.close();
  };

  const save = () => {
    const description = descBox.value.trim();
    const script = scriptBox.value.trim();
    completeComboLines(combosBox);
    const combos = combosBox.value.trim();
    close();
    const position = state.rows().indexOf(row);
    if (position < 0) {
      showToast(REMOVED_ROW_NOTICE);
      return;
    }
    if (kind === "weapon") {
      row.costume_weapon = toggle.checked;
      if (toggle.checked) row.weapon_location = "Shadow_Weapon";
      else if (row.weapon_location === "Shadow_Weapon") row.weapon_location = "Right_Hand";
    } else if (kind === "garment") {
      row.costume_garment = toggle.checked;
    }
    state.descriptions().set(state.itemIdStart() + position, {
      description: description === SettingsStore.defaultDescriptionText() ? "" : description,
      script: hasScript && !hasScript.checked ? "" : script,
      combos,
    });
    if (config.rerender) renderApp();
  };

  for (const box of [descBox, scriptBox, combosBox]) box.addEventListener("input", refresh);
  toggle?.addEventListener("change", refresh);
  hasScript?.addEventListener("change", () => {
    find(config.hasScript.wrap).hidden = !hasScript.checked;
  });
  combosBox.addEventListener("blur", () => {
    if (completeComboLines(combosBox)) refresh();
  });
  find(config.ok).addEventListener("click", save);
  // Cancel keeps the stored record: a script is only what the user typed and saved.
  find(config.cancel).addEventListener("click", close);
  bindColourPicker(overlay, descBox);
  textareaUndo(overlay, config.desc);
  refresh();
}
