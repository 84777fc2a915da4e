// The "Add Shop NPC" page: shops with a map position, a facing, an NPC sprite and items with
// prices, written by generate_shop_npc. Looks up the NPC sprite preview, item icons and (with
// the user's key) item details in the background.
import { invokeCommand } from "../../bridge.js";
import { html } from "../../core/html.js";
import { once } from "../../core/pending.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { setStatus } from "../../core/status.js";
import { askConfirm } from "../../core/widgets.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import {
  directionOf,
  itemIconUrl,
  missingIdMessage,
  moveItem,
  newShop,
  nonNegative,
  npcListPageUrl,
  shopArgs,
} from "./model.js";
import { integerOf } from "../package/model.js";
import { loadShopItemIcons, loadShopSpritePreview, spriteUrlOf } from "./loaders.js";
import { openShopItemPicker } from "./picker.js";
import { openShopItemInfo } from "./item-info.js";
import { shopItemId } from "./names.js";
import "./shop.css";

function chosenShop() {
  const i = AppState.selectedShop;
  return i === null ? null : (AppState.shops[i] ?? null);
}

function shopsPane() {
  const shops = AppState.shops;
  return html`<div class="card grp-items shop-col-shops">
    <div class="card-header"><h3 class="card-title">Shops</h3><span class="item-count">${shops.length} ${shops.length === 1 ? "shop" : "shops"}</span></div>
    <div class="shop-list-wrap">${shops.map(
      (shop, i) =>
        html`<div class="shop-row${i === AppState.selectedShop ? " shop-row-active" : ""}" data-shop-idx="${i}">${shop.shopName || "Untitled Shop"}</div>`,
    )}</div>
    <div class="shop-add-row">
      <button id="btnShopCreate" class="btn btn-sm">Create</button>
      <button id="btnShopDelete" class="btn btn-sm btn-danger"${chosenShop() ? "" : html` disabled`}>Delete</button>
    </div>
  </div>`;
}

function itemsPane() {
  const shop = chosenShop();
  const items = shop ? shop.items : [];
  const imageHost = serviceHosts().itemImage;
  return html`<div class="card grp-items shop-col-items${shop ? "" : " shop-col-disabled"}">
    <div class="card-header"><h3 class="card-title">Items${shop ? ` — ${shop.shopName || "Shop"}` : ""}</h3><span class="item-count">${items.length} items</span></div>
    <div class="grid-wrap"><table class="item-grid shop-item-grid">
      <thead><tr><th class="col-remove"></th><th class="col-drag"></th><th class="col-item-icon"></th><th>Item</th><th>Price (zeny)</th></tr></thead>
      <tbody>${items.map((item, i) => {
        const id = shopItemId(item);
        return html`<tr class="shop-item-row${i === AppState.selectedShopItem ? " shop-row-active" : ""}" data-shop-item-idx="${i}">
          <td class="col-remove"><button class="shop-del-btn" data-shop-remove-item="${i}">×</button></td>
          <td class="col-drag" title="Drag"><span class="shop-drag-handle" data-shop-drag-handle data-shop-item-idx="${i}">≡</span></td>
          <td class="col-item-icon" data-item-id="${id}"><img class="shop-item-icon" src="${itemIconUrl(imageHost, id)}" alt=""></td>
          <td><span class="shop-item-name" title="${item.aegisName}">${item.displayName || item.aegisName}</span></td>
          <td><input type="number" min="0" class="shop-input shop-price-input" data-shop-item-price="${i}" value="${item.price}"></td>
        </tr>`;
      })}</tbody>
    </table></div>
    <div class="shop-add-row"><button id="btnShopAddItem" class="btn btn-sm"${shop ? "" : html` disabled`}>+ Add Item</button></div>
  </div>`;
}

function detailsPane() {
  const shop = chosenShop();
  if (!shop) {
    return html`<aside class="card grp-actions shop-col-details shop-col-disabled">
      <h3 class="card-title">Shop Details</h3>
      <p class="shop-empty-hint">Select or create a shop to edit details.</p>
    </aside>`;
  }
  const npcHost = serviceHosts().npcList;
  return html`<aside class="card grp-actions shop-col-details">
    <div class="shop-details-form"><div class="shop-details-block shop-details-compact">
      <div class="shop-details-row shop-details-row-name-sprite">
        <div class="shop-field shop-field-name"><label for="shopNameInput">Shop Name</label>
          <input type="text" id="shopNameInput" class="shop-input" placeholder="e.g. Potion Shop" value="${shop.shopName}"></div>
        <div class="shop-field shop-field-sprite"><label for="shopSpriteIdInput">Sprite</label>
          <input type="number" id="shopSpriteIdInput" class="shop-input" min="0" value="${shop.spriteId}"></div>
      </div>
      <div class="shop-details-row shop-details-row-map">
        <div class="shop-field shop-field-map"><label for="shopMapInput">Map</label>
          <input type="text" id="shopMapInput" class="shop-input" placeholder="prontera" value="${shop.map}"></div>
        <div class="shop-field shop-field-xy"><label for="shopXInput">X, Y</label>
          <div class="shop-xy-inputs">
            <input type="number" id="shopXInput" class="shop-input" placeholder="X" value="${shop.x}">
            <input type="number" id="shopYInput" class="shop-input" placeholder="Y" value="${shop.y}">
          </div></div>
      </div>
      <div class="shop-details-row shop-details-row-sprite">
        <div class="shop-field shop-field-dir"><label>Dir</label>
          <div class="shop-direction-pills">${[0, 1, 2, 3, 4, 5].map(
            (n) =>
              html`<label class="shop-dir-pill${n === shop.direction ? " shop-dir-pill-selected" : ""}"><input type="radio" name="shopDirection" value="${n}"${n === shop.direction ? html` checked` : ""}>${n}</label>`,
          )}</div></div>
        <div class="shop-sprite-preview-mini">
          <span class="shop-sprite-preview-label">Preview</span>
          <img id="shopSpritePreview" alt="" data-sprite-url="${spriteUrlOf(shop.spriteId)}">
          <span id="shopSpritePlaceholder" class="shop-sprite-placeholder"><a class="shop-sprite-link" href="${npcListPageUrl(npcHost, shop.spriteId)}" target="_blank" rel="noopener noreferrer">View npclist</a></span>
          <div id="shopSpriteDebug" class="shop-sprite-debug"></div>
        </div>
      </div>
      <div class="shop-details-actions"><button id="btnShopGenerate" class="btn btn-primary">Generate</button></div>
    </div></div>
  </aside>`;
}

export async function generateShopFile() {
  const shops = AppState.shops;
  if (shops.length === 0) {
    setStatus("Add at least one shop.", true);
    return;
  }
  const built = shopArgs(shops, shopItemId);
  if (built.missing) {
    setStatus(missingIdMessage(built.missing), true);
    return;
  }
  await once("shop:generate", async () => {
    setStatus("Generating...");
    try {
      await invokeCommand("generate_shop_npc", built.args);
      setStatus("Shop NPC file generated successfully!");
    } catch (error) {
      setStatus("Error: " + error, true);
    }
  });
}

const onRowBody = (event) => !event.target.closest("input, button, select, textarea");

// Reordering by the drag handle: no threshold; the drop row takes the item's place.
function bindShopItemDrag(app) {
  const shop = chosenShop();
  if (!shop) return;
  const rows = () => [...app.querySelectorAll("tr.shop-item-row")];
  const rowAt = (event) =>
    document.elementFromPoint(event.clientX, event.clientY)?.closest("tr.shop-item-row");
  for (const handle of app.querySelectorAll("[data-shop-drag-handle]")) {
    handle.addEventListener("mousedown", (down) => {
      if (down.button !== 0) return;
      down.preventDefault();
      const from = Number(handle.dataset.shopItemIdx);
      const dragged = handle.closest("tr");
      dragged?.classList.add("shop-drag-dragging");
      const move = (event) => {
        for (const row of rows()) row.classList.remove("shop-drag-over");
        const over = rowAt(event);
        if (over && over !== dragged) over.classList.add("shop-drag-over");
      };
      const up = (event) => {
        document.removeEventListener("mousemove", move);
        document.removeEventListener("mouseup", up);
        for (const row of rows()) row.classList.remove("shop-drag-dragging", "shop-drag-over");
        const over = rowAt(event);
        const to = over ? Number(over.dataset.shopItemIdx) : from;
        if (to === from || Number.isNaN(to)) return;
        moveItem(shop.items, from, to);
        AppState.selectedShopItem = to;
        renderApp();
      };
      document.addEventListener("mousemove", move);
      document.addEventListener("mouseup", up);
    });
  }
}

function bind(app) {
  const byId = (id) => app.querySelector("#" + id);
  const shop = chosenShop();
  byId("btnShopCreate")?.addEventListener("click", () => {
    AppState.shops.push(newShop());
    AppState.selectedShop = AppState.shops.length - 1;
    AppState.selectedShopItem = null;
    renderApp();
  });
  // The page's own question, not the web view's confirm(), which would hold the page's only
  // script thread (and every pending command answer) while it is open.
  byId("btnShopDelete")?.addEventListener("click", async () => {
    if (!shop || !(await askConfirm("Delete Shop", "Delete this shop?", { confirm: "Delete", danger: true })))
      return;
    const at = AppState.shops.indexOf(shop);
    if (at < 0) return;
    AppState.shops.splice(at, 1);
    AppState.selectedShop = AppState.shops.length === 0 ? null : Math.min(at, AppState.shops.length - 1);
    AppState.selectedShopItem = null;
    renderApp();
  });
  for (const row of app.querySelectorAll(".shop-row[data-shop-idx]")) {
    row.addEventListener("click", () => {
      AppState.selectedShop = Number(row.dataset.shopIdx);
      AppState.selectedShopItem = null;
      renderApp();
    });
  }
  byId("btnShopAddItem")?.addEventListener("click", () => {
    if (chosenShop()) openShopItemPicker();
  });
  byId("btnShopGenerate")?.addEventListener("click", () => generateShopFile());
  // Direct icons that fail to load hide themselves; the icon loader shows them again.
  for (const img of app.querySelectorAll("img.shop-item-icon")) {
    img.addEventListener("error", () => (img.style.display = "none"));
  }
  if (!shop) return;

  for (const button of app.querySelectorAll("[data-shop-remove-item]")) {
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      shop.items.splice(Number(button.dataset.shopRemoveItem), 1);
      AppState.selectedShopItem = null;
      renderApp();
    });
  }
  for (const row of app.querySelectorAll("tr.shop-item-row")) {
    const index = Number(row.dataset.shopItemIdx);
    row.addEventListener("click", (event) => {
      if (!onRowBody(event)) return;
      AppState.selectedShopItem = index;
      renderApp();
    });
    row.addEventListener("dblclick", (event) => {
      if (onRowBody(event)) openShopItemInfo(index);
    });
  }
  const prices = [...app.querySelectorAll("[data-shop-item-price]")];
  prices.forEach((input, at) => {
    input.addEventListener(
      "change",
      () => (shop.items[Number(input.dataset.shopItemPrice)].price = nonNegative(input.value)),
    );
    input.addEventListener("keydown", (event) => {
      if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
      event.preventDefault();
      prices[event.key === "ArrowUp" ? at - 1 : at + 1]?.focus();
    });
  });
  byId("shopNameInput")?.addEventListener(
    "change",
    (event) => (shop.shopName = event.target.value.trim() || "New Shop"),
  );
  byId("shopMapInput")?.addEventListener(
    "change",
    (event) => (shop.map = event.target.value.trim() || "prontera"),
  );
  byId("shopXInput")?.addEventListener("change", (event) => (shop.x = integerOf(event.target.value, 0)));
  byId("shopYInput")?.addEventListener("change", (event) => (shop.y = integerOf(event.target.value, 0)));
  for (const radio of app.querySelectorAll('input[name="shopDirection"]')) {
    radio.addEventListener("change", () => {
      shop.direction = directionOf(radio.value);
      renderApp();
    });
  }
  byId("shopSpriteIdInput")?.addEventListener("change", (event) => {
    shop.spriteId = nonNegative(event.target.value);
    renderApp();
  });
  bindShopItemDrag(app);
}

export default {
  key: "add-shop-npc",
  label: "Add Shop NPC",
  layoutClass: "page-shop-npc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    shops: [],
    selectedShop: null,
    selectedShopItem: null,
    itemIconCache: new Map(),
    npcSpriteCache: new Map(),
    itemDetailCache: new Map(),
  }),
  render: () => html`${shopsPane()}${itemsPane()}${detailsPane()}`,
  bind,
  // Started after every render and not awaited; on other pages they find nothing.
  afterRender() {
    loadShopSpritePreview();
    loadShopItemIcons();
  },
};
