// The "Add GM Commands" page: choose a player group, tick commands and permissions, and get
// the group's entry for the server's groups.yml to paste. No back-end command but the clipboard.
import { html, nothing, render } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { repeat } from "lit-html/directives/repeat.js";
import { styleMap } from "lit-html/directives/style-map.js";
import { AppState } from "../../core/state.js";
import { renderApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { shell } from "../../bridge.js";
import {
  gmCommandDescriptions,
  gmCommandNames,
  gmGroups,
  gmPermissionDescriptions,
  gmPermissionNames,
} from "./data.js";
import { buildGroupsSection, chosenPercent, filterNames, tooltipPosition } from "./groups-section.js";
import PAGE from "../../page-table/gm.js";
import "./gm.css";

const TICK = html`<svg class="gm-cmd-tick" viewBox="0 0 16 16" width="12" height="12"><path d="M3 8.5l3.2 3L13 4.5" fill="none" stroke="currentColor" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>`;
const MAGNIFIER = html`<svg class="gm-cmd-search-icon" viewBox="0 0 16 16" width="14" height="14"><circle cx="7" cy="7" r="4.5" fill="none" stroke="currentColor" stroke-width="1.6"/><path d="M10.5 10.5L14 14" stroke="currentColor" stroke-width="1.6" stroke-linecap="round"/></svg>`;
const ARROW = html`<svg class="gm-cmd-btn-icon" viewBox="0 0 16 16" width="14" height="14"><path d="M3 8h9M8.5 4.5L12 8l-3.5 3.5" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/></svg>`;
const COPY_ICON = html`<svg class="gm-cmd-copy-icon" viewBox="0 0 16 16" width="12" height="12"><rect x="5" y="5" width="8" height="9" rx="1.5" fill="none" stroke="currentColor" stroke-width="1.4"/><path d="M3 11V3.5C3 2.7 3.7 2 4.5 2H10" fill="none" stroke="currentColor" stroke-width="1.4"/></svg>`;

// A tick, a search or a group change draws the page again but leaves the Output block on the
// section of the last full render, as Generate is what builds it.
let keepOutput = false;
function redraw() {
  keepOutput = true;
  renderApp();
}
let copied = false;

// The two lists differ only in their tables, state fields and element ids.
const LISTS = {
  commands: {
    names: gmCommandNames,
    descriptions: gmCommandDescriptions,
    chosen: () => AppState.gmSelectedCommands,
    search: () => AppState.gmCommandSearch,
    setSearch: (text) => (AppState.gmCommandSearch = text),
    attribute: "data-gm-cmd",
    cardClass: "gm-cmd-commands-card",
    listId: "gmCmdCommandList",
    searchId: "gmCmdCommandSearch",
    clearId: "gmCmdCommandSearchClear",
    selectAllId: "gmCmdSelectAllCmds",
    clearAllId: "gmCmdClearCmds",
  },
  permissions: {
    names: gmPermissionNames,
    descriptions: gmPermissionDescriptions,
    chosen: () => AppState.gmSelectedPermissions,
    search: () => AppState.gmPermissionSearch,
    setSearch: (text) => (AppState.gmPermissionSearch = text),
    attribute: "data-gm-perm",
    cardClass: "gm-cmd-perms-card",
    listId: "gmCmdPermList",
    searchId: "gmCmdPermSearch",
    clearId: "gmCmdPermSearchClear",
    selectAllId: "gmCmdSelectAllPerms",
    clearAllId: "gmCmdClearPerms",
  },
};

function listItems(list) {
  const shown = filterNames(list.names, list.search());
  if (shown.length === 0) return html`<div class="gm-cmd-empty">No items match your search.</div>`;
  const chosen = list.chosen();
  const tick = (name) => (event) => {
    if (event.target.checked) chosen.add(name);
    else chosen.delete(name);
    redraw();
  };
  return repeat(
    shown,
    (name) => name,
    (name) => {
      const on = chosen.has(name);
      return html`<label class=${on ? "gm-cmd-item gm-cmd-item-selected" : "gm-cmd-item"} data-gm-tooltip=${list.descriptions.get(name) ?? ""}>
      <span class=${on ? "gm-cmd-check-box gm-cmd-check-box-on" : "gm-cmd-check-box"}>${on ? TICK : nothing}</span>
      <input type="checkbox" class="gm-cmd-checkbox-hidden" data-gm-cmd=${list.attribute === "data-gm-cmd" ? name : nothing} data-gm-perm=${list.attribute === "data-gm-perm" ? name : nothing} .checked=${live(on)} @change=${tick(name)}>
      <span class="gm-cmd-label">${name}</span>
    </label>`;
    },
  );
}

function listCard(list, { icon, title, placeholder }) {
  const chosen = list.chosen().size;
  const total = list.names.length;
  const search = (text) => {
    list.setSearch(text);
    redraw();
  };
  const all = (add) => () => {
    if (add) for (const name of list.names) list.chosen().add(name);
    else list.chosen().clear();
    renderApp();
  };
  return html`<div class="card gm-cmd-card ${list.cardClass}">
    <div class="gm-cmd-panel-header">
      <div class="gm-cmd-panel-title-row">
        ${icon ? html`<span class="gm-cmd-panel-icon">${icon}</span>` : nothing}
        <span class="gm-cmd-panel-title">${title}</span>
        <span class="gm-cmd-badge">${chosen}<span class="gm-cmd-badge-total"> / ${total}</span></span>
      </div>
      <div class="gm-cmd-progress-bar"><div class="gm-cmd-progress-fill" style=${styleMap({ width: `${chosenPercent(chosen, total)}%` })}></div></div>
    </div>
    <div class="gm-cmd-toolbar">
      <div class="gm-cmd-search-wrap">${MAGNIFIER}<input type="text" id=${list.searchId} class="gm-cmd-search" placeholder=${placeholder} .value=${live(list.search())} autocomplete="off" spellcheck="false" @input=${(event) => search(event.target.value)}>${
        list.search()
          ? html`<button id=${list.clearId} class="gm-cmd-search-clear" type="button" title="Clear search" @click=${() => {
              list.setSearch("");
              renderApp();
            }}>✕</button>`
          : nothing
      }</div>
      <button id=${list.selectAllId} class="gm-cmd-chip gm-cmd-chip-all" type="button" @click=${all(true)}>Select All</button>
      <button id=${list.clearAllId} class="gm-cmd-chip gm-cmd-chip-clear" type="button" @click=${all(false)}>Clear</button>
    </div>
    <div id=${list.listId} class="gm-cmd-list">${listItems(list)}</div>
  </div>`;
}

function outputSection(section) {
  if (!section) {
    return html`<div class="gm-cmd-output-section gm-cmd-output-empty">
      <div class="gm-cmd-output-header"><span class="gm-cmd-output-label">Output</span></div>
      <div class="gm-cmd-hint-box"><span class="gm-cmd-hint-icon">📋</span><span>Select commands and/or permissions, then click <b>Generate groups.yml</b> to preview the output here.</span></div>
    </div>`;
  }
  return html`<div class="gm-cmd-output-section">
    <div class="gm-cmd-output-header"><span class="gm-cmd-output-label">Output</span><button id="gmCmdCopyOutput" class="gm-cmd-copy-btn" type="button" @click=${copySection}>${COPY_ICON}<span class="gm-cmd-copy-text">${copied ? "Copied!" : "Copy"}</span></button></div>
    <pre id="gmCmdOutput" class="gm-cmd-output-pre">${section}</pre>
  </div>`;
}

function summaryRow(label, count, key) {
  return html`<div class="gm-cmd-summary-row"><span class="gm-cmd-summary-label">${label}</span><span class=${count > 0 ? "gm-cmd-summary-val gm-cmd-summary-active" : "gm-cmd-summary-val"} data-gm-summary=${key}>${count}</span></div>`;
}

function chooseGroup(event) {
  const group = gmGroups.find((g) => String(g.id) === event.target.value);
  if (!group) return;
  AppState.gmGroupId = group.id;
  AppState.gmGroupName = group.name;
  redraw();
}

function generate() {
  if (!buildGroupsSection(AppState)) {
    setStatus("Please select at least one command or permission.", true);
    return;
  }
  renderApp();
  setStatus("groups.yml section generated!");
}

function resetAll() {
  AppState.gmSelectedCommands.clear();
  AppState.gmSelectedPermissions.clear();
  AppState.gmGroupId = 99;
  AppState.gmGroupName = "Admin";
  AppState.gmCommandSearch = "";
  AppState.gmPermissionSearch = "";
  renderApp();
}

export function renderGmCommandsPage() {
  if (!keepOutput) AppState.gmOutput = buildGroupsSection(AppState);
  keepOutput = false;
  return html`<div class="gm-cmd-page">
    ${listCard(LISTS.commands, { icon: "⌨", title: "Commands", placeholder: "Search commands..." })}
    ${listCard(LISTS.permissions, { icon: "", title: "Permissions", placeholder: "Search permissions..." })}
    <aside class="card gm-cmd-card gm-cmd-output-card">
      <div class="gm-cmd-panel-header gm-cmd-panel-header-flat"><div class="gm-cmd-panel-title-row"><span class="gm-cmd-panel-icon">⚙</span><span class="gm-cmd-panel-title">Group Config</span></div></div>
      <div class="gm-cmd-config-section">
        <div class="gm-cmd-config-row">
          <label class="gm-cmd-field gm-cmd-field-group"><span class="gm-cmd-field-label">Group</span>
            <select id="gmCmdGroupSelect" class="gm-cmd-input gm-cmd-select" .value=${live(String(AppState.gmGroupId))} @change=${chooseGroup}>${gmGroups.map(
              (g) =>
                html`<option value=${g.id} ?selected=${g.id === AppState.gmGroupId}>${g.id} — ${g.name}</option>`,
            )}</select></label>
          <label class="gm-cmd-field gm-cmd-field-id"><span class="gm-cmd-field-label">ID</span>
            <input type="text" id="gmCmdGroupId" class="gm-cmd-input gm-cmd-input-readonly" .value=${live(String(AppState.gmGroupId))} readonly></label>
        </div>
        <div class="gm-cmd-selection-summary">
          ${summaryRow("Commands", AppState.gmSelectedCommands.size, "commands")}
          ${summaryRow("Permissions", AppState.gmSelectedPermissions.size, "permissions")}
        </div>
      </div>
      <div class="gm-cmd-actions">
        <button id="gmCmdGenerate" class="btn btn-primary gm-cmd-btn-generate" type="button" @click=${generate}>Generate groups.yml ${ARROW}</button>
        <button id="gmCmdReset" class="btn gm-cmd-btn-reset" type="button" @click=${resetAll}>Reset All</button>
      </div>
      ${outputSection(AppState.gmOutput)}
    </aside>
  </div>`;
}

// The page's own clipboard write first; where the web view refuses it, the shell's.
async function writeClipboard(text) {
  try {
    if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
    await navigator.clipboard.writeText(text);
  } catch (_) {
    await shell.writeClipboard({ text });
  }
}

async function copySection() {
  const section = buildGroupsSection(AppState);
  if (!section) return;
  try {
    await writeClipboard(section);
  } catch (_) {
    setStatus("Failed to copy.", true);
    return;
  }
  copied = true;
  redraw();
  setStatus("Copied to clipboard!");
  setTimeout(() => {
    copied = false;
    if (AppState.currentPage === PAGE.key) renderApp();
  }, 1500);
}

// Tooltip: one element in the body and one set of document listeners for every render.
let tooltipListening = false;

function tooltipElement() {
  let tip = document.getElementById("gm-cmd-tooltip");
  if (!tip) {
    tip = document.createElement("div");
    tip.id = "gm-cmd-tooltip";
    tip.className = "gm-cmd-tooltip";
    document.body.appendChild(tip);
  }
  return tip;
}

function placeTooltip(tip, x, y) {
  const { left, top } = tooltipPosition(
    x,
    y,
    tip.offsetWidth,
    tip.offsetHeight,
    window.innerWidth,
    window.innerHeight,
  );
  tip.style.left = `${left}px`;
  tip.style.top = `${top}px`;
}

function installTooltip() {
  tooltipElement();
  if (tooltipListening) return;
  tooltipListening = true;
  document.addEventListener("pointerover", (event) => {
    const tip = tooltipElement();
    const holder = event.target instanceof Element ? event.target.closest("[data-gm-tooltip]") : null;
    if (!holder) {
      tip.classList.remove("gm-cmd-tooltip-visible");
      return;
    }
    render(html`<span class="gm-cmd-tooltip-label">Description:</span> ${holder.dataset.gmTooltip}`, tip);
    tip.classList.add("gm-cmd-tooltip-visible");
    placeTooltip(tip, event.clientX, event.clientY);
  });
  document.addEventListener("pointermove", (event) => {
    const tip = tooltipElement();
    if (tip.classList.contains("gm-cmd-tooltip-visible")) placeTooltip(tip, event.clientX, event.clientY);
  });
  document.documentElement.addEventListener("pointerleave", () =>
    tooltipElement().classList.remove("gm-cmd-tooltip-visible"),
  );
}

export default {
  ...PAGE,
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
  render: renderGmCommandsPage,
  afterRender: installTooltip,
};
