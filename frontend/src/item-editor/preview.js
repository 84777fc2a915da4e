// The item-info preview card and the bonus box of the description editors, built from AppState.
import { AppState } from "../core/state.js";
import { html, nothing } from "lit-html";
import { SettingsStore } from "../core/settings.js";
import { toAssetUrl } from "../bridge.js";
import { stripColourCodes, renderColourCodes } from "./colour.js";
import { kindState } from "./kinds.js";
import { nameCostume, previewLines } from "./preview-lines.js";
import { translateScriptPreview } from "../preview/index.js";

export { stripColourCodes, renderColourCodes };

export function buildItemInfoPreview(kind, index, overrides = {}) {
  const state = kindState(kind);
  const rows = state.rows();
  const row = index >= 0 ? rows[index] : undefined;
  return previewLines({
    kind,
    row,
    record: index >= 0 ? state.descriptions().get(state.itemIdStart() + index) : undefined,
    overrides,
    pageCostume: state.pageCostume(),
    translate: translateScriptPreview,
    combos: AppState.itemCombos,
  });
}

export function itemInfoPreviewHtml(kind, index, overrides = {}) {
  const state = kindState(kind);
  const row = index >= 0 ? state.rows()[index] : undefined;
  if (!row) return nothing;
  const picture = row.image_path
    ? html`<img src=${toAssetUrl(row.image_path)} alt="">`
    : html`<span class="no-img">No image</span>`;
  const prefix = nameCostume(kind, row, overrides, state.pageCostume()) ? SettingsStore.costumePrefix() : "";
  const name = prefix + (row.display_name || row.sprite_name || "—");
  const lines = buildItemInfoPreview(kind, index, overrides);
  return html`<div class="iteminfo-preview">
    <div class="iteminfo-preview-img">${picture}</div>
    <div class="iteminfo-preview-body">
      <div class="iteminfo-preview-name">${name}</div>
      <div class="iteminfo-preview-desc">${lines.map((line) => html`<div class="iteminfo-preview-line">${renderColourCodes(line)}</div>`)}</div>
    </div>
  </div>`;
}

// "[ condition ]" lines of the translator get their own class.
export const isConditionLine = (line) => /^\[\s.+\s\]$/.test(line.trim());

// The bonus box of a script: its lines, and whether it shows at all.
export function bonusLinesHtml(script) {
  const lines = translateScriptPreview(String(script ?? "")).map(stripColourCodes);
  return {
    shown: lines.length > 0,
    lines: lines.map(
      (line) =>
        html`<div class=${isConditionLine(line) ? "script-bonus-line script-bonus-class-label" : "script-bonus-line"}>${line}</div>`,
    ),
  };
}
