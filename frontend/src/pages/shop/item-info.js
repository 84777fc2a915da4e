// "Item Info" of a shop item: its icon and, with the user's item service key, the service's
// name, description, sell price and weight. Opens once both lookups are done, with whatever
// they gave.
import { lookup } from "../../bridge.js";
import { html } from "lit-html";
import { openOverlay } from "../../core/modal.js";
import { AppState } from "../../core/state.js";
import { SettingsStore } from "../../core/settings.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import { itemIcon } from "./loaders.js";
import { itemIconUrl, itemInfoFromRecord } from "./model.js";
import { shopItemId } from "./names.js";

async function apiKey() {
  try {
    return String((await SettingsStore.itemServiceApiKey()) ?? "").trim();
  } catch (_) {
    return "";
  }
}

async function itemRecord(id, key) {
  if (AppState.itemDetailCache.has(id)) return AppState.itemDetailCache.get(id);
  const record = JSON.parse(await lookup.fetchDivinePrideItem({ itemId: id, apiKey: key }));
  AppState.itemDetailCache.set(id, record);
  return record;
}

export async function openShopItemInfo(index) {
  const shop = AppState.shops[AppState.selectedShop];
  const item = shop?.items[index];
  if (!item) return;
  const id = shopItemId(item);
  let title = item.displayName || item.aegisName;
  let lines = [`Price: ${item.price} zeny`];

  const icon = id > 0 ? itemIcon(id).catch(() => null) : Promise.resolve(null);
  const details = (async () => {
    const key = await apiKey();
    if (key === "" || !(id > 0)) return null;
    try {
      const record = await itemRecord(id, key);
      return record && typeof record === "object" ? record : null;
    } catch (_) {
      return null;
    }
  })();
  const [png, record] = await Promise.all([icon, details]);
  // The fetched icon, else the service's direct address; "No image" once that fails to draw.
  const src = png ?? (id > 0 ? itemIconUrl(serviceHosts().itemImage, id) : null);
  let broken = src === null;
  if (record) ({ title, lines } = itemInfoFromRecord(record, title, item.price));
  if (lines.length === 0) lines = [`Price: ${item.price} zeny`];

  const content = () => html`<div class="modal modal-shop-iteminfo">
    <h3>Item Info</h3>
    <div class="iteminfo-preview-inline"><div class="iteminfo-preview">
      <div class="iteminfo-preview-img">${
        broken
          ? html`<span class="no-img">No image</span>`
          : html`<img class="iteminfo-icon" src=${src} alt="" @error=${notDrawn}>`
      }</div>
      <div class="iteminfo-preview-body">
        <div class="iteminfo-preview-name">${title}</div>
        <div class="iteminfo-preview-desc">${lines.map((line) => html`<div class="iteminfo-preview-line">${line}</div>`)}</div>
      </div>
    </div></div>
    <p class="muted small">ID: ${item.itemId} | Aegis: ${item.aegisName}</p>
    <div class="btn-row"><button id="btnShopItemInfoClose" class="btn" @click=${() => close()}>Close</button></div>
  </div>`;
  const notDrawn = () => {
    broken = true;
    update(content());
  };
  const { close, update } = openOverlay({ className: "modal-overlay", trapFocus: true, content: content() });
}
