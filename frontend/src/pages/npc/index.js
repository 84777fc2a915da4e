// The "Add NPC" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "add-npc",
  label: "Add NPC",
  layoutClass: "page-npc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    npcRows: [],
    npcIdStart: 10000,
    npcAppend: false,
    npcRemoveWithoutConfirm: false,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
