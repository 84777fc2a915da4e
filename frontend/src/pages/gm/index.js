// The "Add GM Commands" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "add-gm-commands",
  label: "Add GM Commands",
  layoutClass: "page-gm-commands",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    gmSelectedCommands: new Set(),
    gmSelectedPermissions: new Set(),
    gmGroupId: 99,
    gmGroupName: "Admin",
    gmCommandSearch: "",
    gmPermissionSearch: "",
    gmOutput: "",
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
