// The sprite panel of the garment description editor: shows the row's robe sprite playing and
// lets the user replace it with another .act/.spr pair from disk.
import { html, nothing } from "lit-html";
import { renderApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { base64ToArrayBuffer } from "../../core/widgets.js";
import { spriteCommand } from "../../bridge.js";
import { composeActFrame, parseAct, parseSpr } from "../../sprites/index.js";

const hasSprite = (row) => Boolean(row.spr && row.act);

const UPLOAD_ICON = html`<svg class="mob-spr-upload-icon" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"><path d="M4 15v4a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-4"/><path d="M12 4v11"/><path d="M7 9l5-5 5 5"/></svg>`;

const emptyStateHtml = () => html`<div class="mob-spr-empty">${UPLOAD_ICON}
  <span class="mob-spr-placeholder">Click to load .act</span><span class="mob-spr-hint">.act + .spr</span></div>`;

export function garmentSpritePanelHtml(row) {
  const shown = hasSprite(row);
  return html`<div class="modal-col-preview-label">Sprite Preview</div>
    <div id="garment-modal-load-btn" class="mob-spr-dropzone" title="Pick .act file — sibling .spr loaded automatically">
      <div id="garment-modal-spr-wrap" class="mob-spr-wrap">${shown ? html`<canvas id="garment-modal-canvas" class="mob-info-canvas"></canvas>` : emptyStateHtml()}</div>
      ${shown ? html`<span class="mob-spr-overlay-hint">Click to change</span>` : nothing}
    </div>
    <div id="garment-modal-act-badge" class="mob-act-badge">${shown ? (row.act_name ?? "") : ""}</div>`;
}

// Action 8 (the robe seen from the front, walking) when the ACT has it, else action 0.
export const panelAction = (act) => (act.actions.length > 8 ? 8 : 0);

// Binds the panel inside the editor's overlay; returns { stop } for the editor's close.
export function bindGarmentSpritePanel(overlay, row) {
  let timer = null;
  const stop = () => {
    if (timer !== null) clearInterval(timer);
    timer = null;
  };
  const play = () => {
    stop();
    const canvas = overlay.querySelector("#garment-modal-canvas");
    if (!canvas || !hasSprite(row)) return;
    const action = panelAction(row.act);
    const frames = row.act.actions[action]?.frames.length ?? 0;
    let frame = 0;
    composeActFrame(row.spr, row.act, action, frame, canvas);
    if (frames > 1) {
      timer = setInterval(() => {
        frame = (frame + 1) % frames;
        composeActFrame(row.spr, row.act, action, frame, canvas);
      }, row.act.actions[action].interval);
    }
  };
  const zone = overlay.querySelector("#garment-modal-load-btn");
  zone?.addEventListener("click", async () => {
    let pair;
    try {
      pair = await spriteCommand("pick_and_read_spr_act");
      if (pair === null || pair === undefined) return;
      const spr = parseSpr(base64ToArrayBuffer(pair.spr_data));
      const act = parseAct(base64ToArrayBuffer(pair.act_data));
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
      const text = error instanceof Error ? error.message : String(error);
      if (text !== "No files selected") setStatus(text, true);
      return;
    }
    const canvas = document.createElement("canvas");
    canvas.id = "garment-modal-canvas";
    canvas.className = "mob-info-canvas";
    overlay.querySelector("#garment-modal-spr-wrap").replaceChildren(canvas);
    if (!zone.querySelector(".mob-spr-overlay-hint")) {
      const hint = document.createElement("span");
      hint.className = "mob-spr-overlay-hint";
      hint.textContent = "Click to change";
      zone.append(hint);
    }
    overlay.querySelector("#garment-modal-act-badge").textContent = pair.act_name;
    play();
    renderApp();
  });
  play();
  return { stop };
}
