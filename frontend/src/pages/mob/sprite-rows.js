// What the monster and NPC pages share about sprites: reading a picked pair, the bulk add
// loop, the info dialog's sprite panel and its action preview.
import { html, markupText } from "../../core/html.js";
import { renderApp } from "../../core/render.js";
import { openOverlay } from "../../core/modal.js";
import { setStatus } from "../../core/status.js";
import { invokeCommand } from "../../bridge.js";
import { base64ToArrayBuffer, openBulkProgress, previewActionIndex } from "../../core/widgets.js";
import { composeActFrame, MAX_IMPORT_MIB, parseAct, parseSpr, ReadBudget } from "../../sprites/index.js";

// "Poring.act" gives "Poring"; only the last extension goes, underscores stay.
export function stemOf(fileName) {
  const name = String(fileName ?? "");
  const dot = name.lastIndexOf(".");
  return dot < 0 ? name : name.slice(0, dot);
}

// The parsed sprite members of a row from a SpriteFilePair; throws when a file does not read
// or the budget (an import's, shared by its pairs) is spent.
export function readSpritePair(pair, budget = new ReadBudget()) {
  const spr = parseSpr(base64ToArrayBuffer(pair.spr_data), budget);
  const act = parseAct(base64ToArrayBuffer(pair.act_data), budget);
  return spriteMembers({ spr, act, spr_name: pair.spr_name, act_name: pair.act_name });
}

// The sprite members a row keeps (never sent to the generators).
export function spriteMembers({ spr, act, spr_name, act_name }) {
  return { spr, act, spr_name, act_name };
}

export function errorText(error) {
  return typeof error === "string" ? error : (error?.message ?? String(error));
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// Reads every pair under the progress box; a pair that does not read is skipped with its
// reason. Returns { rows, skipped: [{ name, reason }] }.
export async function readPairsWithProgress(pairs, title, makeRow) {
  const progress = openBulkProgress(title);
  const budget = new ReadBudget(MAX_IMPORT_MIB);
  const rows = [];
  const skipped = [];
  try {
    for (let i = 0; i < pairs.length; i++) {
      const pair = pairs[i];
      progress.update(i + 1, pairs.length, pair.act_name);
      await nextFrame();
      try {
        rows.push(makeRow(pair, readSpritePair(pair, budget)));
      } catch (error) {
        skipped.push({ name: pair.act_name, reason: errorText(error) });
      }
    }
  } finally {
    progress.close();
  }
  return { rows, skipped };
}

// "Added 2 mobs." or "Added 2 mobs (1 skipped — bad.act: Invalid SPR signature: "XX")."
export function bulkAddStatus(added, noun, skipped) {
  const counted = `Added ${added} ${noun}${added === 1 ? "" : "s"}`;
  if (skipped.length === 0) return `${counted}.`;
  const reasons = skipped.map((s) => `${s.name}: ${s.reason}`).join("; ");
  return `${counted} (${skipped.length} skipped — ${reasons}).`;
}

// The sprite panel of an info dialog; `prefix` is "mob" or "npc" (ids and classes follow it).
export function spritePanel(prefix, row) {
  const loaded = Boolean(row.spr && row.act);
  return html`<div class="${prefix}-info-left">
    <div id="${prefix}-sprite-load-btn" class="info-sprite-drop" title="Pick .act file — sibling .spr is loaded automatically">
      <div id="${prefix}-spr-wrap" class="info-spr-wrap">${loaded ? html`<canvas id="${prefix}-info-canvas" class="info-canvas" width="1" height="1"></canvas>` : spritePlaceholder(prefix)}</div>
      ${loaded ? html`<span class="${prefix}-spr-overlay-hint info-overlay-hint">Click to change</span>` : ""}
    </div>
    ${loaded ? html`<div class="${prefix}-act-badge info-act-badge">${row.act_name}</div>` : ""}
  </div>`;
}

function spritePlaceholder(prefix) {
  return html`<div class="info-upload-icon">⇪</div><div class="${prefix}-spr-placeholder info-spr-placeholder">Click to load sprite</div><div class="${prefix}-spr-hint info-spr-hint">.act + .spr</div>`;
}

// Plays action 8 of the ACT on the canvas; an ACT without it (or without its frames) leaves
// the canvas empty. Returns the function that stops the timer.
function startActionPreview(canvas, spr, act) {
  const action = act?.actions?.[previewActionIndex];
  if (!canvas || !action || action.frames.length === 0) return () => {};
  let frame = 0;
  composeActFrame(spr, act, previewActionIndex, frame, canvas);
  if (action.frames.length <= 1) return () => {};
  const timer = setInterval(
    () => {
      frame = (frame + 1) % action.frames.length;
      composeActFrame(spr, act, previewActionIndex, frame, canvas);
    },
    Math.max(action.interval, 1),
  );
  return () => clearInterval(timer);
}

// After a new sprite was loaded into an open info dialog: a fresh canvas, the hint and the
// badge. Returns the new canvas.
function showLoadedSprite(dialog, prefix, actName) {
  const wrap = dialog.querySelector(`#${prefix}-spr-wrap`);
  wrap.innerHTML = markupText(
    html`<canvas id="${prefix}-info-canvas" class="info-canvas" width="1" height="1"></canvas>`,
  );
  const drop = dialog.querySelector(`#${prefix}-sprite-load-btn`);
  if (!drop.querySelector(`.${prefix}-spr-overlay-hint`)) {
    drop.insertAdjacentHTML(
      "beforeend",
      markupText(html`<span class="${prefix}-spr-overlay-hint info-overlay-hint">Click to change</span>`),
    );
  }
  let badge = dialog.querySelector(`.${prefix}-act-badge`);
  if (!badge) {
    drop.insertAdjacentHTML(
      "afterend",
      markupText(html`<div class="${prefix}-act-badge info-act-badge"></div>`),
    );
    badge = dialog.querySelector(`.${prefix}-act-badge`);
  }
  badge.textContent = actName;
  return wrap.querySelector("canvas");
}

const openOverlays = new Map();

// The overlay of an info dialog: closes on its "×", a click outside the dialog and Escape.
// Only one of each id is open at a time.
function openInfoOverlay({ id, overlayClass, body, onClose }) {
  openOverlays.get(id)?.();
  document.getElementById(id)?.remove();
  const handle = openOverlay({
    className: overlayClass,
    id,
    content: body,
    onClose: () => {
      if (openOverlays.get(id) === close) openOverlays.delete(id);
      onClose();
    },
  });
  const close = () => handle.close();
  openOverlays.set(id, close);
  return { overlay: handle.overlay, close };
}

// Multiple Mobs and Bulk Add NPC: pick ACT files, read each pair under the progress box,
// append the rows that read, and report each pair that did not.
export async function bulkAddFromPicker({ title, noun, makeRow, append }) {
  setStatus("Picking sprites...");
  let pairs;
  try {
    pairs = await invokeCommand("pick_and_read_spr_act_bulk", {});
  } catch (error) {
    setStatus("Bulk add error: " + errorText(error), true);
    return;
  }
  if (!pairs || pairs.length === 0) {
    setStatus("Ready");
    return;
  }
  const { rows, skipped } = await readPairsWithProgress(pairs, title, makeRow);
  append(rows);
  renderApp();
  setStatus(bulkAddStatus(rows.length, noun, skipped));
}

// Opens the info dialog of a row (`prefix` "mob" or "npc") with its sprite panel live: the
// action preview plays, and a click on the panel picks another sprite for the row. Returns the
// dialog element for the caller's own fields.
export function openSpriteInfo(prefix, row, body) {
  let stopPreview = () => {};
  const { overlay, close } = openInfoOverlay({
    id: `${prefix}-info-modal`,
    overlayClass: `${prefix}-info-overlay`,
    body,
    onClose: () => stopPreview(),
  });
  const dialog = overlay.querySelector(`.${prefix}-info-dialog`);
  const restartPreview = (canvas) => {
    stopPreview();
    stopPreview = startActionPreview(canvas, row.spr, row.act);
  };
  if (row.spr && row.act) restartPreview(dialog.querySelector(`#${prefix}-info-canvas`));
  overlay.querySelector(`#${prefix}-info-close`).addEventListener("click", close);

  dialog.querySelector(`#${prefix}-sprite-load-btn`).addEventListener("click", async () => {
    let loaded;
    try {
      const pair = await invokeCommand("pick_and_read_spr_act", {});
      if (!pair) return;
      loaded = readSpritePair(pair);
    } catch (error) {
      setStatus("Error loading sprite: " + errorText(error), true);
      return;
    }
    Object.assign(row, loaded);
    row.sprite_name = stemOf(loaded.act_name);
    if (overlay.isConnected) {
      restartPreview(showLoadedSprite(dialog, prefix, loaded.act_name));
      dialog.querySelector(`#${prefix}-modal-sprite-name`).value = row.sprite_name;
    }
    renderApp();
  });
  return dialog;
}
