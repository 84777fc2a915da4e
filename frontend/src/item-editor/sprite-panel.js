// The sprite panel of the garment description editor: shows the row's robe sprite playing and
// lets the user replace it with another .act/.spr pair from disk.
import { html, nothing } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { renderApp } from "../core/render.js";
import { setStatus } from "../core/status.js";
import { base64ToArrayBuffer } from "../core/widgets.js";
import { sprite } from "../bridge.js";
import { guarded } from "../core/pending.js";
import { onActivateKey } from "../core/list-page.js";
import { composeActFrame, parseAct, parseSpr } from "../sprites/index.js";
import { errorText } from "../sprite-list/rows.js";

const hasSprite = (row) => Boolean(row.spr && row.act);

const UPLOAD_ICON = html`<svg class="mob-spr-upload-icon" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"><path d="M4 15v4a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-4"/><path d="M12 4v11"/><path d="M7 9l5-5 5 5"/></svg>`;

const emptyStateHtml = () => html`<div class="mob-spr-empty">${UPLOAD_ICON}
  <span class="mob-spr-placeholder">Click to load .act</span><span class="mob-spr-hint">.act + .spr</span></div>`;

// Action 8 (the robe seen from the front, walking) when the ACT has it, else action 0.
export const panelAction = (act) => (act.actions.length > 8 ? 8 : 0);

// A file of a picked pair read with `parser`; one that does not read is named with the reason,
// as the monster page names it.
function readPicked(name, data, parser) {
  try {
    return parser(base64ToArrayBuffer(data));
  } catch (error) {
    throw new Error(`Error loading sprite: ${name}: ${errorText(error)}`);
  }
}

// The panel of the editor of `row`: `view()` its template (a new sprite gets a fresh canvas),
// `play(root)` after each render starts the row's sprite when it changed, `stop()` at close.
// A click on the panel picks another pair; `redraw` renders the editor again.
class GarmentSpritePanel {
  constructor(row, redraw) {
    this.row = row;
    this.redraw = redraw;
    // The animation timer and the ACT it plays.
    this.timer = null;
    this.playing = null;
    this.pick = guarded("garment:pick-sprite", () => this.pickPair());
  }

  stop() {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.playing = null;
  }

  play(root) {
    const row = this.row;
    if (!hasSprite(row) || this.playing === row.act) return;
    this.stop();
    const canvas = root.querySelector("#garment-modal-canvas");
    if (!canvas) return;
    this.playing = row.act;
    const action = panelAction(row.act);
    const frames = row.act.actions[action]?.frames.length ?? 0;
    let frame = 0;
    composeActFrame(row.spr, row.act, action, frame, canvas);
    if (frames > 1) {
      this.timer = setInterval(() => {
        frame = (frame + 1) % frames;
        composeActFrame(row.spr, row.act, action, frame, canvas);
      }, row.act.actions[action].interval);
    }
  }

  async pickPair() {
    const row = this.row;
    try {
      const pair = await sprite.pickAndReadSprAct();
      if (pair === null || pair === undefined) return;
      const spr = readPicked(pair.spr_name, pair.spr_data, parseSpr);
      const act = readPicked(pair.act_name, pair.act_data, parseAct);
      Object.assign(row, {
        spr,
        act,
        spr_data: pair.spr_data,
        act_data: pair.act_data,
        spr_name: pair.spr_name,
        act_name: pair.act_name,
      });
      delete row.spr_path;
    } catch (error) {
      const text = errorText(error);
      if (text !== "No files selected") setStatus(text, true);
      return;
    }
    this.redraw();
    renderApp();
  }

  view() {
    const row = this.row;
    const shown = hasSprite(row);
    return html`<div class="modal-col-preview-label">Sprite Preview</div>
    <div id="garment-modal-load-btn" class="mob-spr-dropzone" tabindex="0" role="button" title="Pick .act file — sibling .spr loaded automatically" @click=${this.pick} @keydown=${onActivateKey(this.pick)}>
      <div id="garment-modal-spr-wrap" class="mob-spr-wrap">${
        shown
          ? keyed(row.act, html`<canvas id="garment-modal-canvas" class="mob-info-canvas"></canvas>`)
          : emptyStateHtml()
      }</div>
      ${shown ? html`<span class="mob-spr-overlay-hint">Click to change</span>` : nothing}
    </div>
    <div id="garment-modal-act-badge" class="mob-act-badge">${shown ? (row.act_name ?? "") : ""}</div>`;
  }
}

export const garmentSpritePanel = (row, redraw) => new GarmentSpritePanel(row, redraw);
