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
  new ShopItemPicker();
}

// The shop's part of the picker: its state is what is typed in the price, manual and bulk
// fields; the catalogue picker draws these views among its own.
class ShopItemPicker {
  constructor() {
    this.imageHost = serviceHosts().itemImage;
    this.typed = { price: "100", aegis: "", manualPrice: "100", bulk: "" };
    openItemPicker({
      prefix: "shop",
      title: "Add Item to Shop",
      boxClass: "modal modal-pkg-search modal-shop-search",
      afterToolbar: this.priceRow(),
      typeFilters: TYPE_FILTERS,
      row: (entry, choose) => this.row(entry, choose),
      manual: (picker) => this.manual(picker),
      pick: (entry) => this.pick(entry),
      reopen: openShopItemPicker,
    });
  }

  // The input handler that keeps a field's text under `key`.
  field(key) {
    return (event) => {
      this.typed[key] = event.target.value;
    };
  }

  pick(entry) {
    const aegis = String(entry.aegis_name ?? "").trim();
    if (aegis === "") return false;
    return addToShop([
      draftFromRow(
        { id: Number(entry.id) || 0, aegis, name: entry.display_name },
        nonNegative(this.typed.price),
      ),
    ]);
  }

  addManual(picker) {
    const aegis = this.typed.aegis.trim();
    if (aegis === "") return;
    if (addToShop([manualDraft(aegis, catalogueEntryByAegis, nonNegative(this.typed.manualPrice))]))
      picker.close();
  }

  addBulk(picker) {
    const { drafts, unresolved } = bulkDrafts(
      catalogueEntries(),
      this.typed.bulk,
      nonNegative(this.typed.price),
    );
    const missing = bulkUnresolvedText(unresolved);
    if (addToShop(drafts, missing)) picker.close();
    else if (missing) setStatus(missing, true);
  }

  priceRow() {
    return html`<div class="shop-price-row"><label for="shopItemPriceInput">Price (zeny)</label>
      <input type="number" id="shopItemPriceInput" class="shop-input" .value=${live(this.typed.price)} min="0" @input=${this.field("price")}></div>`;
  }

  row(entry, choose) {
    return html`<div class="pkg-search-row" data-id=${entry.id} data-aegis=${entry.aegis_name} data-name=${entry.display_name} @click=${choose}>
      <span class="pkg-search-id">${entry.id}</span>
      <span class="pkg-search-icon"><img class="pkg-search-item-icon" src=${itemIconUrl(this.imageHost, entry.id)} alt=""></span>
      <span class="pkg-search-name">${entry.display_name}</span>
      <span class="pkg-search-aegis">${entry.aegis_name}</span>
      <span class="pkg-search-type">${entry.item_type}</span>
    </div>`;
  }

  manual(picker) {
    const typed = this.typed;
    return html`<div class="pkg-manual-row">
        <input type="text" id="shopManualAegis" class="shop-input modal-input shop-manual-aegis" placeholder="AegisName" .value=${live(typed.aegis)} @input=${this.field("aegis")}>
        <input type="number" id="shopManualPrice" class="shop-input modal-input shop-manual-price" .value=${live(typed.manualPrice)} min="0" placeholder="Price" @input=${this.field("manualPrice")}>
        <button id="btnShopManualAdd" class="btn btn-primary btn-sm" @click=${() => this.addManual(picker)}>Add</button>
      </div>
      <div class="shop-bulk-section">
        <label class="shop-bulk-label" for="shopBulkInput">Bulk add — one ID or AegisName per line</label>
        <textarea id="shopBulkInput" class="shop-bulk-input" rows="4" placeholder=${"501\nRed_Potion\nBlue_Potion"} .value=${live(typed.bulk)} @input=${this.field("bulk")}></textarea>
        <button id="btnShopBulkAdd" class="btn btn-primary btn-sm" @click=${() => this.addBulk(picker)}>Bulk Add</button>
      </div>`;
  }
}
