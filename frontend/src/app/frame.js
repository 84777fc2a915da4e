// The page frame: header with the id-range box and the tab bar, the current page's body, the
// footer. Rendered with lit-html from AppState after every change: only what changed is touched.
import { html, nothing, render } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { setStatus } from "../core/status.js";
import { AppState, addStateSlice } from "../core/state.js";
import { setRenderer } from "../core/render.js";
import { applyStartChange, lastId, leadingInt } from "../core/rows.js";
import { openMenu } from "../core/modal.js";
import { showSuccess, showToast } from "../core/widgets.js";
import { SettingsStore, readStoredWindowMode } from "../core/settings.js";
import { openSettingsDialog } from "./settings-dialog.js";
import { openTutorialDialog } from "./help.js";
import { PAGES, pageByKey } from "../pages/index.js";
import { openGrfContentsBrowser, warmSpriteBrowserOnceShown } from "../grf/index.js";
import { stopAllSpriteAnimations } from "../sprites/render.js";
import { listen, shell } from "../bridge.js";
import { afterNextRender } from "../splash-handover.js";
import { loadBonusTemplates } from "../preview/index.js";

// A start typed as anything but a whole number ("45,001") keeps the start it had, and the field
// says so until a number is typed: reading its leading digits would take 45 without a word.
const startFaults = new Map(); // AppState field -> the text typed
export const startNotNumberText = (text, label, kept) =>
  `"${text}" is not a whole number; the ${label} stays ${kept}.`;

const startLabel = (range) => range.label.replace(/ \(Last: $/, "");

function commitStart(page, range, text) {
  const number = /^\s*[+-]?\d+\s*$/.test(text);
  if (number) {
    startFaults.delete(range.field);
    applyStartChange(page.fields, range.field, leadingInt(text, 0));
  } else {
    startFaults.set(range.field, text);
  }
  renderApp();
  if (!number) setStatus(startNotNumberText(text, startLabel(range), AppState[range.field]), true);
}

// The page's id-range box: each start with the last id its rows take (a page without
// `idRanges` has no box).
function idRangeBox(page) {
  const ranges = page.idRanges;
  if (!ranges) return nothing;
  const count = AppState[page.fields?.rows]?.length ?? 0;
  const pairs = ranges.length
    ? ranges.map((r) => {
        const last = lastId(AppState[r.field], count);
        const fault = startFaults.get(r.field);
        return html`<label for=${r.id}>${r.label}${last === null ? "—" : last})</label><input
            type="text"
            id=${r.id}
            class=${fault === undefined ? nothing : "cell-warning"}
            title=${fault === undefined ? nothing : startNotNumberText(fault, startLabel(r), AppState[r.field])}
            .value=${live(fault ?? String(AppState[r.field]))}
            @change=${(event) => commitStart(page, r, event.target.value)}
          />`;
      })
    : html`<span class="id-range-empty">—</span>`;
  return html`<div class="grp-ids"><div class="grp-ids-inline"><h3 class="card-title">ID Range</h3><div class="row">${pairs}</div></div></div>`;
}

function showPage(key) {
  AppState.currentPage = key;
  renderApp();
}

function header(page) {
  return html`<header class="app-header">
    <div class="header-top"><img class="tovik-logo" src="/Tovik.png" alt="Emberhall" />${idRangeBox(page)}</div>
    <nav class="page-selector">${PAGES.map(
      (p) =>
        html`<button class=${p.key === page.key ? "page-btn active" : "page-btn"} data-page=${p.key} @click=${() => showPage(p.key)}>${p.label}</button>`,
    )}</nav>
  </header>`;
}

// The status span's text is set by setStatus, never by the template: lit keeps no part inside it.
const footer = html`<footer class="app-footer">
    <span class="status" id="status">Ready</span>
    <div class="footer-actions">
      <button id="btnGrfRenamer" class="btn btn-primary" title="GRF Content Renamer" @click=${() => openGrfContentsBrowser()}>GRF Content Renamer</button>
      <button id="btnSettings" class="footer-icon-btn" title="Settings" @click=${() => openSettingsDialog()}>⚙</button>
      <button id="btnHelp" class="footer-icon-btn" title="Tutorial" @click=${() => openTutorialDialog()}>?</button>
    </div>
  </footer>`;

// Each page's body is made once and put back when the page is shown again, rendered from the
// state like any render: the web engine keeps memory for good for each element it made that a
// class rule of our stylesheets styles, so bodies made anew at each switch grew the window without
// end. An element put back starts unscrolled. A body of its own per page: the list pages share
// one template, and must never show each other's rows or inputs.
const pageBodies = new Map(); // page key -> its main-layout element

function pageBody(page) {
  let body = pageBodies.get(page.key);
  if (!body) {
    body = document.createElement("div");
    body.className = page.layoutClass ? `main-layout ${page.layoutClass}` : "main-layout";
    pageBodies.set(page.key, body);
  }
  return body;
}

export function renderApp({ keepStatus = false } = {}) {
  const page = pageByKey(AppState.currentPage) ?? PAGES[0];
  page.beforeRender?.();
  const app = document.getElementById("app");
  const body = pageBody(page);
  const anew = !body.isConnected;
  render(page.render(), body);
  render(html`${header(page)}${body}${footer}`, app);
  if (!keepStatus) setStatus("Ready");
  bindPageEvents(app, page, anew);
  page.afterRender?.();
}

function bindPageEvents(app, page, anew) {
  // Thumbnail timers of the previous render stop before any of this one starts.
  stopAllSpriteAnimations();
  page.bind?.(app, anew);
}

export function refreshPage() {
  renderApp();
  showSuccess("Refreshed.");
}

let contextMenu = null;

export function closeContextMenu() {
  contextMenu?.close();
  contextMenu = null;
}

export function showContextMenu(x, y) {
  closeContextMenu();
  contextMenu = openMenu({
    className: "context-menu",
    x,
    y,
    content: html`<button class="context-menu-item" data-action="refresh" @click=${() => {
      closeContextMenu();
      refreshPage();
    }}>Refresh (F5)</button>`,
  });
}

async function restoreWindowMode() {
  try {
    const mode = readStoredWindowMode();
    if (mode.fullscreen) await SettingsStore.enterFullscreen();
    else if (mode.size) await SettingsStore.applyWindowSize(mode.size[0], mode.size[1]);
  } catch (_) {
    // the window keeps the mode it was created with
  }
}

// The preview's phrases: loaded at start and again whenever the shell says the file changed; the
// notice only when the new phrases are in force. Without the subscription they load at start only.
async function watchBonusTemplates() {
  await loadBonusTemplates();
  try {
    await listen("bonus-templates-changed", async () => {
      if (await loadBonusTemplates()) showToast("Bonus templates reloaded!");
    });
  } catch {
    // ignored: the phrases of the start stay in force
  }
}

export function startFrame() {
  watchBonusTemplates();
  for (const page of PAGES) addStateSlice(page.state());
  setRenderer(renderApp);
  renderApp();
  restoreWindowMode().then(() =>
    afterNextRender(() => {
      shell.closeSplashscreen().catch(() => {});
    }),
  );
  warmSpriteBrowserOnceShown();
  // The page holds unsaved lists: F5 and the context menu rebuild it, never reload it.
  document.addEventListener("keydown", (event) => {
    if (event.key !== "F5") return;
    event.preventDefault();
    refreshPage();
  });
  document.getElementById("app").addEventListener("contextmenu", (event) => {
    event.preventDefault();
    showContextMenu(event.clientX, event.clientY);
  });
}
