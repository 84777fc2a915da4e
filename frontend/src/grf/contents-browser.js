// The GRF content browser: a full-page window outside the page's render cycle in which one
// archive's files are browsed by folder or search, previewed, renamed, saved and extracted.
import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { styleMap } from "lit-html/directives/style-map.js";
import { REFUSAL_CODES, grf, importer } from "../bridge.js";
import { setStatus } from "../core/status.js";
import { showSuccess, showToast } from "../core/widgets.js";
import {
  filesOfColumns,
  filesOfFirstRows,
  GrfContentsModel,
  wholeListingOfFirstRows,
} from "./contents-model.js";
import { fileNameOf, extensionOf } from "./names.js";
import { loadGrfContentsState, saveGrfContentsState } from "./saved-state.js";
import { virtualBody } from "../core/virtual-list.js";
import { grfDialog } from "./dialog.js";
import { isTopOverlay, openMenu, openOverlay } from "../core/modal.js";
import { isPending, once, watchPending } from "../core/pending.js";

const ROW_HEIGHT = 30;
const RENAME_FOCUS_DELAY_MS = 50;
let current = null;

// The guard's names of the browser's actions: opening it, saving the archive, copying entries out.
const OPEN_ACTION = "grf-contents:open";
const SAVE_ACTION = "grf-contents:save";
const EXTRACT_ACTION = "grf-contents:extract";

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export const openGrfContentsBrowser = () => once(OPEN_ACTION, openBrowser);

// Rows of the listing's first piece: more than the first screen of the tallest window shows.
const FIRST_PIECE_ROWS = 64;

async function openBrowser() {
  if (current) return;
  performance.mark("grf-open-pressed");
  setStatus("Opening GRF…");
  try {
    const grfPath = await grf.pickGrfFile();
    if (grfPath === null || grfPath === undefined) {
      setStatus("Ready");
      return;
    }
    performance.mark("grf-listing-asked");
    // The first screen's rows first, in the order the table shows them (the back end orders them
    // by this page's collation): a reply of a few KB the window draws at once. The whole listing
    // follows once they are on screen.
    const first = await grf.listAllFiles({
      grfPath,
      firstRows: FIRST_PIECE_ROWS,
      locale: new Intl.Collator().resolvedOptions().locale,
    });
    performance.mark("grf-first-piece-arrived");
    // A small archive's first piece is its whole listing.
    const whole = wholeListingOfFirstRows(first);
    const mtime = whole ? await grf.getMtime({ grfPath }) : null;
    setStatus(whole ? "Ready" : `Listing ${first.total} file(s)…`);
    current = new GrfContentsBrowser(first, grfPath, whole && { files: whole, mtime });
  } catch (error) {
    setStatus(`Error: ${error}`, true);
  }
}

// `fn` once the page has drawn what it holds (a frame, or a moment where frames are held back).
function afterDrawn(fn) {
  let started = false;
  const start = () => {
    if (started) return;
    started = true;
    fn();
  };
  requestAnimationFrame(() => setTimeout(start, 0));
  setTimeout(start, 100);
}

// The tree's depth indent, set through the style object (never as markup).
const indent = (depth) => styleMap({ paddingLeft: `${8 + 16 * depth}px` });

class GrfContentsBrowser {
  // Opens on the listing's first piece, which shows its rows while the rest comes: until then
  // nothing that needs every entry (the search, the tree, selecting, renaming, saving,
  // extraction) is offered.
  // `whole` ({ files, mtime }) when the first piece is the whole listing.
  constructor(first, grfPath, whole) {
    performance.mark("grf-model-start");
    this.model = whole
      ? this.wholeModel(grfPath, whole.files, first.token, whole.mtime)
      : new GrfContentsModel({
          files: filesOfFirstRows(first),
          grfPath,
          mtime: null,
          token: first.token,
          total: first.total,
        });
    this.highlighted = null;
    // state: empty (with its message), loading or shown.
    this.preview = { path: null, inFlight: false, state: "empty", message: "Select a .bmp file to preview" };
    this.menu = null;
    this.saving = false;
    this.scrollTop = 0;
    this.treeRows = [];

    this.handle = openOverlay({
      className: "grf-overlay",
      id: "grfContentsOverlay",
      outsideCloses: false,
      onEscape: () => this.escape(),
    });
    this.overlay = this.handle.overlay;
    this.$ = (id) => this.overlay.querySelector(`#${id}`);
    this.onKey = (event) => this.key(event);
    document.addEventListener("keydown", this.onKey, true);
    this.stopWatching = watchPending(() => {
      if (this.overlay.isConnected) this.update();
    });
    performance.mark("grf-model-built");
    // The table's height is known once it is laid out: the rows in view are drawn again.
    this.update();
    this.update();
    performance.mark("grf-first-rows");
    afterDrawn(() => {
      performance.mark("grf-first-rows-drawn");
      if (whole) this.listed();
      else this.listRest(grfPath);
    });
  }

  wholeModel(grfPath, files, token, mtime) {
    const store = storage();
    return new GrfContentsModel({
      files,
      grfPath,
      mtime,
      token,
      storedRenames: store ? loadGrfContentsState(store, grfPath) : new Map(),
    });
  }

  // The whole listing, as columns (a fraction of the records' text, and arrays to parse), and
  // the archive's time for saves.
  async listRest(grfPath) {
    let columns;
    let mtime;
    try {
      [columns, mtime] = await Promise.all([
        grf.listAllFiles({ grfPath, columns: true }),
        grf.getMtime({ grfPath }),
      ]);
    } catch (error) {
      if (!this.overlay.isConnected) return;
      this.closeNow();
      setStatus(`Error: ${error}`, true);
      return;
    }
    performance.mark("grf-listing-arrived");
    if (!this.overlay.isConnected) return;
    // Built from the whole listing: its token covers every place, whatever the first piece said.
    this.model = this.wholeModel(grfPath, filesOfColumns(columns), columns.token, mtime);
    setStatus("Ready");
    this.update();
    this.listed();
  }

  // Once the whole listing is in the model.
  listed() {
    performance.mark("grf-listed");
    // The folder tree, then the whole order, then the files' places in the listing, each in a
    // task of its own so the page answers between.
    const steps = [
      () => {
        this.treeRows = this.model.treeRows();
        this.update();
      },
      () => {
        if (this.model.finishSort()) this.refresh();
        performance.mark("grf-sorted");
      },
      // Ready before Extract selected needs it, so naming many files there does not stall.
      () => void this.model.indexOfPath,
    ];
    const next = () => {
      const step = steps.shift();
      if (!step || !this.overlay.isConnected) return;
      step();
      setTimeout(next, 0);
    };
    afterDrawn(next);
  }

  // After a change of the model: the tree is built again, then the view.
  refresh() {
    this.highlighted = null;
    this.treeRows = this.model.treeRows();
    this.update();
  }

  update() {
    this.handle.update(this.view());
  }

  view() {
    const m = this.model;
    const counter = m.counter();
    return html`<div class="grf-window grf-contents-window">
    <div class="grf-header">
      <div class="grf-header-top">
        <div><div class="grf-title">GRF FILE BROWSER</div>
          <div class="grf-subtitle">${fileNameOf(m.grfPath)}  ·  ${m.total} file(s)</div></div>
        <button class="grf-close" id="grfContentsClose" title="Close" @click=${() => this.close()}>✕</button>
      </div>
      <label class="grf-search"><span class="grf-search-icon">⌕</span>
        <input type="text" id="grfContentsSearch" placeholder="Search files…" autocomplete="off" spellcheck="false" ?disabled=${m.partial} .value=${live(m.searchText)} @input=${(
          event,
        ) => {
          m.searchText = event.target.value;
          this.refresh();
        }}></label>
    </div>
    <div class="grf-body">
      <div class="grf-panel grf-folders"><div class="grf-panel-title">FOLDERS</div><div class="grf-tree" id="grfContentsTree">${this.tree()}</div></div>
      <div class="grf-panel grf-files"><div class="grf-panel-title" id="grfContentsHeading">${m.heading()}</div>
        <div class="grf-table" id="grfContentsScroll" @scroll=${(event) => {
          this.scrollTop = event.target.scrollTop;
          this.update();
        }}>
          <div class="grf-table-head grf-contents-grid"><span></span><span>Name</span><span>Translation</span><span>Size</span><span>Ext</span></div>
          ${this.rows()}
        </div></div>
      ${this.previewPanel()}
    </div>
    <div class="grf-toolbar">
      <button class="btn" id="grfContentsSelectAllSearched" ?hidden=${!m.showSelectSearched} @click=${() => {
        m.selectSearched();
        this.refresh();
      }}>Select Searched</button>
      <button class="btn" id="grfContentsDeselectAll" ?disabled=${m.partial} @click=${() => {
        m.deselectAll();
        this.refresh();
      }}>Deselect All</button>
      <button class="btn" id="grfContentsSave" title="Save changes to GRF (Ctrl+S)" ?disabled=${m.partial || isPending(SAVE_ACTION)} @click=${() => this.save()}>Save changes</button>
      <button class="btn" id="grfContentsSaveAs" title="Extract renamed files to folder (Ctrl+Shift+S)" ?disabled=${m.partial} @click=${() => once(EXTRACT_ACTION, () => this.saveAs())}>Save As</button>
      <button class="btn" id="grfContentsUndo" title="Undo last rename" ?disabled=${m.partial || m.renameUndoStack.length === 0} @click=${() => {
        if (m.undoRename()) this.refresh();
      }}>Undo</button>
      <button class="btn" id="grfContentsBulkRename" ?disabled=${!m.canBulkRename} @click=${() => this.bulkRename()}>Rename</button>
      <button class="btn btn-primary" id="grfContentsExtract" ?disabled=${m.partial} @click=${() => once(EXTRACT_ACTION, () => this.extract())}>Extract selected</button>
      <span class="grf-counter" id="grfContentsCounter" title=${counter.title}>${counter.text}</span>
    </div>
  </div>${
    this.saving
      ? html`<div class="grf-progress-strip"><div class="grf-progress-bar"><div class="grf-progress-sweep"></div></div><span>Saving GRF…</span></div>`
      : nothing
  }`;
  }

  tree() {
    const m = this.model;
    return this.treeRows.map((row) =>
      row.all
        ? html`<div class=${row.active ? "grf-tree-row active" : "grf-tree-row"} style=${indent(0)} @click=${() => {
            m.currentFolder = "";
            this.refresh();
          }}><span class="grf-chevron"></span><span class="grf-tree-icon">📂</span><span class="grf-tree-name">(All files)</span></div>`
        : html`<div class=${row.active ? "grf-tree-row active" : "grf-tree-row"} style=${indent(row.depth)} @click=${(
            event,
          ) => {
            if (event.target.closest("[data-chevron]")) m.toggleFolder(row.fullPath);
            else m.chooseFolder(row.fullPath);
            this.refresh();
          }}><span class="grf-chevron" data-chevron="1">${row.expanded ? "▾" : "▸"}</span><span class="grf-tree-icon">📁</span><span class="grf-tree-name">${row.name}</span>${
            row.translation ? html`<span class="grf-tree-translation"> → ${row.translation}</span>` : nothing
          }</div>`,
    );
  }

  // Only the rows in view are in the page, each kept by its record; the table scrolls under
  // its sticky head.
  rows() {
    const body = this.$("grfContentsRows");
    return virtualBody({
      id: "grfContentsRows",
      items: this.model.listed(),
      scrollTop: Math.max(0, this.scrollTop - (body?.offsetTop ?? 0)),
      viewportHeight: this.$("grfContentsScroll")?.clientHeight || 600,
      rowHeight: ROW_HEIGHT,
      keyOf: (rec) => rec,
      row: (rec, at) => this.row(rec, at),
    });
  }

  row(rec, at) {
    const row = this.model.row(rec);
    const path = rec.file.path;
    const classes =
      this.highlighted === path
        ? "grf-contents-row grf-contents-grid active"
        : "grf-contents-row grf-contents-grid";
    if (row.renaming)
      return html`<div class=${classes} style=${at}><span></span><span><input type="text" class="grf-contents-rename-input" spellcheck="false" @keydown=${(
        event,
      ) => {
        if (event.key === "Enter") {
          event.preventDefault();
          event.target.blur();
        }
      }} @blur=${(event) => this.commitRename(path, event.target.value)}></span><span></span><span></span><span></span></div>`;
    const outsideInput = (fn) => (event) => {
      if (!event.target.closest("input")) fn(event);
    };
    return html`<div class=${classes} style=${at} @click=${outsideInput(() => {
      this.highlighted = path;
      this.update();
      this.showPreview(path);
    })} @dblclick=${outsideInput(() => {
      if (!this.model.partial) this.startRename(path);
    })} @contextmenu=${(event) => {
      event.preventDefault();
      event.stopPropagation();
      if (!this.model.partial) this.openMenu(path, event.clientX, event.clientY);
    }}><span><input type="checkbox" class="grf-contents-check" ?disabled=${this.model.partial} .checked=${live(row.checked)} @change=${(
      event,
    ) => {
      this.model.toggleSelected(path, event.target.checked);
      this.refresh();
    }}></span>
      <span class=${row.renamedFrom === null ? "grf-contents-name" : "grf-contents-name grf-contents-renamed"} title=${
        row.renamedFrom === null ? row.name : `${row.name} (renamed from ${row.renamedFrom}; not saved yet)`
      }>${row.name}</span><span class="grf-contents-translation">${row.translation}</span>
      <span class="grf-contents-size">${row.size}</span><span class="grf-contents-ext">${row.ext}</span></div>`;
  }

  previewPanel() {
    const p = this.preview;
    return html`<div class="grf-panel grf-preview"><div class="grf-panel-title" id="grfPreviewTitle">${p.title ?? "PREVIEW"}</div>
        <div class="grf-preview-frame"><img id="grfPreviewImage" alt="" src=${p.src ?? nothing} ?hidden=${p.state !== "shown"}>
          <div class="grf-spinner" id="grfPreviewSpinner" ?hidden=${p.state !== "loading"}>…</div>
          <div class="grf-preview-empty" id="grfPreviewEmpty" ?hidden=${p.state !== "empty"}>${p.state === "empty" ? p.message : ""}</div></div>
        <div class="grf-preview-name" id="grfPreviewName">${p.state === "empty" ? "" : (p.name ?? "")}</div></div>`;
  }

  key(event) {
    // A dialog above the browser takes the keys itself.
    if (!isTopOverlay(this.overlay) || this.model.partial) return;
    const m = this.model;
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && event.key.toLowerCase() === "s") {
      event.preventDefault();
      event.stopPropagation();
      if (event.shiftKey) once(EXTRACT_ACTION, () => this.saveAs());
      else this.save();
    } else if (event.key === "F2" && m.renamingPath === null) {
      event.preventDefault();
      if (this.highlighted !== null) this.startRename(this.highlighted);
    }
  }

  escape() {
    if (this.model.renamingPath !== null) {
      this.model.renamingPath = null;
      this.refresh();
    } else this.close();
  }

  // Closing drops unsaved renames: ask first when there are any.
  async close() {
    const pending = this.model.pendingRenames.size;
    if (pending > 0) {
      const discard = await grfDialog({
        id: "grfDiscardDialog",
        title: "Unsaved renames",
        body: html`<p>${pending} rename(s) are not saved to the GRF yet. Close the browser and discard them?</p>`,
        buttons: [
          { label: "Keep editing", value: false, id: "grfDiscardCancel" },
          { label: "Discard", value: true, id: "grfDiscardOk", primary: true },
        ],
      });
      if (!discard) return;
    }
    this.closeNow();
    // An extraction still running goes on without the window: its status line stays.
    if (!isPending(EXTRACT_ACTION)) setStatus("Ready");
  }

  closeNow() {
    this.closeMenu();
    document.removeEventListener("keydown", this.onKey, true);
    this.stopWatching();
    this.handle.close();
    current = null;
  }

  // The row's menu, an overlay of its own at the pointer.
  openMenu(path, x, y) {
    this.closeMenu();
    const selected = this.model.selectedPaths.has(path);
    const pick = (fn) => (event) => {
      event.stopPropagation();
      this.closeMenu();
      fn();
    };
    this.menu = openMenu({
      className: "context-menu grf-context-menu",
      x,
      y,
      content: html`<button class="context-menu-item" data-grf-menu="rename" @click=${pick(() => this.startRename(path))}>Rename (F2)</button>
      <button class="context-menu-item" data-grf-menu="toggle" @click=${pick(() => {
        this.model.toggleSelected(path, !selected);
        this.refresh();
      })}>${selected ? "Exclude from extraction" : "Include in extraction"}</button>`,
    });
  }

  closeMenu() {
    this.menu?.close();
    this.menu = null;
  }

  setPreview(changes) {
    Object.assign(this.preview, changes);
    this.update();
  }

  async showPreview(path) {
    if ((extensionOf(path) ?? "").toLowerCase() !== "bmp") {
      this.setPreview({ state: "empty", message: "Select a .bmp file to preview" });
      return;
    }
    if (this.preview.inFlight && this.preview.path === path) return;
    this.setPreview({ path, inFlight: true, state: "loading" });
    try {
      const data = await grf.readFile({ grfPath: this.model.grfPath, path });
      if (this.preview.path !== path) return;
      const name = fileNameOf(path).replace(/\.bmp$/i, "");
      this.setPreview({
        state: "shown",
        title: `Image : ${name}.bmp`,
        src: `data:image/bmp;base64,${data}`,
        name,
      });
    } catch {
      if (this.preview.path === path)
        this.setPreview({ state: "empty", message: "Failed to load BMP preview." });
    } finally {
      if (this.preview.path === path) this.preview.inFlight = false;
    }
  }

  startRename(path) {
    const m = this.model;
    m.renamingPath = path;
    const index = m.listed().findIndex((rec) => rec.file.path === path);
    const viewport = this.$("grfContentsScroll");
    if (index >= 0 && viewport) {
      const body = this.$("grfContentsRows");
      const y = (body?.offsetTop ?? 0) + index * ROW_HEIGHT;
      if (y < viewport.scrollTop || y + ROW_HEIGHT > viewport.scrollTop + viewport.clientHeight)
        viewport.scrollTop = y - viewport.clientHeight / 2;
      this.scrollTop = viewport.scrollTop;
    }
    this.refresh();
    setTimeout(() => {
      if (m.renamingPath !== path) return;
      const input = this.$("grfContentsRows")?.querySelector(".grf-contents-rename-input");
      if (!input) return;
      const field = m.renameField(path);
      input.value = field.value;
      input.focus();
      input.setSelectionRange(field.start, field.end);
    }, RENAME_FOCUS_DELAY_MS);
  }

  commitRename(path, text) {
    if (this.model.renamingPath !== path) return;
    this.model.commitInlineRename(path, text);
    this.refresh();
  }

  async bulkRename() {
    const m = this.model;
    const search = m.searchText.trim();
    if (search === "") return;
    let text = m.searchText;
    const replacement = await grfDialog({
      id: "grfBulkDialog",
      title: "Bulk rename",
      body: ({ close, refresh }) => html`<label class="grf-dialog-label">Replace "${search}" with:</label>
        <input type="text" id="grfBulkPattern" .value=${live(text)} placeholder=${m.searchText} spellcheck="false" @input=${(
          event,
        ) => {
          text = event.target.value;
          refresh();
        }} @keydown=${(event) => {
          if (event.key === "Enter" && text.trim() !== "") {
            event.preventDefault();
            close(text.trim());
          }
        }}>`,
      buttons: [
        { label: "Cancel", value: null, id: "grfBulkCancel" },
        {
          label: "OK",
          value: () => text.trim(),
          id: "grfBulkOk",
          primary: true,
          disabled: () => text.trim() === "",
        },
      ],
      setup: (box) => {
        const field = box.querySelector("#grfBulkPattern");
        field.focus();
        field.select();
      },
    });
    if (replacement === null) return;
    const count = m.bulkRename(replacement);
    this.refresh();
    showSuccess(`Renamed ${count} file(s) for extraction.`);
  }

  // The save strip shows while the archive is written.
  setSaving(on) {
    this.saving = on;
    this.update();
  }

  // A press while a save runs is ignored: the second call would run against the time the first
  // save replaced.
  save() {
    return once(SAVE_ACTION, () => this.saveNow(false));
  }

  async saveNow(force) {
    const m = this.model;
    if (m.pendingRenames.size === 0) {
      setStatus("No renames to save.", true);
      showToast("No renames to save.");
      return;
    }
    const { renameMap, excluded } = m.saveRequest();
    this.setSaving(true);
    let count;
    try {
      count = await grf.saveChanges(m.saveArgs(renameMap, force));
    } catch (error) {
      this.setSaving(false);
      if (error?.code === REFUSAL_CODES.MODIFIED_EXTERNALLY) {
        const again = await grfDialog({
          alert: true,
          id: "grfModifiedDialog",
          title: "File modified",
          body: html`<p>The GRF was modified by another application (e.g. closed in GRF Editor). Save anyway? This will overwrite the file.</p>`,
          buttons: [
            { label: "Cancel", value: false, id: "grfSaveCancel" },
            { label: "Save anyway", value: true, id: "grfSaveAnyway", primary: true },
          ],
        });
        if (again) await this.saveNow(true);
        return;
      }
      setStatus(`Save failed: ${error}`, true);
      showToast(`Save failed: ${error}`);
      return;
    }
    // The archive holds the new names now, whatever the time read below answers.
    m.applySaved(renameMap);
    const store = storage();
    if (store) saveGrfContentsState(store, m.grfPath, m.pendingRenames, excluded);
    // The save rewrote the table: the listing's places stand, under a new token.
    m.listingToken = null;
    const tokenRead = grf
      .listAllFiles({ grfPath: m.grfPath, firstRows: 0 })
      .then((piece) => m.adoptToken(piece))
      .catch(() => {});
    let timeError = null;
    try {
      m.knownMtime = await grf.getMtime({ grfPath: m.grfPath });
    } catch (error) {
      timeError = error;
    }
    await tokenRead;
    this.saving = false;
    this.refresh();
    if (timeError !== null) {
      setStatus(`Save failed: ${timeError}`, true);
      showToast(`Save failed: ${timeError}`);
      return;
    }
    const text = count > 0 ? `Saved ${count} rename(s) to GRF.` : "No renames to save.";
    showToast(text);
    setStatus(text);
  }

  // Asks for a folder, then copies entries out with grf_extract_files.
  async copyOut(pickText, argsFor, progressText, successText) {
    setStatus(pickText);
    const outputDir = await importer.pickFolder();
    if (outputDir === null || outputDir === undefined) {
      setStatus("Ready");
      return;
    }
    performance.mark("grf-extract-asked");
    const args = argsFor(outputDir);
    setStatus(progressText(args));
    const call = grf.extractFiles(args);
    performance.mark("grf-extract-posted");
    const count = await call;
    setStatus("Ready");
    showSuccess(successText(count));
  }

  async saveAs() {
    const m = this.model;
    if (m.pendingRenames.size === 0) {
      setStatus("No renamed files to save.", true);
      showToast("No renamed files to save.");
      return;
    }
    try {
      await this.copyOut(
        "Save As: Select output folder…",
        (dir) => m.saveAsArgs(dir),
        (args) => `Extracting ${args.paths.length} renamed file(s)…`,
        (count) => `Saved ${count} file(s) to folder.`,
      );
    } catch (error) {
      setStatus(`Save As failed: ${error}`, true);
      showToast(`Save As failed: ${error}`);
    }
  }

  async extract() {
    const m = this.model;
    if (m.selectedPaths.size === 0) {
      setStatus("No files selected for extraction", true);
      return;
    }
    try {
      await this.copyOut(
        "Select output folder…",
        (dir) => m.extractIndexArgs(dir),
        (args) => `Extracting ${(args.indices ?? args.paths).length} file(s)…`,
        (count) => `Extracted ${count} file(s) to folder.`,
      );
    } catch (error) {
      setStatus(`Error: ${error}`, true);
    }
  }
}
