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
// dialog closes). manual(picker): the page's manual and bulk controls, given the picker (its
// `overlay`, `close()` and `query()`). Returns the picker.
export function openItemPicker(options) {
  return new ItemPicker(options);
}

// Icons that fail to load hide themselves (error events do not bubble: caught on the way down).
const hideBrokenIcon = {
  handleEvent(event) {
    if (event.target instanceof HTMLImageElement) event.target.hidden = true;
  },
  capture: true,
};

// The picker's state is the chosen tab, sort, type filter, rAthena mode and query; the view is
// drawn from it over the catalogue as it is at each draw.
class ItemPicker {
  constructor({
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
    this.page = { prefix, P: prefix[0].toUpperCase() + prefix.slice(1), title, boxClass, afterToolbar };
    Object.assign(this, { typeFilters, row, manual, pick, reopen });
    this.files = AppState.itemCatalogue;
    this.state = { source: "all", sort: "id-asc", type: "", query: "", pre: true, typed: false };
    this.handle = openOverlay({
      className: "modal-overlay",
      trapFocus: true,
      firstFocus: (overlay) => overlay.querySelector(`#${prefix}SearchInput`),
    });
    this.overlay = this.handle.overlay;
    this.draw();
  }

  draw() {
    this.handle.update(this.view());
  }

  close() {
    this.handle.close();
  }

  query() {
    return this.state.query;
  }

  // The handler that applies `change` to the state and draws again.
  set(change) {
    return () => {
      Object.assign(this.state, change);
      this.draw();
    };
  }

  type(event) {
    this.state.query = event.target.value;
    this.state.typed = true;
    this.draw();
  }

  choose(entry) {
    if (this.pick(entry)) this.close();
  }

  // After a load the picker starts over with the new tabs, unless the user closed it meanwhile.
  thenReopen() {
    if (!this.overlay.isConnected) return;
    this.close();
    this.reopen();
  }

  async loadRathena() {
    await loadRathenaItemDb(this.state.pre);
    this.thenReopen();
  }

  async loadFiles() {
    await loadItemDbFiles();
    this.thenReopen();
  }

  results() {
    const { state, files } = this;
    // The hint stands until the user first searches.
    if (files.length === 0 && !state.typed) return html`<p class="pkg-search-empty">${EMPTY_CATALOGUE}</p>`;
    const source = state.source === "all" ? catalogueEntries() : (files[state.source]?.entries ?? []);
    const shown = searchEntries(source, state.query, { sort: state.sort, type: state.type });
    if (shown.length === 0) return html`<p class="pkg-search-empty">No matches found.</p>`;
    return repeat(
      shown,
      (entry) => entry,
      (entry) => this.row(entry, () => this.choose(entry)),
    );
  }

  tabs() {
    if (this.files.length === 0) return nothing;
    const tabClass = (source) => (this.state.source === source ? "pkg-db-tab active" : "pkg-db-tab");
    return html`<div class="pkg-db-tabs" id="${this.page.prefix}DbTabs">
          <button class=${tabClass("all")} data-db-tab="all" @click=${this.set({ source: "all" })}>All (${catalogueEntries().length})</button>
          ${this.files.map(
            (file, i) =>
              html`<button class=${tabClass(i)} data-db-tab=${i} title=${file.name} @click=${this.set({ source: i })}>${file.name} <span class="pkg-tab-count">${file.entries.length}</span></button>`,
          )}
        </div>`;
  }

  filterBar() {
    if (!this.typeFilters) return nothing;
    return html`<div class="pkg-filter-bar"><span class="pkg-sort-label">Filter:</span>${this.typeFilters.map(
      ([type, text]) =>
        html`<button class=${this.state.type === type ? "pkg-filter-btn active" : "pkg-filter-btn"} data-type=${type} @click=${this.set({ type })}>${text}</button>`,
    )}</div>`;
  }

  sortBar() {
    return html`<div class="pkg-sort-bar"><span class="pkg-sort-label">Sort:</span>${SORTS.map(
      ([key, text]) =>
        html`<button class=${this.state.sort === key ? "pkg-sort-btn active" : "pkg-sort-btn"} data-sort=${key} @click=${this.set({ sort: key })}>${text}</button>`,
    )}</div>`;
  }

  view() {
    const { prefix, P, title, boxClass, afterToolbar } = this.page;
    const state = this.state;
    return html`<div class=${boxClass}>
    <h3>${title}</h3>
    ${this.tabs()}
    <div class="pkg-ratherna-row">
      <span class="pkg-ratherna-label">rAthena:</span>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="pre" .checked=${state.pre} @change=${this.set({ pre: true })}> Pre-Renewal</label>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="re" .checked=${!state.pre} @change=${this.set({ pre: false })}> Renewal</label>
      <button id="btn${P}LoadRathernaModal" class="btn btn-sm" title="Load default item_db from rAthena GitHub" @click=${() => this.loadRathena()}>Load from rAthena</button>
    </div>
    <div class="pkg-modal-toolbar">
      <input type="text" id="${prefix}SearchInput" class="modal-input" placeholder="Search by ID, AegisName, or display name..." autocomplete="off" .value=${live(state.query)} @input=${(event) => this.type(event)}>
      <button id="btn${P}LoadDbModal" class="btn btn-sm" title="Load item_db.yml file" @click=${() => this.loadFiles()}>+ Load DB</button>
    </div>
    ${afterToolbar}
    ${this.filterBar()}
    ${this.sortBar()}
    <div class="pkg-search-results" id="${prefix}SearchResults" @error=${hideBrokenIcon}>${this.results()}</div>
    <div class="pkg-search-manual">${this.manual(this)}</div>
    <div class="btn-row"><button id="btn${P}SearchClose" class="btn" @click=${() => this.close()}>Close</button></div>
  </div>`;
  }
}
