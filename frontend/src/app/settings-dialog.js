// The Settings dialog (gear button) and the Clear Cache dialog it leads to.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { openModal, openOverlay } from "../core/modal.js";
import { AppState } from "../core/state.js";
import { renderApp } from "../core/render.js";
import { setStatus } from "../core/status.js";
import { showSuccess, showToast } from "../core/widgets.js";
import { once } from "../core/pending.js";
import {
  KEYS,
  SettingsStore,
  costumePrefixChoices,
  DEFAULT_COSTUME_PREFIX,
  readKey,
  readStoredWindowMode,
  removeKey,
  spacingPrefixChoices,
  windowSizes,
  writeKey,
} from "../core/settings.js";
import { generate, importer } from "../bridge.js";
import { clearedFolders } from "../core/output-files.js";
import { closeWindow } from "../core/window-close.js";
import { openMobDefaults } from "../pages/mob/defaults-dialog.js";
import { loadItemCombos } from "../item-editor/index.js";

const option = (value, label, selected) =>
  html`<option value=${value} ?selected=${selected}>${label}</option>`;

const toggle = (id, label, on, onChange) => html`<label class="toggle-row" for="${id}">
  <span class="toggle-label">${label}</span>
  <input type="checkbox" class="toggle-input" id=${id} .checked=${live(on)} @change=${(event) => onChange(event.target.checked)}><span class="toggle-slider"></span>
</label>`;

const toolRow = (label, description, id, button, onClick) => html`<div class="settings-tool-row">
  <div class="settings-tool-text"><div class="settings-tool-label">${label}</div><div class="settings-tool-desc">${description}</div></div>
  <button class="btn btn-sm" id="${id}" @click=${onClick}>${button}</button>
</div>`;

export function comboNameListCount(combos) {
  return (combos ?? []).reduce((sum, combo) => sum + (combo?.combos?.length ?? 0), 0);
}

function keyHint(state) {
  if (!state)
    return "The desktop's secret store could not be reached; a key entered now lasts until the program closes.";
  if (!state.persistent)
    return "No secret service answered: a key entered now is kept for this session only. Request a key at divine-pride.net for full item descriptions and stats.";
  return "Request an API key at divine-pride.net for full item descriptions and stats. It is kept in the desktop's secret store.";
}

// The dialog's values, read from the stored keys when it opens and written on OK.
function settingsValues() {
  const mode = readStoredWindowMode();
  const size = mode.size ?? [1500, 980];
  return {
    size: `${size[0]},${size[1]}`,
    fullscreen: mode.fullscreen,
    costume: readKey(KEYS.costumePrefix) ?? DEFAULT_COSTUME_PREFIX,
    custom: readKey(KEYS.costumePrefixCustom) ?? "",
    spacing: readKey(KEYS.spacingPrefix) ?? " ",
    skip: AppState.skipSuccessModal,
    desc: SettingsStore.defaultDescriptionText(),
    key: "",
    keyEdited: false,
    keyHint: "Request an API key at divine-pride.net for full item descriptions and stats.",
  };
}

function saveSettings(v) {
  AppState.skipSuccessModal = v.skip;
  writeKey(KEYS.costumePrefix, v.costume);
  writeKey(KEYS.costumePrefixCustom, v.custom.replace(/^\s+/, ""));
  writeKey(KEYS.spacingPrefix, v.spacing);
  const desc = v.desc.trim();
  if (desc) writeKey(KEYS.descPlaceholder, desc);
  else removeKey(KEYS.descPlaceholder);
}

// A failing window call leaves the dialog and the stored keys as they were.
function applyWindow(v) {
  if (v.fullscreen) {
    SettingsStore.enterFullscreen().catch(() => {});
    return;
  }
  const [w, h] = v.size.split(",").map(Number);
  if (w && h) SettingsStore.applyWindowSize(w, h).catch(() => {});
}

// The dialog's state is its values; the view is drawn from them and the handlers change them.
class SettingsDialog {
  constructor() {
    this.values = settingsValues();
    this.combos = comboNameListCount(AppState.itemCombos);
    this.handle = openOverlay({ className: "modal-overlay", trapFocus: true });
    this.update();
    this.loadKey();
  }

  update() {
    this.handle.update(this.view());
  }

  close() {
    this.handle.close();
  }

  // The key arrives from the secret store after the dialog is up; a field the user already
  // edited keeps what was typed.
  loadKey() {
    const v = this.values;
    SettingsStore.itemServiceKeyState().then(
      (state) => {
        if (!v.keyEdited) v.key = state?.key ?? "";
        v.keyHint = keyHint(state);
        this.update();
      },
      () => {
        v.keyHint = keyHint(null);
        this.update();
      },
    );
  }

  // The input handler that stores a field's text under `key`, then runs `after`.
  set(key, after) {
    return (event) => {
      this.values[key] = event.target.value;
      after?.();
    };
  }

  pickSize() {
    if (!this.values.fullscreen) applyWindow(this.values);
  }

  toggleFullscreen(on) {
    this.values.fullscreen = on;
    applyWindow(this.values);
    this.update();
  }

  toggleSkip(on) {
    this.values.skip = on;
  }

  keyEdited() {
    this.values.keyEdited = true;
  }

  openBonusTemplates() {
    importer.openBonusTemplatesFile().catch((error) => showToast("Could not open file: " + error));
  }

  loadCombos() {
    this.close();
    loadItemCombos();
  }

  clearCache() {
    this.close();
    openClearCacheDialog();
  }

  exit() {
    this.close();
    closeWindow();
  }

  ok() {
    return once("settings:ok", async () => {
      const v = this.values;
      saveSettings(v);
      const key = v.key.trim();
      this.close();
      if (v.keyEdited) {
        try {
          const stored = await SettingsStore.setItemServiceApiKey(key);
          if (key && stored && !stored.persistent)
            showToast("API key kept for this session only: no secret service answered.");
        } catch (_) {
          showToast("The API key could not be stored.");
        }
      }
      renderApp();
    });
  }

  view() {
    return html`<div class="modal modal-settings-compact">
    <h3>Settings</h3>
    <div class="settings-two-col">
      ${this.leftColumn()}
      ${this.rightColumn()}
    </div>
    <div class="btn-row">
      <button class="btn" id="modalSettingsExit" @click=${() => this.exit()}>Exit Application</button>
      <button class="btn btn-primary" id="modalSettingsOk" @click=${() => this.ok()}>OK</button>
    </div>
  </div>`;
  }

  leftColumn() {
    const v = this.values;
    return html`<div class="settings-col">
        <div class="settings-heading">Display</div>
        <div class=${v.fullscreen ? "settings-field settings-dimmed" : "settings-field"} id="settingsResolutionRow">
          <label for="modalSettingsResolution">Window Resolution</label>
          <select class="settings-select" id="modalSettingsResolution" @change=${this.set("size", () => this.pickSize())}>${windowSizes.map(
            (s) => option(`${s.width},${s.height}`, s.label, `${s.width},${s.height}` === v.size),
          )}</select>
        </div>
        ${toggle("toggleFullscreen", "Fullscreen", v.fullscreen, (on) => this.toggleFullscreen(on))}
        <div class="settings-heading">Preferences</div>
        <div class="settings-field">
          <label for="modalSettingsCostumePrefix">Costume Prefix</label>
          <select class="settings-select" id="modalSettingsCostumePrefix" @change=${this.set("costume", () => this.update())}>${costumePrefixChoices.map(
            (c) => option(c.value, c.label, c.value === v.costume),
          )}</select>
          <input type="text" class="modal-input" id="modalSettingsCostumePrefixCustom" placeholder="Custom prefix" .value=${live(v.custom)} ?hidden=${v.costume !== "__custom__"} @input=${this.set("custom")}>
        </div>
        <div class="settings-field">
          <label for="modalSettingsSpacingPrefix">Spacing Prefix</label>
          <select class="settings-select" id="modalSettingsSpacingPrefix" @change=${this.set("spacing")}>${spacingPrefixChoices.map(
            (c) => option(c.value, c.label, c.value === v.spacing),
          )}</select>
        </div>
        ${toggle("toggleSkipModal", "Skip Success Modal", v.skip, (on) => this.toggleSkip(on))}
        <div class="settings-field settings-full">
          <label for="modalSettingsDescPlaceholder">Default Description Text</label>
          <input type="text" class="modal-input" id="modalSettingsDescPlaceholder" placeholder="Effects will be added soon" .value=${live(v.desc)} @input=${this.set("desc")}>
          <div class="settings-hint">Shown in the Description field when no text has been entered yet.</div>
        </div>
      </div>`;
  }

  rightColumn() {
    const v = this.values;
    const combos = this.combos;
    return html`<div class="settings-col settings-col-right">
        <div class="settings-heading">Tools</div>
        ${toolRow("Mob Defaults", "Stats applied when adding new mobs", "btnOpenMobDefaults", "Edit", () => openMobDefaults())}
        ${toolRow(
          "Bonus Templates",
          "Edit bonus_templates.yml to customize description phrases. Auto-reloads on save.",
          "btnOpenBonusTemplates",
          "Open File",
          () => this.openBonusTemplates(),
        )}
        ${toolRow(
          "Item Combo DB",
          "Load item_combos.yml for auto-fill in combo fields" +
            (combos > 0 ? " (" + combos + " combos loaded)" : ""),
          "btnLoadItemCombos",
          "Load",
          () => this.loadCombos(),
        )}
        <div class="settings-field settings-full">
          <label for="modalSettingsDivinePrideKey">Divine Pride API Key</label>
          <input type="password" class="modal-input settings-mono" id="modalSettingsDivinePrideKey" placeholder="Optional — for Item Info details" autocomplete="off" .value=${live(v.key)} @input=${this.set(
            "key",
            () => this.keyEdited(),
          )}>
          <div class="settings-hint" id="settingsApiKeyHint">${v.keyHint}</div>
        </div>
        <button class="btn btn-danger" id="modalSettingsClearCache" @click=${() => this.clearCache()}>Clear Cache</button>
      </div>`;
  }
}

export function openSettingsDialog() {
  new SettingsDialog();
}

export async function openClearCacheDialog() {
  const { result } = openModal({
    title: "Clear Cache",
    className: "modal-confirm",
    body: html`<p>Are you sure you want to clear the generated files? <strong>All content will be deleted</strong> from:</p>
    <ul class="clear-cache-list">
      ${clearedFolders().map(({ folder, files }) => html`<li>generated/${folder}/ (${files.join(", ")})</li>`)}
    </ul>`,
    buttons: [
      { label: "Cancel", value: false, id: "modalClearCacheCancel" },
      { label: "Clear Cache", value: true, id: "modalClearCacheOk", className: "btn btn-danger" },
    ],
  });
  if ((await result) !== true) return;
  once("settings:clear-cache", async () => {
    try {
      await generate.clearGeneratedFiles();
      showSuccess("Generated files cleared.");
    } catch (error) {
      setStatus(String(error), true);
    }
  });
}
