// The Settings dialog (gear button) and the Clear Cache dialog it leads to.
import { html } from "lit-html";
import { openOverlay } from "./modal.js";
import { AppState } from "./state.js";
import { renderApp } from "./render.js";
import { openDialog } from "./dialogs.js";
import { setStatus } from "./status.js";
import { showSuccess, showToast } from "./widgets.js";
import { once } from "./pending.js";
import {
  KEYS,
  SettingsStore,
  costumePrefixChoices,
  readKey,
  readStoredWindowMode,
  removeKey,
  spacingPrefixChoices,
  windowSizes,
  writeKey,
} from "./settings.js";
import { generateCommand, importCommand } from "../bridge.js";
import { closeWindow } from "./window-close.js";

const option = (value, label, selected) =>
  html`<option value=${value} ?selected=${selected}>${label}</option>`;

const toggle = (id, label, on) => html`<label class="toggle-row" for="${id}">
  <span class="toggle-label">${label}</span>
  <input type="checkbox" class="toggle-input" id=${id} ?checked=${on}><span class="toggle-slider"></span>
</label>`;

const toolRow = (label, description, id, button) => html`<div class="settings-tool-row">
  <div class="settings-tool-text"><div class="settings-tool-label">${label}</div><div class="settings-tool-desc">${description}</div></div>
  <button class="btn btn-sm" id="${id}">${button}</button>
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

export function openSettingsDialog() {
  const mode = readStoredWindowMode();
  const size = mode.size ?? [1500, 980];
  const costume = readKey(KEYS.costumePrefix) ?? "[C] : ";
  const custom = readKey(KEYS.costumePrefixCustom) ?? "";
  const spacing = readKey(KEYS.spacingPrefix) ?? " ";
  const combos = comboNameListCount(AppState.itemCombos);

  const { overlay, close } = openOverlay({
    className: "modal-overlay",
    content: html`<div class="modal modal-settings-compact">
    <h3>Settings</h3>
    <div class="settings-two-col">
      <div class="settings-col">
        <div class="settings-heading">Display</div>
        <div class="settings-field${mode.fullscreen ? " settings-dimmed" : ""}" id="settingsResolutionRow">
          <label for="modalSettingsResolution">Window Resolution</label>
          <select class="settings-select" id="modalSettingsResolution">${windowSizes.map((s) =>
            option(`${s.width},${s.height}`, s.label, s.width === size[0] && s.height === size[1]),
          )}</select>
        </div>
        ${toggle("toggleFullscreen", "Fullscreen", mode.fullscreen)}
        <div class="settings-heading">Preferences</div>
        <div class="settings-field">
          <label for="modalSettingsCostumePrefix">Costume Prefix</label>
          <select class="settings-select" id="modalSettingsCostumePrefix">${costumePrefixChoices.map((c) =>
            option(c.value, c.label, c.value === costume),
          )}</select>
          <input type="text" class="modal-input" id="modalSettingsCostumePrefixCustom" placeholder="Custom prefix" .value=${custom} style=${costume === "__custom__" ? "" : "display:none"}>
        </div>
        <div class="settings-field">
          <label for="modalSettingsSpacingPrefix">Spacing Prefix</label>
          <select class="settings-select" id="modalSettingsSpacingPrefix">${spacingPrefixChoices.map((c) =>
            option(c.value, c.label, c.value === spacing),
          )}</select>
        </div>
        ${toggle("toggleSkipModal", "Skip Success Modal", AppState.skipSuccessModal)}
        <div class="settings-field settings-full">
          <label for="modalSettingsDescPlaceholder">Default Description Text</label>
          <input type="text" class="modal-input" id="modalSettingsDescPlaceholder" placeholder="Effects will be added soon" .value=${SettingsStore.defaultDescriptionText()}>
          <div class="settings-hint">Shown in the Description field when no text has been entered yet.</div>
        </div>
      </div>
      <div class="settings-col settings-col-right">
        <div class="settings-heading">Tools</div>
        ${toolRow("Mob Defaults", "Stats applied when adding new mobs", "btnOpenMobDefaults", "Edit")}
        ${toolRow("Bonus Templates", "Edit bonus_templates.yml to customize description phrases. Auto-reloads on save.", "btnOpenBonusTemplates", "Open File")}
        ${toolRow("Item Combo DB", "Load item_combos.yml for auto-fill in combo fields" + (combos > 0 ? " (" + combos + " combos loaded)" : ""), "btnLoadItemCombos", "Load")}
        <div class="settings-field settings-full">
          <label for="modalSettingsDivinePrideKey">Divine Pride API Key</label>
          <input type="password" class="modal-input settings-mono" id="modalSettingsDivinePrideKey" placeholder="Optional — for Item Info details" autocomplete="off" value="">
          <div class="settings-hint" id="settingsApiKeyHint">Request an API key at divine-pride.net for full item descriptions and stats.</div>
        </div>
        <button class="btn btn-danger" id="modalSettingsClearCache">Clear Cache</button>
      </div>
    </div>
    <div class="btn-row">
      <button class="btn" id="modalSettingsExit">Exit Application</button>
      <button class="btn btn-primary" id="modalSettingsOk">OK</button>
    </div>
  </div>`,
  });
  const $ = (id) => overlay.querySelector("#" + id);

  // The key arrives from the secret store after the dialog is up; a field the user already
  // edited keeps what was typed.
  const keyField = $("modalSettingsDivinePrideKey");
  let keyEdited = false;
  keyField.addEventListener("input", () => {
    keyEdited = true;
  });
  SettingsStore.itemServiceKeyState().then(
    (state) => {
      if (!keyEdited) keyField.value = state?.key ?? "";
      $("settingsApiKeyHint").textContent = keyHint(state);
    },
    () => {
      $("settingsApiKeyHint").textContent = keyHint(null);
    },
  );

  const sizeRow = $("settingsResolutionRow");
  const sizeSelect = $("modalSettingsResolution");
  const selectedSize = () => {
    const [w, h] = sizeSelect.value.split(",").map(Number);
    return w && h ? [w, h] : null;
  };
  // A failing window call leaves the dialog and the stored keys as they were.
  $("toggleFullscreen").addEventListener("change", (event) => {
    const on = event.target.checked;
    sizeRow.classList.toggle("settings-dimmed", on);
    if (on) SettingsStore.enterFullscreen().catch(() => {});
    else {
      const s = selectedSize();
      if (s) SettingsStore.applyWindowSize(s[0], s[1]).catch(() => {});
    }
  });
  sizeSelect.addEventListener("change", () => {
    if ($("toggleFullscreen").checked) return;
    const s = selectedSize();
    if (s) SettingsStore.applyWindowSize(s[0], s[1]).catch(() => {});
  });
  $("modalSettingsCostumePrefix").addEventListener("change", (event) => {
    $("modalSettingsCostumePrefixCustom").style.display = event.target.value === "__custom__" ? "" : "none";
  });
  $("btnOpenMobDefaults").addEventListener("click", () => {
    openDialog("mob-defaults").catch((error) => showToast(String(error)));
  });
  $("btnOpenBonusTemplates").addEventListener("click", () => {
    importCommand("open_bonus_templates_file").catch((error) => showToast("Could not open file: " + error));
  });
  $("btnLoadItemCombos").addEventListener("click", () => {
    close();
    openDialog("combo-loader").catch((error) => setStatus(String(error), true));
  });
  $("modalSettingsClearCache").addEventListener("click", () => {
    close();
    openClearCacheDialog();
  });
  $("modalSettingsExit").addEventListener("click", () => {
    close();
    closeWindow();
  });
  $("modalSettingsOk").addEventListener("click", () =>
    once("settings:ok", async () => {
      AppState.skipSuccessModal = $("toggleSkipModal").checked;
      writeKey(KEYS.costumePrefix, $("modalSettingsCostumePrefix").value);
      writeKey(KEYS.costumePrefixCustom, $("modalSettingsCostumePrefixCustom").value.replace(/^\s+/, ""));
      writeKey(KEYS.spacingPrefix, $("modalSettingsSpacingPrefix").value);
      const desc = $("modalSettingsDescPlaceholder").value.trim();
      if (desc) writeKey(KEYS.descPlaceholder, desc);
      else removeKey(KEYS.descPlaceholder);
      const key = keyField.value.trim();
      close();
      if (keyEdited) {
        try {
          const stored = await SettingsStore.setItemServiceApiKey(key);
          if (key && stored && !stored.persistent)
            showToast("API key kept for this session only: no secret service answered.");
        } catch (_) {
          showToast("The API key could not be stored.");
        }
      }
      renderApp();
    }),
  );
}

export function openClearCacheDialog() {
  const { overlay, close } = openOverlay({
    className: "modal-overlay",
    content: html`<div class="modal modal-confirm">
    <h3>Clear Cache</h3>
    <p>Are you sure you want to clear the generated files? <strong>All content will be deleted</strong> from:</p>
    <ul class="clear-cache-list">
      <li>generated/headgear/ (item_db_equip.yml, itemInfo.lua, accessoryid.txt, accname.txt)</li>
      <li>generated/weapon/ (weapontable.lub, itemdb.yml, custom_iteminfo.lua)</li>
      <li>generated/garment/ (spriterobeid.lua, spriterobename.lua, transparentitem.lua, itemdb.yml, custom_iteminfo.lua)</li>
      <li>generated/etc/ (item_db.yml, iteminfo.lua, itemmoveinfov5.txt)</li>
    </ul>
    <div class="btn-row">
      <button class="btn" id="modalClearCacheCancel">Cancel</button>
      <button class="btn btn-danger" id="modalClearCacheOk">Clear Cache</button>
    </div>
  </div>`,
  });
  overlay.querySelector("#modalClearCacheCancel").addEventListener("click", () => close());
  overlay.querySelector("#modalClearCacheOk").addEventListener("click", () => {
    close();
    once("settings:clear-cache", async () => {
      try {
        await generateCommand("clear_generated_files");
        showSuccess("Generated files cleared.");
      } catch (error) {
        setStatus(String(error), true);
      }
    });
  });
}
