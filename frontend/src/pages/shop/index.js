// The "Add Shop NPC" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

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
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
