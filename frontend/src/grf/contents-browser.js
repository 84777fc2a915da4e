// The GRF content browser: a full-page window outside the page's render cycle in which one
// archive's files are browsed by folder or search, previewed, renamed, saved and extracted.
import { html, markupText } from "../core/html.js";
import { grfCommand, importCommand } from "../bridge.js";
import { setStatus } from "../core/status.js";
import { showSuccess, showToast } from "../core/widgets.js";
import { GrfContentsModel } from "./contents-model.js";
import { fileNameOf, extensionOf } from "./names.js";
import { loadGrfContentsState, saveGrfContentsState } from "./saved-state.js";
import { VirtualList } from "./virtual-list.js";
import { grfDialog } from "./dialog.js";
import { isTopOverlay, openOverlay } from "../core/modal.js";

const ROW_HEIGHT = 30;
const RENAME_FOCUS_DELAY_MS = 50;
let current = null;

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export async function openGrfContentsBrowser() {
  if (current) return;
  setStatus("Opening GRF…");
  try {
    const grfPath = await grfCommand("pick_grf_file");
    if (grfPath === null || grfPath === undefined) {
      setStatus("Ready");
      return;
    }
    const [files, mtime] = await Promise.all([
      grfCommand("grf_list_all_files", { grfPath }),
      grfCommand("grf_get_mtime", { grfPath }),
    ]);
    performance.mark("grf-listing-arrived");
    setStatus("Ready");
    current = new GrfContentsBrowser(files, grfPath, mtime);
  } catch (error) {
    setStatus(`Error: ${error}`, true);
  }
}

function windowMarkup(model) {
  const name = fileNameOf(model.grfPath);
  return html`<div class="grf-window grf-contents-window">
    <div class="grf-header">
      <div class="grf-header-top">
        <div><div class="grf-title">GRF FILE BROWSER</div>
          <div class="grf-subtitle">${name}  ·  ${model.files.length} file(s)</div></div>
        <button class="grf-close" id="grfContentsClose" title="Close">✕</button>
      </div>
      <label class="grf-search"><span class="grf-search-icon">⌕</span>
        <input type="text" id="grfContentsSearch" placeholder="Search files…" autocomplete="off" spellcheck="false"></label>
    </div>
    <div class="grf-body">
      <div class="grf-panel grf-folders"><div class="grf-panel-title">FOLDERS</div><div class="grf-tree" id="grfContentsTree"></div></div>
      <div class="grf-panel grf-files"><div class="grf-panel-title" id="grfContentsHeading"></div>
        <div class="grf-table" id="grfContentsScroll">
          <div class="grf-table-head grf-contents-grid"><span></span><span>Name</span><span>Translation</span><span>Size</span><span>Ext</span></div>
          <div class="grf-table-body" id="grfContentsRows"></div>
        </div></div>
      <div class="grf-panel grf-preview"><div class="grf-panel-title" id="grfPreviewTitle">PREVIEW</div>
        <div class="grf-preview-frame"><img id="grfPreviewImage" alt="" hidden>
          <div class="grf-spinner" id="grfPreviewSpinner" hidden>…</div>
          <div class="grf-preview-empty" id="grfPreviewEmpty"></div></div>
        <div class="grf-preview-name" id="grfPreviewName"></div></div>
    </div>
    <div class="grf-toolbar">
      <button class="btn" id="grfContentsSelectAllSearched" hidden>Select Searched</button>
      <button class="btn" id="grfContentsDeselectAll">Deselect All</button>
      <button class="btn" id="grfContentsSave" title="Save changes to GRF (Ctrl+S)">Save changes</button>
      <button class="btn" id="grfContentsSaveAs" title="Extract renamed files to folder (Ctrl+Shift+S)">Save As</button>
      <button class="btn" id="grfContentsUndo" title="Undo last rename">Undo</button>
      <button class="btn" id="grfContentsBulkRename">Rename</button>
      <button class="btn btn-primary" id="grfContentsExtract">Extract selected</button>
      <span class="grf-counter" id="grfContentsCounter"></span>
    </div>
  </div>`;
}

class GrfContentsBrowser {
  constructor(files, grfPath, mtime) {
    const store = storage();
    performance.mark("grf-model-start");
    this.model = new GrfContentsModel({
      files,
      grfPath,
      mtime,
      storedRenames: store ? loadGrfContentsState(store, grfPath) : new Map(),
    });
    this.highlighted = null;
    this.preview = { path: null, inFlight: false };
    this.menu = null;

    this.handle = openOverlay({
      className: "grf-overlay",
      id: "grfContentsOverlay",
      content: windowMarkup(this.model),
      outsideCloses: false,
      onEscape: () => this.escape(),
    });
    this.overlay = this.handle.overlay;
    this.$ = (id) => this.overlay.querySelector(`#${id}`);

    this.list = new VirtualList({
      viewport: this.$("grfContentsScroll"),
      body: this.$("grfContentsRows"),
      rowHeight: ROW_HEIGHT,
      rowClass: "grf-contents-row grf-contents-grid",
      keyOf: (rec) => rec,
      renderRow: (rec, el) => this.renderRow(rec, el),
      keepRow: (rec, el) =>
        this.model.renamingPath === rec.file.path && el.querySelector(".grf-contents-rename-input") !== null,
    });
    this.bind();
    this.previewState("empty", "Select a .bmp file to preview");
    performance.mark("grf-model-built");
    this.refresh();
    performance.mark("grf-first-rows");
    // The whole order once the first rows are on screen (a frame, or a moment where frames are
    // held back).
    let sorted = false;
    const sortAll = () => {
      if (sorted || !this.overlay.isConnected) return;
      sorted = true;
      if (this.model.finishSort()) this.refresh();
      performance.mark("grf-sorted");
    };
    requestAnimationFrame(() => setTimeout(sortAll, 0));
    setTimeout(sortAll, 100);
  }

  renderRow(rec, el) {
    const row = this.model.row(rec);
    el.classList.toggle("active", this.highlighted === rec.file.path);
    if (row.renaming) {
      el.innerHTML = markupText(
        html`<span></span><span><input type="text" class="grf-contents-rename-input" spellcheck="false"></span><span></span><span></span><span></span>`,
      );
      const input = el.querySelector("input");
      input.addEventListener("keydown", (event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          input.blur();
        }
      });
      input.addEventListener("blur", () => this.commitRename(rec.file.path, input.value));
      return;
    }
    el.innerHTML =
      markupText(html`<span><input type="checkbox" class="grf-contents-check"${row.checked ? html` checked` : ""}></span>
      <span class="grf-contents-name" title="${row.name}">${row.name}</span><span class="grf-contents-translation">${row.translation}</span>
      <span class="grf-contents-size">${row.size}</span><span class="grf-contents-ext">${row.ext}</span>`);
  }

  refresh() {
    const m = this.model;
    this.highlighted = null;
    this.drawTree();
    this.$("grfContentsHeading").textContent = m.heading();
    this.$("grfContentsSelectAllSearched").hidden = !m.showSelectSearched;
    this.$("grfContentsBulkRename").disabled = !m.canBulkRename;
    this.$("grfContentsUndo").disabled = m.renameUndoStack.length === 0;
    const counter = m.counter();
    this.$("grfContentsCounter").textContent = counter.text;
    this.$("grfContentsCounter").title = counter.title;
    this.list.setItems(m.listed());
  }

  drawTree() {
    const rows = this.model.treeRows();
    this.treeRows = rows;
    this.$("grfContentsTree").innerHTML = markupText(
      rows.map((row, i) =>
        row.all
          ? html`<div class="grf-tree-row${row.active ? " active" : ""}" data-tree="${i}" style="padding-left:8px"><span class="grf-chevron"></span><span class="grf-tree-icon">📂</span><span class="grf-tree-name">(All files)</span></div>`
          : html`<div class="grf-tree-row${row.active ? " active" : ""}" data-tree="${i}" style="padding-left:${8 + 16 * row.depth}px"><span class="grf-chevron" data-chevron="1">${row.expanded ? "▾" : "▸"}</span><span class="grf-tree-icon">📁</span><span class="grf-tree-name">${row.name}</span>${row.translation ? html`<span class="grf-tree-translation"> → ${row.translation}</span>` : ""}</div>`,
      ),
    );
  }

  bind() {
    const m = this.model;
    this.$("grfContentsClose").addEventListener("click", () => this.close());
    this.$("grfContentsSearch").addEventListener("input", (event) => {
      m.searchText = event.target.value;
      this.refresh();
    });
    this.$("grfContentsTree").addEventListener("click", (event) => {
      const rowEl = event.target.closest("[data-tree]");
      if (!rowEl) return;
      const row = this.treeRows[Number(rowEl.dataset.tree)];
      if (row.all) m.currentFolder = "";
      else if (event.target.closest("[data-chevron]")) m.toggleFolder(row.fullPath);
      else m.chooseFolder(row.fullPath);
      this.refresh();
    });
    const body = this.$("grfContentsRows");
    body.addEventListener("change", (event) => {
      const rowEl = event.target.closest(".grf-contents-row");
      if (!rowEl || !event.target.classList.contains("grf-contents-check")) return;
      m.toggleSelected(rowEl.item.file.path, event.target.checked);
      this.refresh();
    });
    body.addEventListener("click", (event) => {
      const rowEl = event.target.closest(".grf-contents-row");
      if (!rowEl || event.target.closest("input")) return;
      for (const el of body.querySelectorAll(".grf-contents-row.active")) el.classList.remove("active");
      rowEl.classList.add("active");
      this.highlighted = rowEl.item.file.path;
      this.showPreview(rowEl.item.file.path);
    });
    body.addEventListener("dblclick", (event) => {
      const rowEl = event.target.closest(".grf-contents-row");
      if (rowEl && !event.target.closest("input")) this.startRename(rowEl.item.file.path);
    });
    body.addEventListener("contextmenu", (event) => {
      const rowEl = event.target.closest(".grf-contents-row");
      if (!rowEl) return;
      event.preventDefault();
      event.stopPropagation();
      this.openMenu(rowEl.item.file.path, event.clientX, event.clientY);
    });
    this.$("grfContentsSelectAllSearched").addEventListener("click", () => {
      m.selectSearched();
      this.refresh();
    });
    this.$("grfContentsDeselectAll").addEventListener("click", () => {
      m.deselectAll();
      this.refresh();
    });
    this.$("grfContentsSave").addEventListener("click", () => this.save(false));
    this.$("grfContentsSaveAs").addEventListener("click", () => this.saveAs());
    this.$("grfContentsUndo").addEventListener("click", () => {
      if (m.undoRename()) this.refresh();
    });
    this.$("grfContentsBulkRename").addEventListener("click", () => this.bulkRename());
    this.$("grfContentsExtract").addEventListener("click", () => this.extract());

    this.onKey = (event) => this.key(event);
    this.onDocClick = () => this.closeMenu();
    document.addEventListener("keydown", this.onKey, true);
    document.addEventListener("click", this.onDocClick);
  }

  key(event) {
    // A dialog above the browser takes the keys itself.
    if (!isTopOverlay(this.overlay)) return;
    const m = this.model;
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && event.key.toLowerCase() === "s") {
      event.preventDefault();
      event.stopPropagation();
      if (event.shiftKey) this.saveAs();
      else this.save(false);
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
    this.closeMenu();
    document.removeEventListener("keydown", this.onKey, true);
    document.removeEventListener("click", this.onDocClick);
    this.handle.close();
    current = null;
    setStatus("Ready");
  }

  openMenu(path, x, y) {
    this.closeMenu();
    const selected = this.model.selectedPaths.has(path);
    const menu = document.createElement("div");
    menu.className = "context-menu grf-context-menu";
    menu.style.left = `${x}px`;
    menu.style.top = `${y}px`;
    menu.innerHTML =
      markupText(html`<button class="context-menu-item" data-grf-menu="rename">Rename (F2)</button>
      <button class="context-menu-item" data-grf-menu="toggle">${selected ? "Exclude from extraction" : "Include in extraction"}</button>`);
    menu.addEventListener("click", (event) => {
      const item = event.target.closest("[data-grf-menu]");
      if (!item) return;
      event.stopPropagation();
      this.closeMenu();
      if (item.dataset.grfMenu === "rename") this.startRename(path);
      else {
        this.model.toggleSelected(path, !selected);
        this.refresh();
      }
    });
    document.body.appendChild(menu);
    this.menu = menu;
  }

  closeMenu() {
    this.menu?.remove();
    this.menu = null;
  }

  previewState(state, message = "") {
    this.$("grfPreviewEmpty").hidden = state !== "empty";
    this.$("grfPreviewEmpty").textContent = state === "empty" ? message : "";
    this.$("grfPreviewSpinner").hidden = state !== "loading";
    this.$("grfPreviewImage").hidden = state !== "shown";
    if (state === "empty") this.$("grfPreviewName").textContent = "";
  }

  async showPreview(path) {
    if ((extensionOf(path) ?? "").toLowerCase() !== "bmp") {
      this.previewState("empty", "Select a .bmp file to preview");
      return;
    }
    if (this.preview.inFlight && this.preview.path === path) return;
    this.preview = { path, inFlight: true };
    this.previewState("loading");
    try {
      const data = await grfCommand("grf_read_file", { grfPath: this.model.grfPath, path });
      if (this.preview.path !== path) return;
      const name = fileNameOf(path).replace(/\.bmp$/i, "");
      this.$("grfPreviewTitle").textContent = `Image : ${name}.bmp`;
      this.$("grfPreviewImage").src = `data:image/bmp;base64,${data}`;
      this.$("grfPreviewName").textContent = name;
      this.previewState("shown");
    } catch {
      if (this.preview.path === path) this.previewState("empty", "Failed to load BMP preview.");
    } finally {
      if (this.preview.path === path) this.preview.inFlight = false;
    }
  }

  startRename(path) {
    const m = this.model;
    m.renamingPath = path;
    this.refresh();
    const index = m.listed().findIndex((rec) => rec.file.path === path);
    if (index >= 0) this.list.scrollToIndex(index);
    setTimeout(() => {
      if (m.renamingPath !== path) return;
      const input = this.list.rowOf(m.listed()[index])?.querySelector(".grf-contents-rename-input");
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
    const replacement = await grfDialog({
      id: "grfBulkDialog",
      title: "Bulk rename",
      body: html`<label class="grf-dialog-label">Replace "${search}" with:</label>
        <input type="text" id="grfBulkPattern" value="${m.searchText}" placeholder="${m.searchText}" spellcheck="false">`,
      buttons: [
        { label: "Cancel", value: null, id: "grfBulkCancel" },
        {
          label: "OK",
          value: (box) => box.querySelector("#grfBulkPattern").value.trim(),
          id: "grfBulkOk",
          primary: true,
        },
      ],
      setup: (box, close) => {
        const field = box.querySelector("#grfBulkPattern");
        const ok = box.querySelector("#grfBulkOk");
        const sync = () => (ok.disabled = field.value.trim() === "");
        field.addEventListener("input", sync);
        field.addEventListener("keydown", (event) => {
          if (event.key === "Enter" && field.value.trim() !== "") {
            event.preventDefault();
            close(field.value.trim());
          }
        });
        sync();
        field.focus();
        field.select();
      },
    });
    if (replacement === null) return;
    const count = m.bulkRename(replacement);
    this.refresh();
    showSuccess(`Renamed ${count} file(s) for extraction.`);
  }

  progressStrip() {
    const strip = document.createElement("div");
    strip.className = "grf-progress-strip";
    strip.innerHTML = markupText(
      html`<div class="grf-progress-bar"><div class="grf-progress-sweep"></div></div><span>Saving GRF…</span>`,
    );
    this.overlay.appendChild(strip);
    return strip;
  }

  async save(force) {
    const m = this.model;
    if (m.pendingRenames.size === 0) {
      setStatus("No renames to save.", true);
      showToast("No renames to save.");
      return;
    }
    const { renameMap, excluded } = m.saveRequest();
    const strip = this.progressStrip();
    let count;
    try {
      count = await grfCommand("grf_save_changes", m.saveArgs(renameMap, force));
    } catch (error) {
      strip.remove();
      if (String(error).includes("FILE_MODIFIED_EXTERNALLY")) {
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
        if (again) await this.save(true);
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
    let timeError = null;
    try {
      m.knownMtime = await grfCommand("grf_get_mtime", { grfPath: m.grfPath });
    } catch (error) {
      timeError = error;
    }
    strip.remove();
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
    const outputDir = await importCommand("pick_folder");
    if (outputDir === null || outputDir === undefined) {
      setStatus("Ready");
      return;
    }
    const args = argsFor(outputDir);
    setStatus(progressText(args));
    const count = await grfCommand("grf_extract_files", args);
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
        (dir) => m.extractArgs(dir),
        (args) => `Extracting ${args.paths.length} file(s)…`,
        (count) => `Extracted ${count} file(s) to folder.`,
      );
    } catch (error) {
      setStatus(`Error: ${error}`, true);
    }
  }
}
