// The "Add Shop NPC" page: shops with a map position, a facing, an NPC sprite and items with
// prices, written by generate_shop_npc. Looks up the NPC sprite preview, item icons and (with
// the user's key) item details in the background.
import { html, nothing } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { live } from "lit-html/directives/live.js";
import { repeat } from "lit-html/directives/repeat.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { askConfirm } from "../../core/widgets.js";
import { startRowDrag } from "../../core/list-rows.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import { directionOf, moveItem, newShop, nonNegative, npcListPageUrl } from "./model.js";
import { leadingInt as integerOf } from "../../core/rows.js";
import {
  loadShopItemIcons,
  loadShopSpritePreview,
  shopIconNotDrawn,
  shopIconOf,
  spriteDrawn,
  spriteNotDrawn,
  spritePreviewOf,
  spriteUrlOf,
} from "./loaders.js";
import { openShopItemPicker } from "./picker.js";
import { openShopItemInfo } from "./item-info.js";
import { generateShopFile } from "./generate.js";
import { shopItemId } from "./names.js";
import PAGE from "../../page-table/shop.js";
import "./shop.css";

function chosenShop() {
  const i = AppState.selectedShop;
  return i === null ? null : (AppState.shops[i] ?? null);
}

const onRowBody = (event) => !event.target.closest("input, button, select, textarea");

function chooseShop(i) {
  AppState.selectedShop = i;
  AppState.selectedShopItem = null;
  renderApp();
}

function createShop() {
  AppState.shops.push(newShop());
  chooseShop(AppState.shops.length - 1);
}

// The page's own question, not the web view's confirm(), which would hold the page's only
// script thread (and every pending command answer) while it is open.
async function deleteShop() {
  const shop = chosenShop();
  if (!shop || !(await askConfirm("Delete Shop", "Delete this shop?", { confirm: "Delete", danger: true })))
    return;
  const at = AppState.shops.indexOf(shop);
  if (at < 0) return;
  AppState.shops.splice(at, 1);
  chooseShop(AppState.shops.length === 0 ? null : Math.min(at, AppState.shops.length - 1));
}

function shopsPane() {
  const shops = AppState.shops;
  return html`<div class="card grp-items shop-col-shops">
    <div class="card-header"><h3 class="card-title">Shops</h3><span class="item-count">${shops.length} ${shops.length === 1 ? "shop" : "shops"}</span></div>
    <div class="shop-list-wrap">${repeat(
      shops,
      (shop) => shop,
      (shop, i) =>
        html`<div class=${i === AppState.selectedShop ? "shop-row shop-row-active" : "shop-row"} data-shop-idx=${i} @click=${() => chooseShop(i)}>${shop.shopName || "Untitled Shop"}</div>`,
    )}</div>
    <div class="shop-add-row">
      <button id="btnShopCreate" class="btn btn-sm" @click=${createShop}>Create</button>
      <button id="btnShopDelete" class="btn btn-sm btn-danger" ?disabled=${!chosenShop()} @click=${deleteShop}>Delete</button>
    </div>
  </div>`;
}

// The shop's own names for the dragged item row and the row under the pointer.
const SHOP_ROW_MARKS = { dragging: "shop-drag-dragging", over: "shop-drag-over" };

// The drop row takes the dragged item's place, and the item stays chosen.
function moveShopItem(shop, from, to) {
  if (to === from) return;
  moveItem(shop.items, from, to);
  AppState.selectedShopItem = to;
  renderApp();
}

// Up and Down move between the price boxes.
function priceKey(event) {
  if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
  event.preventDefault();
  const prices = [...event.target.closest("tbody").querySelectorAll("[data-shop-item-price]")];
  prices[prices.indexOf(event.target) + (event.key === "ArrowUp" ? -1 : 1)]?.focus();
}

function itemRow(shop, item, i, imageHost) {
  const id = shopItemId(item);
  const icon = shopIconOf(id, imageHost);
  const choose = (event) => {
    if (!onRowBody(event)) return;
    AppState.selectedShopItem = i;
    renderApp();
  };
  const remove = (event) => {
    event.stopPropagation();
    shop.items.splice(i, 1);
    AppState.selectedShopItem = null;
    renderApp();
  };
  return html`<tr class=${i === AppState.selectedShopItem ? "shop-item-row shop-row-active" : "shop-item-row"} data-shop-item-idx=${i} @click=${choose} @dblclick=${(
    event,
  ) => {
    if (onRowBody(event)) openShopItemInfo(i);
  }}>
    <td class="col-remove"><button class="shop-del-btn" data-shop-remove-item=${i} @click=${remove}>×</button></td>
    <td class="col-drag" title="Drag"><span class="shop-drag-handle" data-shop-drag-handle data-shop-item-idx=${i} @mousedown=${(
      event,
    ) =>
      startRowDrag(
        event,
        (to) => moveShopItem(shop, i, to),
        "data-shop-item-idx",
        SHOP_ROW_MARKS,
      )}>≡</span></td>
    <td class="col-item-icon" data-item-id=${id}>${keyed(id, html`<img class="shop-item-icon" src=${icon.src} alt="" ?hidden=${icon.hidden} @error=${() => shopIconNotDrawn(id)}>`)}</td>
    <td><span class="shop-item-name" title=${item.aegisName}>${item.displayName || item.aegisName}</span></td>
    <td><input type="number" min="0" class="shop-input shop-price-input" data-shop-item-price=${i} .value=${live(String(item.price))} @keydown=${priceKey} @change=${(
      event,
    ) => {
      item.price = nonNegative(event.target.value);
    }}></td>
  </tr>`;
}

function itemsPane() {
  const shop = chosenShop();
  const items = shop ? shop.items : [];
  const imageHost = serviceHosts().itemImage;
  return html`<div class=${shop ? "card grp-items shop-col-items" : "card grp-items shop-col-items shop-col-disabled"}>
    <div class="card-header"><h3 class="card-title">Items${shop ? ` — ${shop.shopName || "Shop"}` : ""}</h3><span class="item-count">${items.length} items</span></div>
    <div class="grid-wrap"><table class="item-grid shop-item-grid">
      <thead><tr><th class="col-remove"></th><th class="col-drag"></th><th class="col-item-icon"></th><th>Item</th><th>Price (zeny)</th></tr></thead>
      <tbody>${repeat(
        items,
        (item) => item,
        (item, i) => itemRow(shop, item, i, imageHost),
      )}</tbody>
    </table></div>
    <div class="shop-add-row"><button id="btnShopAddItem" class="btn btn-sm" ?disabled=${!shop} @click=${() => {
      if (chosenShop()) openShopItemPicker();
    }}>+ Add Item</button></div>
  </div>`;
}

// The details pane: a view of the chosen shop, its fields bound to the named handlers below.

// Handlers of the details fields: each stores the typed text in the shop.
const detailHandlers = {
  name: (shop, text) => {
    shop.shopName = text.trim() || "New Shop";
  },
  map: (shop, text) => {
    shop.map = text.trim() || "prontera";
  },
  x: (shop, text) => {
    shop.x = integerOf(text, 0);
  },
  y: (shop, text) => {
    shop.y = integerOf(text, 0);
  },
  // The sprite and the facing change the preview: the page renders again.
  sprite: (shop, text) => {
    shop.spriteId = nonNegative(text);
    renderApp();
  },
  direction: (shop, text) => {
    shop.direction = directionOf(text);
    renderApp();
  },
};

// A field that gives its text to the named handler on change.
const stored = (shop, handler) => (event) => detailHandlers[handler](shop, event.target.value);

const emptyDetails = () => html`<aside class="card grp-actions shop-col-details shop-col-disabled">
      <h3 class="card-title">Shop Details</h3>
      <p class="shop-empty-hint">Select or create a shop to edit details.</p>
    </aside>`;

const nameSpriteRow = (shop) => html`<div class="shop-details-row shop-details-row-name-sprite">
        <div class="shop-field shop-field-name"><label for="shopNameInput">Shop Name</label>
          <input type="text" id="shopNameInput" class="shop-input" placeholder="e.g. Potion Shop" .value=${live(shop.shopName)} @change=${stored(shop, "name")}></div>
        <div class="shop-field shop-field-sprite"><label for="shopSpriteIdInput">Sprite</label>
          <input type="number" id="shopSpriteIdInput" class="shop-input" min="0" .value=${live(String(shop.spriteId))} @change=${stored(shop, "sprite")}></div>
      </div>`;

const mapRow = (shop) => html`<div class="shop-details-row shop-details-row-map">
        <div class="shop-field shop-field-map"><label for="shopMapInput">Map</label>
          <input type="text" id="shopMapInput" class="shop-input" placeholder="prontera" .value=${live(shop.map)} @change=${stored(shop, "map")}></div>
        <div class="shop-field shop-field-xy"><label for="shopXInput">X, Y</label>
          <div class="shop-xy-inputs">
            <input type="number" id="shopXInput" class="shop-input" placeholder="X" .value=${live(String(shop.x))} @change=${stored(shop, "x")}>
            <input type="number" id="shopYInput" class="shop-input" placeholder="Y" .value=${live(String(shop.y))} @change=${stored(shop, "y")}>
          </div></div>
      </div>`;

const directionPills = (shop) => html`<div class="shop-field shop-field-dir"><label>Dir</label>
          <div class="shop-direction-pills">${[0, 1, 2, 3, 4, 5].map(
            (n) =>
              html`<label class=${n === shop.direction ? "shop-dir-pill shop-dir-pill-selected" : "shop-dir-pill"}><input type="radio" name="shopDirection" value=${n} .checked=${live(n === shop.direction)} @change=${stored(shop, "direction")}>${n}</label>`,
          )}</div></div>`;

// The NPC sprite's preview, drawn anew for another sprite.
function spritePreview(shop) {
  const spriteUrl = spriteUrlOf(shop.spriteId);
  const preview = spritePreviewOf(spriteUrl);
  return keyed(
    spriteUrl,
    html`<div class="shop-sprite-preview-mini">
          <span class="shop-sprite-preview-label">Preview</span>
          <img id="shopSpritePreview" alt="" data-sprite-url=${spriteUrl} src=${preview.src ?? nothing} ?hidden=${preview.failed} @load=${() => spriteDrawn(spriteUrl)} @error=${() => spriteNotDrawn(spriteUrl)}>
          <span id="shopSpritePlaceholder" class="shop-sprite-placeholder" ?hidden=${preview.loaded}><a class="shop-sprite-link" href=${npcListPageUrl(serviceHosts().npcList, shop.spriteId)} target="_blank" rel="noopener noreferrer">View npclist</a></span>
          <div id="shopSpriteDebug" class="shop-sprite-debug">${preview.text}</div>
        </div>`,
  );
}

function detailsPane() {
  const shop = chosenShop();
  if (!shop) return emptyDetails();
  return html`<aside class="card grp-actions shop-col-details">
    <div class="shop-details-form"><div class="shop-details-block shop-details-compact">
      ${nameSpriteRow(shop)}
      ${mapRow(shop)}
      <div class="shop-details-row shop-details-row-sprite">
        ${directionPills(shop)}
        ${spritePreview(shop)}
      </div>
      <div class="shop-details-actions"><button id="btnShopGenerate" class="btn btn-primary" @click=${() => generateShopFile()}>Generate</button></div>
    </div></div>
  </aside>`;
}

export default {
  ...PAGE,
  layoutClass: "page-shop-npc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    shops: [],
    selectedShop: null,
    selectedShopItem: null,
    itemIconCache: new Map(),
    itemIconAsked: new Set(),
    itemIconBroken: new Set(),
    npcSpriteCache: new Map(),
    spritePreview: null,
    itemDetailCache: new Map(),
    shopWritten: {},
  }),
  render: () => html`${shopsPane()}${itemsPane()}${detailsPane()}`,
  // Started after every render and not awaited; on other pages they find nothing.
  afterRender() {
    loadShopSpritePreview();
    loadShopItemIcons();
  },
};
