// The "Add Mob" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "add-mob",
  label: "Add Mob",
  layoutClass: "page-mob",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    mobRows: [],
    mobIdStart: 4000,
    mobAppend: false,
    mobRemoveWithoutConfirm: false,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
