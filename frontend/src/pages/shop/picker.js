// "Add Item to Shop": the catalogue picker with a price, a type filter, a manual row and a bulk
// addition by id or name.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { renderApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { AppState } from "../../core/state.js";
import { catalogueEntries, catalogueEntryByAegis } from "../../catalogue/index.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import { openItemPicker } from "../../catalogue/picker.js";
import {
  bulkDrafts,
  bulkUnresolvedText,
  draftFromRow,
  itemIconUrl,
  manualDraft,
  nonNegative,
  shopDuplicatesText,
  withoutShopDuplicates,
} from "./model.js";

const TYPE_FILTERS = [
  ["", "All"],
  ["Healing", "Healing"],
  ["Armor", "Armor"],
  ["Weapon", "Weapon"],
  ["Card", "Card"],
];

// Adds the drafts the shop does not hold yet; the others are named in the status line, after
// `note` (what else the addition has to say).
function addToShop(drafts, note = null) {
  const shop = AppState.selectedShop === null ? null : AppState.shops[AppState.selectedShop];
  if (!shop || drafts.length === 0) return false;
  const { added, duplicates } = withoutShopDuplicates(shop.items, drafts);
  shop.items.push(...added);
  renderApp();
  const text = [note, shopDuplicatesText(duplicates)].filter(Boolean).join(". ");
  if (text) setStatus(text, true);
  return true;
}

export function openShopItemPicker() {
  const imageHost = serviceHosts().itemImage;
  const typed = { price: "100", aegis: "", manualPrice: "100", bulk: "" };
  const field = (key) => (event) => {
    typed[key] = event.target.value;
  };
  openItemPicker({
    prefix: "shop",
    title: "Add Item to Shop",
    boxClass: "modal modal-pkg-search modal-shop-search",
    afterToolbar: html`<div class="shop-price-row"><label for="shopItemPriceInput">Price (zeny)</label>
      <input type="number" id="shopItemPriceInput" class="shop-input" .value=${live(typed.price)} min="0" @input=${field("price")}></div>`,
    typeFilters: TYPE_FILTERS,
    row: (
      entry,
      choose,
    ) => html`<div class="pkg-search-row" data-id=${entry.id} data-aegis=${entry.aegis_name} data-name=${entry.display_name} @click=${choose}>
      <span class="pkg-search-id">${entry.id}</span>
      <span class="pkg-search-icon"><img class="pkg-search-item-icon" src=${itemIconUrl(imageHost, entry.id)} alt=""></span>
      <span class="pkg-search-name">${entry.display_name}</span>
      <span class="pkg-search-aegis">${entry.aegis_name}</span>
      <span class="pkg-search-type">${entry.item_type}</span>
    </div>`,
    manual: (picker) => html`<div class="pkg-manual-row">
        <input type="text" id="shopManualAegis" class="shop-input modal-input shop-manual-aegis" placeholder="AegisName" .value=${live(typed.aegis)} @input=${field("aegis")}>
        <input type="number" id="shopManualPrice" class="shop-input modal-input shop-manual-price" .value=${live(typed.manualPrice)} min="0" placeholder="Price" @input=${field("manualPrice")}>
        <button id="btnShopManualAdd" class="btn btn-primary btn-sm" @click=${() => {
          const aegis = typed.aegis.trim();
          if (aegis === "") return;
          if (addToShop([manualDraft(aegis, catalogueEntryByAegis, nonNegative(typed.manualPrice))]))
            picker.close();
        }}>Add</button>
      </div>
      <div class="shop-bulk-section">
        <label class="shop-bulk-label" for="shopBulkInput">Bulk add — one ID or AegisName per line</label>
        <textarea id="shopBulkInput" class="shop-bulk-input" rows="4" placeholder=${"501\nRed_Potion\nBlue_Potion"} .value=${live(typed.bulk)} @input=${field("bulk")}></textarea>
        <button id="btnShopBulkAdd" class="btn btn-primary btn-sm" @click=${() => {
          const { drafts, unresolved } = bulkDrafts(catalogueEntries(), typed.bulk, nonNegative(typed.price));
          const missing = bulkUnresolvedText(unresolved);
          if (addToShop(drafts, missing)) picker.close();
          else if (missing) setStatus(missing, true);
        }}>Bulk Add</button>
      </div>`,
    pick: (entry) => {
      const aegis = String(entry.aegis_name ?? "").trim();
      if (aegis === "") return false;
      return addToShop([
        draftFromRow(
          { id: Number(entry.id) || 0, aegis, name: entry.display_name },
          nonNegative(typed.price),
        ),
      ]);
    },
    reopen: openShopItemPicker,
  });
}
