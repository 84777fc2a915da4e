// The "Add Etc" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "costume-etc",
  label: "Add Etc",
  layoutClass: "page-etc",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    etcRows: [],
    etcDescriptions: new Map(),
    etcItemIdStart: 30000,
    selectedEtcRow: null,
    customEtcFlags: new Set(),
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
