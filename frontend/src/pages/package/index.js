// The "Add Item Package" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "item-package",
  label: "Add Item Package",
  layoutClass: "page-package",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    packageEntries: [],
    firstPackageId: 101060,
    selectedPackageEntry: null,
    selectedPackageGroup: null,
    packageAppend: false,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
