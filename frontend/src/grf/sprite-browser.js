// "Load from GRF": pick an archive, browse its ACT/SPR pairs by folder with an animated preview,
// tick some, and hand each ticked pair, extracted and read, to the page that asked.
import { html, markupText } from "../core/html.js";
import { invokeCommand } from "../bridge.js";
import { setStatus } from "../core/status.js";
import { base64ToArrayBuffer, openBulkProgress } from "../core/widgets.js";
import { renderApp } from "../core/render.js";
import { openOverlay } from "../core/modal.js";
import { parseAct, parseSpr, composeActFrame, ReadBudget, MAX_IMPORT_MIB } from "../sprites/index.js";
import { safeInterval } from "../sprites/geometry.js";
import { fileNameOf } from "./names.js";
import { VirtualList } from "./virtual-list.js";
import {
  actionLabel,
  buildSpriteFolderTree,
  expandFirstWithPairs,
  frameLine,
  groupPairs,
  importStatus,
  importTitle,
  visiblePairs,
} from "./sprite-model.js";

const PREVIEW_DELAY_MS = 120;
const ROW_HEIGHT = 30;
let open = null;

// Extracts one pair and reads it; the item handed to the page. The item keeps the files' text
// too, so that is charged to the budget with what the readers decode.
async function readPair(grfPath, pair, budget = new ReadBudget()) {
  const file = await invokeCommand("grf_extract_sprite", {
    grfPath,
    actPath: pair.act_path,
    sprPath: pair.spr_path,
  });
  budget.take(file.spr_data.length + file.act_data.length, pair.name);
  return {
    name: pair.name,
    pair,
    spr: parseSpr(base64ToArrayBuffer(file.spr_data), budget),
    act: parseAct(base64ToArrayBuffer(file.act_data), budget),
    spr_name: file.spr_name,
    act_name: file.act_name,
    spr_data: file.spr_data,
    act_data: file.act_data,
  };
}

// The Load from GRF button of a page. `addRow(item)` appends the page's row for one read pair
// and answers false when the page skips it; the page is rendered again at the end.
export async function openGrfSpriteBrowser({ kind, addRow }) {
  if (open) return;
  setStatus("Picking GRF file…");
  let grfPath;
  let pairs;
  try {
    grfPath = await invokeCommand("pick_grf_file");
    if (grfPath === null || grfPath === undefined) {
      setStatus("Ready");
      return;
    }
    setStatus("Reading GRF index…");
    pairs = await invokeCommand("grf_list_all_sprites", { grfPath });
  } catch (error) {
    setStatus(`GRF load error: ${error}`, true);
    return;
  }
  if (!Array.isArray(pairs) || pairs.length === 0) {
    setStatus("No sprite pairs (.act + .spr) found in that GRF.", true);
    return;
  }
  setStatus("Ready");
  open = new GrfSpriteBrowser(pairs, grfPath, kind, (chosen) =>
    importGrfSprites(grfPath, chosen, kind, addRow),
  );
}

export const loadSpritesFromGrf = (kind, addRow) => openGrfSpriteBrowser({ kind, addRow });

export async function importGrfSprites(grfPath, chosen, kind, addRow) {
  const progress = openBulkProgress(importTitle(kind));
  // One budget for the whole import: many pairs together stay bounded as one does.
  const budget = new ReadBudget(MAX_IMPORT_MIB);
  let skipped = 0;
  for (const [i, pair] of chosen.entries()) {
    progress.update(i + 1, chosen.length, pair.name);
    // The next frame lets the dialog repaint; the timer keeps the import going where frames are
    // held back (a window in the background).
    await new Promise((resolve) => {
      requestAnimationFrame(resolve);
      setTimeout(resolve, 100);
    });
    try {
      const item = await readPair(grfPath, pair, budget);
      if (addRow(item) === false) skipped++;
    } catch {
      skipped++;
    }
  }
  progress.close();
  renderApp();
  setStatus(importStatus(kind, chosen.length, skipped));
}

class GrfSpriteBrowser {
  constructor(pairs, grfPath, kind, onChosen) {
    Object.assign(this, { pairs, grfPath, kind, onChosen });
    const { byFolder, folders } = groupPairs(pairs);
    this.byFolder = byFolder;
    this.folders = folders;
    this.currentFolder = folders[0] ?? "";
    this.search = "";
    this.ticked = new Set();
    this.previewed = null;
    this.spr = null;
    this.act = null;
    this.action = 0;
    this.frame = 0;
    this.loading = false;
    this.wait = null;
    this.timer = null;
    this.tree = buildSpriteFolderTree(fileNameOf(grfPath), pairs);
    expandFirstWithPairs(this.tree);

    this.handle = openOverlay({
      className: "grf-overlay",
      id: "grfSpriteOverlay",
      content: this.markup(),
      outsideCloses: false,
      onEscape: () => this.cancel(),
    });
    this.overlay = this.handle.overlay;
    this.$ = (id) => this.overlay.querySelector(`#${id}`);
    this.list = new VirtualList({
      viewport: this.$("grfSpriteList"),
      body: this.$("grfSpriteRows"),
      rowHeight: ROW_HEIGHT,
      rowClass: "grf-sprite-row",
      keyOf: (pair) => pair,
      renderRow: (pair, el) => this.renderRow(pair, el),
    });
    this.drawTree();
    this.bind();
    this.drawList();
  }

  markup() {
    return html`<div class="grf-window grf-sprite-window">
      <div class="grf-header"><div class="grf-header-top">
        <div><div class="grf-title">GRF SPRITE BROWSER — ${this.kind.toUpperCase()}</div>
          <div class="grf-subtitle">${fileNameOf(this.grfPath)}  ·  ${this.pairs.length} sprite pair(s) across ${this.folders.length} folder(s)</div></div>
        <button class="grf-close" id="grfSpriteClose" title="Cancel">✕</button></div></div>
      <div class="grf-body">
        <div class="grf-panel grf-sprite-folders"><div class="grf-panel-title">DIRECTORY</div><div class="grf-tree" id="grfSpriteTree"></div></div>
        <div class="grf-panel grf-sprite-centre">
          <div class="grf-sprite-topbar"><label class="grf-search"><span class="grf-search-icon">⌕</span>
            <input type="text" id="grfSpriteSearch" placeholder="Search sprites…" autocomplete="off" spellcheck="false"></label>
            <span class="grf-counter" id="grfSpriteCounter"></span></div>
          <div class="grf-sprite-list" id="grfSpriteList"><div class="grf-sprite-empty" id="grfSpriteEmpty" hidden></div><div class="grf-table-body" id="grfSpriteRows"></div></div>
        </div>
        <div class="grf-panel grf-sprite-preview"><div class="grf-panel-title">PREVIEW</div>
          <div class="grf-preview-frame"><canvas id="grfSpriteCanvas" width="96" height="96" hidden></canvas>
            <div class="grf-spinner" id="grfSpriteSpinner" hidden>…</div>
            <div class="grf-preview-empty" id="grfSpriteMessage">Hover a sprite to preview</div></div>
          <div class="grf-preview-name" id="grfSpriteName"></div>
          <div class="grf-sprite-action" id="grfSpriteActionBox" hidden><span class="grf-sprite-action-label">ACTION</span>
            <select id="grfSpriteAction"></select></div>
          <div class="grf-sprite-frame" id="grfSpriteFrame" hidden></div>
        </div>
      </div>
      <div class="grf-toolbar">
        <button class="btn" id="grfSpriteSelectVisible">Select All Visible</button>
        <button class="btn" id="grfSpriteDeselectAll">Deselect All</button>
        <button class="btn" id="grfSpriteSelectFolder">Select Whole Folder</button>
        <span class="grf-toolbar-gap"></span>
        <button class="btn" id="grfSpriteCancel">Cancel</button>
        <button class="btn btn-primary grf-sprite-add" id="grfSpriteAdd">Add Selected (0)</button>
      </div></div>`;
  }

  drawTree() {
    this.nodes = [];
    const row = (node, depth, isRoot) => {
      const i = this.nodes.push(node) - 1;
      const children = [...node.children.values()].sort((a, b) => a.label.localeCompare(b.label));
      const chevron = isRoot || children.length > 0 ? (node.expanded ? "▾" : "▸") : "";
      const icon = isRoot ? "◈" : node.pairs.length > 0 ? "📂" : "📁";
      const active = !isRoot && node.fullPath === this.currentFolder;
      return html`<div class="grf-tree-row${active ? " active" : ""}" data-node="${i}" title="${isRoot ? node.name : node.labelPath}" style="padding-left:${8 + 14 * depth}px">
        <span class="grf-chevron">${chevron}</span><span class="grf-tree-icon">${icon}</span><span class="grf-tree-name">${node.label}</span>${
          !isRoot && node.pairs.length > 0 ? html`<span class="grf-badge">${node.pairs.length}</span>` : ""
        }</div><div class="grf-tree-children" data-children="${i}"${node.expanded ? "" : html` hidden`}>${children.map((c) => row(c, depth + 1, false))}</div>`;
    };
    this.$("grfSpriteTree").innerHTML = markupText(row(this.tree, 0, true));
  }

  visible() {
    return visiblePairs(this.byFolder.get(this.currentFolder) ?? [], this.search);
  }

  renderRow(pair, el) {
    el.classList.toggle("previewing", pair === this.previewed);
    el.innerHTML = markupText(
      html`<input type="checkbox" class="grf-sprite-check"${this.ticked.has(pair.act_path) ? html` checked` : ""}><span class="grf-sprite-name">${pair.name}</span>`,
    );
  }

  drawList() {
    const shown = this.visible();
    const empty = this.$("grfSpriteEmpty");
    empty.hidden = shown.length > 0;
    empty.textContent =
      shown.length > 0
        ? ""
        : this.search !== ""
          ? "No sprites match your search."
          : "No sprites in this folder.";
    this.list.setItems(shown);
    const n = this.ticked.size;
    this.$("grfSpriteCounter").textContent = n > 0 ? `${n} selected` : "";
    this.$("grfSpriteAdd").textContent = `Add Selected (${n})`;
  }

  bind() {
    this.$("grfSpriteTree").addEventListener("click", (event) => {
      const rowEl = event.target.closest("[data-node]");
      if (!rowEl) return;
      const i = Number(rowEl.dataset.node);
      const node = this.nodes[i];
      const isRoot = node === this.tree;
      if (isRoot || node.children.size > 0) {
        node.expanded = !node.expanded;
        this.$("grfSpriteTree").querySelector(`[data-children="${i}"]`).hidden = !node.expanded;
        rowEl.querySelector(".grf-chevron").textContent = node.expanded ? "▾" : "▸";
      }
      if (isRoot) return;
      this.currentFolder = node.fullPath;
      this.search = "";
      this.$("grfSpriteSearch").value = "";
      for (const el of this.$("grfSpriteTree").querySelectorAll(".grf-tree-row.active"))
        el.classList.remove("active");
      rowEl.classList.add("active");
      this.drawList();
    });
    this.$("grfSpriteSearch").addEventListener("input", (event) => {
      this.search = event.target.value;
      this.drawList();
    });
    const rows = this.$("grfSpriteRows");
    rows.addEventListener("change", (event) => {
      const rowEl = event.target.closest(".grf-sprite-row");
      if (!rowEl) return;
      if (event.target.checked) this.ticked.add(rowEl.item.act_path);
      else this.ticked.delete(rowEl.item.act_path);
      this.drawList();
    });
    rows.addEventListener("click", (event) => {
      const rowEl = event.target.closest(".grf-sprite-row");
      if (!rowEl || event.target.closest("input")) return;
      for (const el of rows.querySelectorAll(".previewing")) el.classList.remove("previewing");
      rowEl.classList.add("previewing");
      this.requestPreview(rowEl.item);
    });
    const tickAll = (list) => {
      for (const pair of list) this.ticked.add(pair.act_path);
      this.drawList();
    };
    this.$("grfSpriteSelectVisible").addEventListener("click", () => tickAll(this.visible()));
    this.$("grfSpriteSelectFolder").addEventListener("click", () =>
      tickAll(this.byFolder.get(this.currentFolder) ?? []),
    );
    this.$("grfSpriteDeselectAll").addEventListener("click", () => {
      this.ticked.clear();
      this.drawList();
    });
    this.$("grfSpriteAction").addEventListener("change", (event) => {
      this.action = Number(event.target.value);
      this.frame = 0;
      this.animate();
    });
    this.$("grfSpriteAdd").addEventListener("click", () => {
      const chosen = this.pairs.filter((pair) => this.ticked.has(pair.act_path));
      if (chosen.length === 0) {
        setStatus("No sprites selected.", true);
        return;
      }
      this.close();
      this.onChosen(chosen);
    });
    this.$("grfSpriteCancel").addEventListener("click", () => this.cancel());
    this.$("grfSpriteClose").addEventListener("click", () => this.cancel());
  }

  cancel() {
    this.close();
    setStatus("Ready");
  }

  close() {
    this.stopTimer();
    clearTimeout(this.wait);
    this.previewed = null;
    this.handle.close();
    open = null;
  }

  stopTimer() {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  requestPreview(pair) {
    if (this.loading && pair === this.previewed) return;
    this.previewed = pair;
    clearTimeout(this.wait);
    this.wait = setTimeout(() => this.loadPreview(pair), PREVIEW_DELAY_MS);
  }

  async loadPreview(pair) {
    if (pair !== this.previewed) return;
    this.stopTimer();
    this.spr = null;
    this.act = null;
    this.loading = true;
    this.action = 0;
    this.frame = 0;
    this.$("grfSpriteCanvas").hidden = true;
    this.$("grfSpriteMessage").hidden = true;
    this.$("grfSpriteSpinner").hidden = false;
    this.$("grfSpriteName").textContent = pair.name;
    try {
      const item = await readPair(this.grfPath, pair);
      if (pair !== this.previewed) return;
      this.spr = item.spr;
      this.act = item.act;
      this.$("grfSpriteSpinner").hidden = true;
      this.$("grfSpriteName").textContent = pair.name;
      const select = this.$("grfSpriteAction");
      select.innerHTML = markupText(
        this.act.actions.map((_, i) => html`<option value="${i}">${actionLabel(i)}</option>`),
      );
      select.value = "0";
      this.$("grfSpriteActionBox").hidden = false;
      this.animate();
    } catch {
      if (pair !== this.previewed) return;
      this.$("grfSpriteSpinner").hidden = true;
      this.$("grfSpriteMessage").hidden = false;
      this.$("grfSpriteMessage").textContent = "Failed to load preview.";
    } finally {
      this.loading = false;
    }
  }

  animate() {
    this.stopTimer();
    if (!this.spr || !this.act) return;
    const canvas = this.$("grfSpriteCanvas");
    canvas.hidden = false;
    const action = this.act.actions[this.action];
    const count = action ? action.frames.length : 0;
    const step = action ? safeInterval(action.interval) : 150;
    const draw = () => {
      composeActFrame(this.spr, this.act, this.action, this.frame, canvas);
      const line = frameLine(this.frame, count);
      this.$("grfSpriteFrame").textContent = line;
      this.$("grfSpriteFrame").hidden = line === "";
    };
    draw();
    if (count > 1)
      this.timer = setInterval(() => {
        this.frame = (this.frame + 1) % count;
        draw();
      }, step);
  }
}
