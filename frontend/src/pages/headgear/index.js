// The "Add Headgears" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "headgears",
  label: "Add Headgears",
  layoutClass: "",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    headgearRows: [],
    headgearDescriptions: new Map(),
    headgearViewIdStart: 2661,
    headgearItemIdStart: 40068,
    costumeHeadgear: false,
    headgearAppend: false,
    selectedHeadgearRow: null,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
