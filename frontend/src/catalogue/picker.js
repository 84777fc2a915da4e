// The item picker dialog of the package and shop pages: catalogue tabs, the rAthena loader,
// search, sort (and for the shop a type filter) over the catalogue, at most 200 rows. Each page
// gives its own rows, manual addition and what a click adds.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { repeat } from "lit-html/directives/repeat.js";
import { catalogueEntries, loadItemDbFiles, loadRathenaItemDb } from "./index.js";
import { AppState } from "../core/state.js";
import { searchEntries } from "./search.js";
import { openOverlay } from "../core/modal.js";
import "./picker.css";

const SORTS = [
  ["id-asc", "ID ↑"],
  ["id-desc", "ID ↓"],
  ["name-asc", "A → Z"],
  ["name-desc", "Z → A"],
];

const EMPTY_CATALOGUE = 'No item_db.yml loaded. Click "+ Load DB" above to load a file.';

// prefix "pkg" or "shop" names the elements (pkgSearchInput, btnShopLoadDbModal, ...).
// typeFilters: the filter bar's types (none: no bar). row(entry, choose): one result row, whose
// @click is `choose`. pick(entry): adds the entry's item; true when something was added (the
// dialog closes). manual(picker): the page's manual and bulk controls.
export function openItemPicker({
  prefix,
  title,
  boxClass,
  afterToolbar = nothing,
  typeFilters = null,
  row,
  manual,
  pick,
  reopen,
}) {
  const P = prefix[0].toUpperCase() + prefix.slice(1);
  const files = AppState.itemCatalogue;
  const state = { source: "all", sort: "id-asc", type: "", query: "", pre: true, typed: false };

  const handle = openOverlay({ className: "modal-overlay" });
  const { overlay } = handle;
  const close = () => handle.close();
  const isOpen = () => overlay.isConnected;
  const picker = { overlay, close, query: () => state.query };
  const set = (change) => () => {
    Object.assign(state, change);
    draw();
  };

  const results = () => {
    // The hint stands until the user first searches.
    if (files.length === 0 && !state.typed) return html`<p class="pkg-search-empty">${EMPTY_CATALOGUE}</p>`;
    const source = state.source === "all" ? catalogueEntries() : (files[state.source]?.entries ?? []);
    const shown = searchEntries(source, state.query, { sort: state.sort, type: state.type });
    if (shown.length === 0) return html`<p class="pkg-search-empty">No matches found.</p>`;
    return repeat(
      shown,
      (entry) => entry,
      (entry) =>
        row(entry, () => {
          if (pick(entry)) close();
        }),
    );
  };
  // Icons that fail to load hide themselves (error events do not bubble: caught on the way down).
  const hideBrokenIcon = {
    handleEvent(event) {
      if (event.target instanceof HTMLImageElement) event.target.hidden = true;
    },
    capture: true,
  };
  // After a load the picker starts over with the new tabs, unless the user closed it meanwhile.
  const thenReopen = () => {
    if (!isOpen()) return;
    close();
    reopen();
  };
  const loadRathena = async () => {
    await loadRathenaItemDb(state.pre);
    thenReopen();
  };
  const loadFiles = async () => {
    await loadItemDbFiles();
    thenReopen();
  };
  const tabClass = (source) => (state.source === source ? "pkg-db-tab active" : "pkg-db-tab");

  const view = () => html`<div class=${boxClass}>
    <h3>${title}</h3>
    ${
      files.length > 0
        ? html`<div class="pkg-db-tabs" id="${prefix}DbTabs">
          <button class=${tabClass("all")} data-db-tab="all" @click=${set({ source: "all" })}>All (${catalogueEntries().length})</button>
          ${files.map(
            (file, i) =>
              html`<button class=${tabClass(i)} data-db-tab=${i} title=${file.name} @click=${set({ source: i })}>${file.name} <span class="pkg-tab-count">${file.entries.length}</span></button>`,
          )}
        </div>`
        : nothing
    }
    <div class="pkg-ratherna-row">
      <span class="pkg-ratherna-label">rAthena:</span>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="pre" .checked=${state.pre} @change=${set({ pre: true })}> Pre-Renewal</label>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="re" .checked=${!state.pre} @change=${set({ pre: false })}> Renewal</label>
      <button id="btn${P}LoadRathernaModal" class="btn btn-sm" title="Load default item_db from rAthena GitHub" @click=${loadRathena}>Load from rAthena</button>
    </div>
    <div class="pkg-modal-toolbar">
      <input type="text" id="${prefix}SearchInput" class="modal-input" placeholder="Search by ID, AegisName, or display name..." autocomplete="off" .value=${live(state.query)} @input=${(
        event,
      ) => {
        state.query = event.target.value;
        state.typed = true;
        draw();
      }}>
      <button id="btn${P}LoadDbModal" class="btn btn-sm" title="Load item_db.yml file" @click=${loadFiles}>+ Load DB</button>
    </div>
    ${afterToolbar}
    ${
      typeFilters
        ? html`<div class="pkg-filter-bar"><span class="pkg-sort-label">Filter:</span>${typeFilters.map(
            ([type, text]) =>
              html`<button class=${state.type === type ? "pkg-filter-btn active" : "pkg-filter-btn"} data-type=${type} @click=${set({ type })}>${text}</button>`,
          )}</div>`
        : nothing
    }
    <div class="pkg-sort-bar"><span class="pkg-sort-label">Sort:</span>${SORTS.map(
      ([key, text]) =>
        html`<button class=${state.sort === key ? "pkg-sort-btn active" : "pkg-sort-btn"} data-sort=${key} @click=${set({ sort: key })}>${text}</button>`,
    )}</div>
    <div class="pkg-search-results" id="${prefix}SearchResults" @error=${hideBrokenIcon}>${results()}</div>
    <div class="pkg-search-manual">${manual(picker)}</div>
    <div class="btn-row"><button id="btn${P}SearchClose" class="btn" @click=${close}>Close</button></div>
  </div>`;
  const draw = () => handle.update(view());

  draw();
  overlay.querySelector(`#${prefix}SearchInput`).focus();
  return picker;
}
