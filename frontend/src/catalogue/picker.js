// The item picker dialog of the package and shop pages: catalogue tabs, the rAthena loader,
// search, sort (and for the shop a type filter) over the catalogue, at most 200 rows. Each page
// gives its own rows, manual addition and what a click adds.
import { html, markupText } from "../core/html.js";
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
// typeFilters: the filter bar's types (none: no bar). row(entry): one result row's markup.
// pick(rowElement): adds the row's item; true when something was added (the dialog closes).
// bindExtra(overlay, picker): the page's manual and bulk controls.
export function openItemPicker({
  prefix,
  title,
  boxClass,
  afterToolbar = "",
  typeFilters = null,
  row,
  manual,
  pick,
  bindExtra,
  reopen,
}) {
  const P = prefix[0].toUpperCase() + prefix.slice(1);
  const files = AppState.itemCatalogue;
  const state = { source: "all", sort: "id-asc", type: "" };

  const handle = openOverlay({
    className: "modal-overlay",
    content: html`<div class="${boxClass}">
    <h3>${title}</h3>
    ${
      files.length > 0
        ? html`<div class="pkg-db-tabs" id="${prefix}DbTabs">
          <button class="pkg-db-tab active" data-db-tab="all">All (${catalogueEntries().length})</button>
          ${files.map(
            (file, i) =>
              html`<button class="pkg-db-tab" data-db-tab="${i}" title="${file.name}">${file.name} <span class="pkg-tab-count">${file.entries.length}</span></button>`,
          )}
        </div>`
        : ""
    }
    <div class="pkg-ratherna-row">
      <span class="pkg-ratherna-label">rAthena:</span>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="pre" checked> Pre-Renewal</label>
      <label class="pkg-ratherna-toggle"><input type="radio" name="${prefix}RathernaMode" value="re"> Renewal</label>
      <button id="btn${P}LoadRathernaModal" class="btn btn-sm" title="Load default item_db from rAthena GitHub">Load from rAthena</button>
    </div>
    <div class="pkg-modal-toolbar">
      <input type="text" id="${prefix}SearchInput" class="modal-input" placeholder="Search by ID, AegisName, or display name..." autocomplete="off">
      <button id="btn${P}LoadDbModal" class="btn btn-sm" title="Load item_db.yml file">+ Load DB</button>
    </div>
    ${afterToolbar}
    ${
      typeFilters
        ? html`<div class="pkg-filter-bar"><span class="pkg-sort-label">Filter:</span>${typeFilters.map(
            ([type, text]) =>
              html`<button class="pkg-filter-btn${type === "" ? " active" : ""}" data-type="${type}">${text}</button>`,
          )}</div>`
        : ""
    }
    <div class="pkg-sort-bar"><span class="pkg-sort-label">Sort:</span>${SORTS.map(
      ([key, text]) =>
        html`<button class="pkg-sort-btn${key === "id-asc" ? " active" : ""}" data-sort="${key}">${text}</button>`,
    )}</div>
    <div class="pkg-search-results" id="${prefix}SearchResults"></div>
    <div class="pkg-search-manual">${manual}</div>
    <div class="btn-row"><button id="btn${P}SearchClose" class="btn">Close</button></div>
  </div>`,
  });
  const { overlay } = handle;

  const $ = (id) => overlay.querySelector("#" + id);
  const search = $(`${prefix}SearchInput`);
  const results = $(`${prefix}SearchResults`);
  const close = () => handle.close();
  const isOpen = () => overlay.isConnected;
  const picker = { overlay, close, query: () => search.value };

  const fill = () => {
    const source = state.source === "all" ? catalogueEntries() : (files[state.source]?.entries ?? []);
    const shown = searchEntries(source, search.value, { sort: state.sort, type: state.type });
    results.innerHTML = markupText(
      shown.length === 0 ? html`<p class="pkg-search-empty">No matches found.</p>` : shown.map(row),
    );
  };
  const activate = (buttons, chosen) => {
    for (const button of buttons) button.classList.toggle("active", button === chosen);
  };

  $(`btn${P}SearchClose`).addEventListener("click", close);
  search.addEventListener("input", fill);
  for (const tab of overlay.querySelectorAll(".pkg-db-tab")) {
    tab.addEventListener("click", () => {
      activate(overlay.querySelectorAll(".pkg-db-tab"), tab);
      state.source = tab.dataset.dbTab === "all" ? "all" : Number(tab.dataset.dbTab);
      fill();
    });
  }
  for (const button of overlay.querySelectorAll(".pkg-sort-btn")) {
    button.addEventListener("click", () => {
      activate(overlay.querySelectorAll(".pkg-sort-btn"), button);
      state.sort = button.dataset.sort;
      fill();
    });
  }
  for (const button of overlay.querySelectorAll(".pkg-filter-btn")) {
    button.addEventListener("click", () => {
      activate(overlay.querySelectorAll(".pkg-filter-btn"), button);
      state.type = button.dataset.type ?? "";
      fill();
    });
  }
  results.addEventListener("click", (event) => {
    const hit = event.target.closest(".pkg-search-row");
    if (hit && results.contains(hit) && pick(hit)) close();
  });
  // Icons that fail to load hide themselves (error events do not bubble: caught on the way down).
  results.addEventListener(
    "error",
    (event) => {
      if (event.target instanceof HTMLImageElement) event.target.style.display = "none";
    },
    true,
  );
  // After a load the picker starts over with the new tabs, unless the user closed it meanwhile.
  const thenReopen = () => {
    if (!isOpen()) return;
    close();
    reopen();
  };
  $(`btn${P}LoadRathernaModal`).addEventListener("click", async () => {
    const pre = overlay.querySelector(`input[name="${prefix}RathernaMode"]:checked`)?.value !== "re";
    await loadRathenaItemDb(pre);
    thenReopen();
  });
  $(`btn${P}LoadDbModal`).addEventListener("click", async () => {
    await loadItemDbFiles();
    thenReopen();
  });
  bindExtra?.(overlay, picker);

  if (files.length === 0)
    results.innerHTML = markupText(html`<p class="pkg-search-empty">${EMPTY_CATALOGUE}</p>`);
  else fill();
  search.focus();
  return picker;
}
