// The "Add Garment" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "costume-garment",
  label: "Add Garment",
  layoutClass: "",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    garmentRows: [],
    garmentDescriptions: new Map(),
    garmentItemIdStart: 25000,
    spriterobeIdStart: 1,
    costumeGarment: false,
    garmentAppend: false,
    selectedGarmentRow: null,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
