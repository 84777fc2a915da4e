// The "Add Weapon" page. Until its body is built it shows an empty card.
import { html } from "../../core/html.js";

export default {
  key: "costume-weapon",
  label: "Add Weapon",
  layoutClass: "page-weapon",
  // This page's slice of AppState, merged in once at start.
  state: () => ({
    weaponRows: [],
    weaponDescriptions: new Map(),
    weaponJobsVisited: new Set(),
    weaponOptionsVisited: new Set(),
    weaponResetRows: new Set(),
    weaponItemIdStart: 13000,
    weaponIdStart: 103,
    weaponAppend: false,
    selectedWeaponRow: null,
  }),
  render: () => html`<div class="card grp-items"></div>`,
  bind: () => {},
};
