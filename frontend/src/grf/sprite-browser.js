// "Load from GRF": pick an archive, browse its ACT/SPR pairs by folder with an animated preview,
// tick some, and hand each ticked pair, extracted and read, to the page that asked.
import { html, nothing, render } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { styleMap } from "lit-html/directives/style-map.js";
import { grf, sprite } from "../bridge.js";
import { setStatus } from "../core/status.js";
import { base64ToArrayBuffer, openBulkProgress } from "../core/widgets.js";
import { renderApp } from "../core/render.js";
import { openOverlay } from "../core/modal.js";
import { once } from "../core/pending.js";
import { parseAct, parseSpr, composeActFrame, ReadBudget, MAX_IMPORT_MIB } from "../sprites/index.js";
import { safeInterval } from "../sprites/geometry.js";
import { fileNameOf } from "./names.js";
import { virtualBody } from "../core/virtual-list.js";
import {
  actionLabel,
  buildSpriteFolderTree,
  expandFirstWithPairs,
  frameLine,
  groupPairs,
  importStatus,
  pairsOfColumns,
  SKIPPED_LISTED,
  importTitle,
  visiblePairs,
} from "./sprite-model.js";

const PREVIEW_DELAY_MS = 120;
// The status line's texts while an open picks and lists.
const PICKING_TEXT = "Picking GRF file…";
const READING_TEXT = "Reading GRF index…";
const ROW_HEIGHT = 30;
let open = null;

// Extracts one pair and reads it; the item handed to the page. The item keeps the files' text
// too, so that is charged to the budget with what the readers decode.
async function readPair(grfPath, pair, budget = new ReadBudget()) {
  const file = await sprite.grfExtractSprite({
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
export const openGrfSpriteBrowser = (choice) => once("grf-sprites:open", () => openBrowser(choice));

async function openBrowser({ kind, addRow }) {
  if (open) return;
  setStatus(PICKING_TEXT);
  let grfPath;
  let pairs;
  try {
    grfPath = await grf.pickGrfFile();
    if (grfPath === null || grfPath === undefined) {
      setStatus("Ready");
      return;
    }
    setStatus(READING_TEXT);
    // As columns: a listing of many pairs reaches the page some three times smaller.
    pairs = pairsOfColumns(await sprite.grfListAllSprites({ grfPath, columns: true }));
  } catch (error) {
    setStatus(`GRF load error: ${error}`, true);
    return;
  }
  if (!Array.isArray(pairs) || pairs.length === 0) {
    setStatus("No sprite pairs (.act + .spr) found in that GRF.", true);
    return;
  }
  setStatus("Ready");
  const browser = new GrfSpriteBrowser(pairs, grfPath, kind, (chosen) =>
    importGrfSprites(grfPath, chosen, kind, addRow),
  );
  browser.show(
    openOverlay({
      className: "grf-overlay",
      id: "grfSpriteOverlay",
      outsideCloses: false,
      onEscape: () => browser.cancel(),
    }),
  );
  open = browser;
}

// The session's first open lays out text in sizes and weights the main page does not use, and
// the web engine looks up a font for each new one (some 10 ms each here), and it prepares each
// template once: a sample browser laid out while the page is idle pays for both ahead, and so
// does a copy of the status line with the open's texts beside the real one. It leaves the
// document in the task it came in, so it is never painted.
// A list's worth of rows, and a folder with a Korean name (drawn in a font of its own), as the
// listing's columns give them.
const SAMPLE_FOLDERS = ["data\\sprite\\npc", "data\\sprite\\몬스터"];
const SAMPLE_NAMES = Array.from({ length: 60 }, (_, i) => `sample_${i}`);
const SAMPLE_COLUMNS = {
  names: SAMPLE_NAMES,
  folder: SAMPLE_NAMES.map((_, i) => i % SAMPLE_FOLDERS.length),
  paths: SAMPLE_NAMES.map((name, i) => `${SAMPLE_FOLDERS[i % SAMPLE_FOLDERS.length]}\\${name}.act`),
  folders: SAMPLE_FOLDERS,
};
const SAMPLE_ACT = { actions: [{ frames: [{}, {}], interval: 4 }] };

// The status line's texts of an open, laid out in a copy of the line.
function warmStatusTexts(into) {
  const status = document.getElementById("status");
  if (!status?.parentNode) return;
  const copy = status.cloneNode(false);
  copy.removeAttribute("id");
  status.after(copy);
  into.push(copy);
  for (const text of [PICKING_TEXT, READING_TEXT]) {
    copy.textContent = text;
    void copy.offsetWidth;
  }
}

export function warmSpriteBrowser() {
  const host = document.createElement("div");
  host.className = "grf-overlay";
  const added = [host];
  try {
    warmStatusTexts(added);
    document.body.appendChild(host);
    const sample = new GrfSpriteBrowser(pairsOfColumns(SAMPLE_COLUMNS), "sample.grf", "mob", () => {});
    sample.show({ overlay: host, update: (view) => render(view, host), close: () => {} });
    // The preview's own lines: the spinner, then the name, the action list and the frame line.
    for (const preview of ["loading", "shown"]) {
      Object.assign(sample, { preview, previewName: "sample", act: preview === "shown" ? SAMPLE_ACT : null });
      sample.update();
      void host.offsetHeight;
    }
  } finally {
    for (const element of added) element.remove();
  }
}

// The overlay's backdrop blur drawn on the page's first pixel for a few frames, so that the web
// engine has compiled it before the first open (without a GPU that took a second). A blur of one
// pixel is that pixel: nothing on the screen changes. Only a window on the screen draws, so it
// waits for the focus; frames may not come, so a timer takes the pixel away too.
const BLUR_FRAMES = 3;
const BLUR_GIVE_UP_MS = 2000;
function warmBackdropBlur() {
  const draw = () => {
    const dot = document.createElement("div");
    dot.className = "grf-warm-blur";
    document.body.appendChild(dot);
    let frames = 0;
    const step = () => {
      if (!dot.isConnected) return;
      if (++frames >= BLUR_FRAMES) dot.remove();
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    setTimeout(() => dot.remove(), BLUR_GIVE_UP_MS);
  };
  if (document.hasFocus()) draw();
  else window.addEventListener("focus", draw, { once: true });
}

// Once, a moment after the main page is shown, when its own first frames are done (the web view
// has no idle callback).
const WARM_AFTER_SHOWN_MS = 250;
export function warmSpriteBrowserOnceShown() {
  const whenShown = () => {
    if (document.visibilityState !== "visible") return;
    document.removeEventListener("visibilitychange", whenShown);
    setTimeout(() => {
      warmSpriteBrowser();
      warmBackdropBlur();
    }, WARM_AFTER_SHOWN_MS);
  };
  document.addEventListener("visibilitychange", whenShown);
  whenShown();
}

export const loadSpritesFromGrf = (kind, addRow) => openGrfSpriteBrowser({ kind, addRow });

export async function importGrfSprites(grfPath, chosen, kind, addRow) {
  const progress = openBulkProgress(importTitle(kind));
  // One budget for the whole import: many pairs together stay bounded as one does.
  const budget = new ReadBudget(MAX_IMPORT_MIB);
  const skipped = [];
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
      if (addRow(item) === false) skipped.push({ name: pair.name, reason: SKIPPED_LISTED });
    } catch (error) {
      skipped.push({ name: pair.name, reason: error instanceof Error ? error.message : String(error) });
    }
  }
  progress.close();
  renderApp();
  setStatus(importStatus(kind, chosen.length, skipped));
}

// The tree's depth indent, set through the style object (never as markup).
const indent = (depth) => styleMap({ paddingLeft: `${8 + 14 * depth}px` });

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
    // idle (the hint), loading (the spinner), failed, or shown (the canvas).
    this.preview = "idle";
    this.previewName = "";
    this.spr = null;
    this.act = null;
    this.action = 0;
    this.frame = 0;
    this.loading = false;
    this.wait = null;
    this.timer = null;
    this.scrollTop = 0;
    this.tree = buildSpriteFolderTree(fileNameOf(grfPath), pairs);
    expandFirstWithPairs(this.tree);
    this.shown = this.visible();
  }

  // Draws the browser into `handle` ({ overlay, update(view), close() }, as openOverlay gives).
  show(handle) {
    this.handle = handle;
    this.overlay = handle.overlay;
    this.update();
    // The list's height is known once it is laid out: the rows in view are drawn again.
    this.update();
  }

  update() {
    this.handle.update(this.view());
    this.drawFrameLine();
  }

  // The frame line has a render root of its own, so an animation step redraws it alone.
  drawFrameLine() {
    this.frameHost ??= this.overlay.querySelector("#grfSpriteFrameHost");
    const action = this.act?.actions[this.action];
    const line = this.preview === "shown" ? frameLine(this.frame, action ? action.frames.length : 0) : "";
    render(
      html`<div class="grf-sprite-frame" id="grfSpriteFrame" ?hidden=${line === ""}>${line}</div>`,
      this.frameHost,
    );
  }

  view() {
    const n = this.ticked.size;
    return html`<div class="grf-window grf-sprite-window">
      <div class="grf-header"><div class="grf-header-top">
        <div><div class="grf-title">GRF SPRITE BROWSER — ${this.kind.toUpperCase()}</div>
          <div class="grf-subtitle">${fileNameOf(this.grfPath)}  ·  ${this.pairs.length} sprite pair(s) across ${this.folders.length} folder(s)</div></div>
        <button class="grf-close" id="grfSpriteClose" title="Cancel" @click=${() => this.cancel()}>✕</button></div></div>
      <div class="grf-body">
        <div class="grf-panel grf-sprite-folders"><div class="grf-panel-title">DIRECTORY</div><div class="grf-tree" id="grfSpriteTree">${this.treeRow(this.tree, 0, true)}</div></div>
        <div class="grf-panel grf-sprite-centre">
          <div class="grf-sprite-topbar"><label class="grf-search"><span class="grf-search-icon">⌕</span>
            <input type="text" id="grfSpriteSearch" placeholder="Search sprites…" autocomplete="off" spellcheck="false" .value=${live(this.search)} @input=${(event) => this.setSearch(event.target.value)}></label>
            <span class="grf-counter" id="grfSpriteCounter">${n > 0 ? `${n} selected` : ""}</span></div>
          <div class="grf-sprite-list" id="grfSpriteList" @scroll=${(event) => {
            this.scrollTop = event.target.scrollTop;
            this.update();
          }}><div class="grf-sprite-empty" id="grfSpriteEmpty" ?hidden=${this.shown.length > 0}>${this.emptyText()}</div>${this.rows()}</div>
        </div>
        ${this.previewPanel()}
      </div>
      <div class="grf-toolbar">
        <button class="btn" id="grfSpriteSelectVisible" @click=${() => this.tickAll(this.shown)}>Select All Visible</button>
        <button class="btn" id="grfSpriteDeselectAll" @click=${() => {
          this.ticked.clear();
          this.update();
        }}>Deselect All</button>
        <button class="btn" id="grfSpriteSelectFolder" @click=${() => this.tickAll(this.byFolder.get(this.currentFolder) ?? [])}>Select Whole Folder</button>
        <span class="grf-toolbar-gap"></span>
        <button class="btn" id="grfSpriteCancel" @click=${() => this.cancel()}>Cancel</button>
        <button class="btn btn-primary grf-sprite-add" id="grfSpriteAdd" @click=${() => this.add()}>Add Selected (${n})</button>
      </div></div>`;
  }

  treeRow(node, depth, isRoot) {
    const children = node.sorted;
    const chevron = isRoot || children.length > 0 ? (node.expanded ? "▾" : "▸") : "";
    const icon = isRoot ? "◈" : node.pairs.length > 0 ? "📂" : "📁";
    const active = !isRoot && node.fullPath === this.currentFolder;
    return html`<div class=${active ? "grf-tree-row active" : "grf-tree-row"} title=${isRoot ? node.name : node.labelPath} style=${indent(depth)} @click=${() => this.pickNode(node, isRoot)}>
        <span class="grf-chevron">${chevron}</span><span class="grf-tree-icon">${icon}</span><span class="grf-tree-name">${node.label}</span>${
          !isRoot && node.pairs.length > 0
            ? html`<span class="grf-badge">${node.pairs.length}</span>`
            : nothing
        }</div><div class="grf-tree-children" ?hidden=${!node.expanded}>${
          node.expanded ? children.map((c) => this.treeRow(c, depth + 1, false)) : nothing
        }</div>`;
  }

  pickNode(node, isRoot) {
    if (isRoot || node.children.size > 0) node.expanded = !node.expanded;
    if (!isRoot) {
      this.currentFolder = node.fullPath;
      this.search = "";
      this.scrollTop = 0;
      this.shown = this.visible();
    }
    this.update();
  }

  visible() {
    return visiblePairs(this.byFolder.get(this.currentFolder) ?? [], this.search);
  }

  setSearch(text) {
    this.search = text;
    this.shown = this.visible();
    this.update();
  }

  emptyText() {
    if (this.shown.length > 0) return "";
    return this.search !== "" ? "No sprites match your search." : "No sprites in this folder.";
  }

  // Only the rows in view are in the page, each kept by its pair.
  rows() {
    return virtualBody({
      id: "grfSpriteRows",
      items: this.shown,
      scrollTop: this.scrollTop,
      viewportHeight: this.overlay.querySelector("#grfSpriteList")?.clientHeight || 600,
      rowHeight: ROW_HEIGHT,
      keyOf: (pair) => pair,
      row: (pair, at) =>
        html`<div class=${pair === this.previewed ? "grf-sprite-row previewing" : "grf-sprite-row"} style=${at} @click=${(
          event,
        ) => {
          if (!event.target.closest("input")) this.requestPreview(pair);
        }}><input type="checkbox" class="grf-sprite-check" .checked=${live(this.ticked.has(pair.act_path))} @change=${(
          event,
        ) => {
          if (event.target.checked) this.ticked.add(pair.act_path);
          else this.ticked.delete(pair.act_path);
          this.update();
        }}><span class="grf-sprite-name">${pair.name}</span></div>`,
    });
  }

  previewPanel() {
    return html`<div class="grf-panel grf-sprite-preview"><div class="grf-panel-title">PREVIEW</div>
          <div class="grf-preview-frame"><canvas id="grfSpriteCanvas" width="96" height="96" ?hidden=${this.preview !== "shown"}></canvas>
            <div class="grf-spinner" id="grfSpriteSpinner" ?hidden=${this.preview !== "loading"}>…</div>
            <div class="grf-preview-empty" id="grfSpriteMessage" ?hidden=${this.preview === "loading" || this.preview === "shown"}>${
              this.preview === "failed" ? "Failed to load preview." : "Hover a sprite to preview"
            }</div></div>
          <div class="grf-preview-name" id="grfSpriteName">${this.previewName}</div>
          <div class="grf-sprite-action" id="grfSpriteActionBox" ?hidden=${!this.act}><span class="grf-sprite-action-label">ACTION</span>
            <select id="grfSpriteAction" .value=${live(String(this.action))} @change=${(event) => {
              this.action = Number(event.target.value);
              this.frame = 0;
              this.animate();
            }}>${(this.act?.actions ?? []).map((_, i) => html`<option value=${i} ?selected=${i === this.action}>${actionLabel(i)}</option>`)}</select></div>
          <div class="grf-sprite-frame-host" id="grfSpriteFrameHost"></div>
        </div>`;
  }

  tickAll(list) {
    for (const pair of list) this.ticked.add(pair.act_path);
    this.update();
  }

  add() {
    const chosen = this.pairs.filter((pair) => this.ticked.has(pair.act_path));
    if (chosen.length === 0) {
      setStatus("No sprites selected.", true);
      return;
    }
    this.close();
    this.onChosen(chosen);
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
    this.update();
    clearTimeout(this.wait);
    this.wait = setTimeout(() => this.loadPreview(pair), PREVIEW_DELAY_MS);
  }

  async loadPreview(pair) {
    if (pair !== this.previewed) return;
    this.stopTimer();
    Object.assign(this, { spr: null, act: null, loading: true, action: 0, frame: 0 });
    this.preview = "loading";
    this.previewName = pair.name;
    this.update();
    try {
      const item = await readPair(this.grfPath, pair);
      if (pair !== this.previewed) return;
      this.spr = item.spr;
      this.act = item.act;
      this.preview = "shown";
      this.animate();
    } catch {
      if (pair !== this.previewed) return;
      this.preview = "failed";
      this.update();
    } finally {
      this.loading = false;
    }
  }

  // The first frame comes with the whole view (the action list, the canvas shown); each step
  // after it draws only the canvas and the frame line, whatever the size of the tree and list.
  animate() {
    this.stopTimer();
    if (!this.spr || !this.act) return;
    const action = this.act.actions[this.action];
    const count = action ? action.frames.length : 0;
    const step = action ? safeInterval(action.interval) : 150;
    this.update();
    this.drawFrame();
    if (count > 1)
      this.timer = setInterval(() => {
        this.frame = (this.frame + 1) % count;
        this.drawFrameLine();
        this.drawFrame();
      }, step);
  }

  drawFrame() {
    this.canvas ??= this.overlay.querySelector("#grfSpriteCanvas");
    composeActFrame(this.spr, this.act, this.action, this.frame, this.canvas);
  }
}
