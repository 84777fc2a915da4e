// The "Add GM Commands" page: choose a player group, tick commands and permissions, and get
// the group's entry for the server's groups.yml to paste. No back-end command but the clipboard.
import { html, markupText, trusted } from "../../core/html.js";
import { AppState } from "../../core/state.js";
import { renderApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { invokeCommand } from "../../bridge.js";
import {
  gmCommandDescriptions,
  gmCommandNames,
  gmGroups,
  gmPermissionDescriptions,
  gmPermissionNames,
} from "./data.js";
import { buildGroupsSection, chosenPercent, filterNames, tooltipPosition } from "./groups-section.js";
import "./gm.css";

const PAGE_KEY = "add-gm-commands";
const TICK = trusted(
  '<svg class="gm-cmd-tick" viewBox="0 0 16 16" width="12" height="12"><path d="M3 8.5l3.2 3L13 4.5" fill="none" stroke="currentColor" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>',
);
const MAGNIFIER = trusted(
  '<svg class="gm-cmd-search-icon" viewBox="0 0 16 16" width="14" height="14"><circle cx="7" cy="7" r="4.5" fill="none" stroke="currentColor" stroke-width="1.6"/><path d="M10.5 10.5L14 14" stroke="currentColor" stroke-width="1.6" stroke-linecap="round"/></svg>',
);
const ARROW = trusted(
  '<svg class="gm-cmd-btn-icon" viewBox="0 0 16 16" width="14" height="14"><path d="M3 8h9M8.5 4.5L12 8l-3.5 3.5" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/></svg>',
);
const COPY_ICON = trusted(
  '<svg class="gm-cmd-copy-icon" viewBox="0 0 16 16" width="12" height="12"><rect x="5" y="5" width="8" height="9" rx="1.5" fill="none" stroke="currentColor" stroke-width="1.4"/><path d="M3 11V3.5C3 2.7 3.7 2 4.5 2H10" fill="none" stroke="currentColor" stroke-width="1.4"/></svg>',
);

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

function clearButton(list) {
  return html`<button id="${list.clearId}" class="gm-cmd-search-clear" type="button" title="Clear search">✕</button>`;
}

function listCard(list, { icon, title, placeholder }) {
  const chosen = list.chosen().size;
  const total = list.names.length;
  return html`<div class="card gm-cmd-card ${list.cardClass}">
    <div class="gm-cmd-panel-header">
      <div class="gm-cmd-panel-title-row">
        ${icon ? html`<span class="gm-cmd-panel-icon">${icon}</span>` : ""}
        <span class="gm-cmd-panel-title">${title}</span>
        <span class="gm-cmd-badge">${chosen}<span class="gm-cmd-badge-total"> / ${total}</span></span>
      </div>
      <div class="gm-cmd-progress-bar"><div class="gm-cmd-progress-fill" style="width:${chosenPercent(chosen, total)}%"></div></div>
    </div>
    <div class="gm-cmd-toolbar">
      <div class="gm-cmd-search-wrap">${MAGNIFIER}<input type="text" id="${list.searchId}" class="gm-cmd-search" placeholder="${placeholder}" value="${list.search()}" autocomplete="off" spellcheck="false">${list.search() ? clearButton(list) : ""}</div>
      <button id="${list.selectAllId}" class="gm-cmd-chip gm-cmd-chip-all" type="button">Select All</button>
      <button id="${list.clearAllId}" class="gm-cmd-chip gm-cmd-chip-clear" type="button">Clear</button>
    </div>
    <div id="${list.listId}" class="gm-cmd-list"></div>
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
    <div class="gm-cmd-output-header"><span class="gm-cmd-output-label">Output</span><button id="gmCmdCopyOutput" class="gm-cmd-copy-btn" type="button">${COPY_ICON}<span class="gm-cmd-copy-text">Copy</span></button></div>
    <pre id="gmCmdOutput" class="gm-cmd-output-pre">${section}</pre>
  </div>`;
}

function summaryRow(label, count, key) {
  return html`<div class="gm-cmd-summary-row"><span class="gm-cmd-summary-label">${label}</span><span class="gm-cmd-summary-val${count > 0 ? " gm-cmd-summary-active" : ""}" data-gm-summary="${key}">${count}</span></div>`;
}

export function renderGmCommandsPage() {
  AppState.gmOutput = buildGroupsSection(AppState);
  return html`<div class="gm-cmd-page">
    ${listCard(LISTS.commands, { icon: "⌨", title: "Commands", placeholder: "Search commands..." })}
    ${listCard(LISTS.permissions, { icon: "", title: "Permissions", placeholder: "Search permissions..." })}
    <aside class="card gm-cmd-card gm-cmd-output-card">
      <div class="gm-cmd-panel-header gm-cmd-panel-header-flat"><div class="gm-cmd-panel-title-row"><span class="gm-cmd-panel-icon">⚙</span><span class="gm-cmd-panel-title">Group Config</span></div></div>
      <div class="gm-cmd-config-section">
        <div class="gm-cmd-config-row">
          <label class="gm-cmd-field gm-cmd-field-group"><span class="gm-cmd-field-label">Group</span>
            <select id="gmCmdGroupSelect" class="gm-cmd-input gm-cmd-select">${gmGroups.map(
              (g) =>
                html`<option value="${g.id}"${g.id === AppState.gmGroupId ? trusted(" selected") : ""}>${g.id} — ${g.name}</option>`,
            )}</select></label>
          <label class="gm-cmd-field gm-cmd-field-id"><span class="gm-cmd-field-label">ID</span>
            <input type="text" id="gmCmdGroupId" class="gm-cmd-input gm-cmd-input-readonly" value="${AppState.gmGroupId}" readonly></label>
        </div>
        <div class="gm-cmd-selection-summary">
          ${summaryRow("Commands", AppState.gmSelectedCommands.size, "commands")}
          ${summaryRow("Permissions", AppState.gmSelectedPermissions.size, "permissions")}
        </div>
      </div>
      <div class="gm-cmd-actions">
        <button id="gmCmdGenerate" class="btn btn-primary gm-cmd-btn-generate" type="button">Generate groups.yml ${ARROW}</button>
        <button id="gmCmdReset" class="btn gm-cmd-btn-reset" type="button">Reset All</button>
      </div>
      ${outputSection(AppState.gmOutput)}
    </aside>
  </div>`;
}

function listItems(list) {
  const shown = filterNames(list.names, list.search());
  if (shown.length === 0) return html`<div class="gm-cmd-empty">No items match your search.</div>`;
  const chosen = list.chosen();
  return shown.map((name) => {
    const on = chosen.has(name);
    return html`<label class="gm-cmd-item${on ? " gm-cmd-item-selected" : ""}" data-gm-tooltip="${list.descriptions.get(name) ?? ""}">
      <span class="gm-cmd-check-box${on ? " gm-cmd-check-box-on" : ""}">${on ? TICK : ""}</span>
      <input type="checkbox" class="gm-cmd-checkbox-hidden" ${trusted(list.attribute)}="${name}"${on ? trusted(" checked") : ""}>
      <span class="gm-cmd-label">${name}</span>
    </label>`;
  });
}

// Counts of the card's badge, its progress bar and the summary, after a tick.
function updateCounts(list) {
  const card = document.querySelector(`.${list.cardClass}`);
  const chosen = list.chosen().size;
  const badge = card?.querySelector(".gm-cmd-badge");
  if (badge)
    badge.innerHTML = markupText(
      html`${chosen}<span class="gm-cmd-badge-total"> / ${list.names.length}</span>`,
    );
  const fill = card?.querySelector(".gm-cmd-progress-fill");
  if (fill) fill.style.width = `${chosenPercent(chosen, list.names.length)}%`;
  for (const [key, set] of [
    ["commands", AppState.gmSelectedCommands],
    ["permissions", AppState.gmSelectedPermissions],
  ]) {
    const value = document.querySelector(`[data-gm-summary="${key}"]`);
    if (!value) continue;
    value.textContent = String(set.size);
    value.classList.toggle("gm-cmd-summary-active", set.size > 0);
  }
}

// Redraws one list and binds its check boxes; a tick changes the set and the counts but does
// not render the page, so the Output keeps the section of the last render.
export function renderGmList(list) {
  const element = document.getElementById(list.listId);
  if (!element) return;
  element.innerHTML = markupText(listItems(list));
  for (const box of element.querySelectorAll(".gm-cmd-checkbox-hidden")) {
    box.addEventListener("change", () => {
      const name = box.getAttribute(list.attribute);
      const set = list.chosen();
      if (box.checked) set.add(name);
      else set.delete(name);
      const item = box.closest(".gm-cmd-item");
      item?.classList.toggle("gm-cmd-item-selected", box.checked);
      const mark = item?.querySelector(".gm-cmd-check-box");
      if (mark) {
        mark.classList.toggle("gm-cmd-check-box-on", box.checked);
        mark.innerHTML = markupText(box.checked ? TICK : "");
      }
      updateCounts(list);
    });
  }
}

function bindSearch(list) {
  const input = document.getElementById(list.searchId);
  const bindClear = (button) =>
    button?.addEventListener("click", () => {
      list.setSearch("");
      renderApp();
    });
  bindClear(document.getElementById(list.clearId));
  input?.addEventListener("input", () => {
    list.setSearch(input.value);
    renderGmList(list);
    const existing = document.getElementById(list.clearId);
    if (input.value && !existing) {
      input.insertAdjacentHTML("afterend", markupText(clearButton(list)));
      bindClear(document.getElementById(list.clearId));
    } else if (!input.value && existing) existing.remove();
  });
  document.getElementById(list.selectAllId)?.addEventListener("click", () => {
    for (const name of list.names) list.chosen().add(name);
    renderApp();
  });
  document.getElementById(list.clearAllId)?.addEventListener("click", () => {
    list.chosen().clear();
    renderApp();
  });
}

// The page's own clipboard write first; where the web view refuses it, the shell's.
async function writeClipboard(text) {
  try {
    if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
    await navigator.clipboard.writeText(text);
  } catch (_) {
    await invokeCommand("write_clipboard", { text });
  }
}

async function copySection(button) {
  const section = buildGroupsSection(AppState);
  if (!section) return;
  try {
    await writeClipboard(section);
  } catch (_) {
    setStatus("Failed to copy.", true);
    return;
  }
  const label = button.querySelector(".gm-cmd-copy-text");
  if (label) label.textContent = "Copied!";
  setStatus("Copied to clipboard!");
  setTimeout(() => {
    if (AppState.currentPage === PAGE_KEY) renderApp();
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
    tip.innerHTML = markupText(
      html`<span class="gm-cmd-tooltip-label">Description:</span> ${holder.dataset.gmTooltip}`,
    );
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

export function bindGmCommandsPage() {
  renderGmList(LISTS.commands);
  renderGmList(LISTS.permissions);
  bindSearch(LISTS.commands);
  bindSearch(LISTS.permissions);
  const select = document.getElementById("gmCmdGroupSelect");
  select?.addEventListener("change", () => {
    const group = gmGroups.find((g) => String(g.id) === select.value);
    if (!group) return;
    AppState.gmGroupId = group.id;
    AppState.gmGroupName = group.name;
    const idInput = document.getElementById("gmCmdGroupId");
    if (idInput) idInput.value = String(group.id);
  });
  document.getElementById("gmCmdGenerate")?.addEventListener("click", () => {
    if (!buildGroupsSection(AppState)) {
      setStatus("Please select at least one command or permission.", true);
      return;
    }
    renderApp();
    setStatus("groups.yml section generated!");
  });
  document.getElementById("gmCmdReset")?.addEventListener("click", () => {
    AppState.gmSelectedCommands.clear();
    AppState.gmSelectedPermissions.clear();
    AppState.gmGroupId = 99;
    AppState.gmGroupName = "Admin";
    AppState.gmCommandSearch = "";
    AppState.gmPermissionSearch = "";
    renderApp();
  });
  const copy = document.getElementById("gmCmdCopyOutput");
  copy?.addEventListener("click", () => copySection(copy));
  installTooltip();
}

export default {
  key: PAGE_KEY,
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
  render: renderGmCommandsPage,
  bind: bindGmCommandsPage,
};
