// What the monster and NPC pages share about sprites: reading a picked pair, the bulk add
// loop, the info dialog's sprite panel and its action preview.
import { html, nothing } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { renderApp } from "../core/render.js";
import { openOverlay, startingOn } from "../core/modal.js";
import { onActivateKey } from "../core/list-page.js";
import { setStatus } from "../core/status.js";
import { sprite } from "../bridge.js";
import { guarded } from "../core/pending.js";
import { base64ToArrayBuffer, openBulkProgress, previewActionIndex } from "../core/widgets.js";
import { composeActFrame, MAX_IMPORT_MIB, parseAct, parseSpr, ReadBudget } from "../sprites/index.js";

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
      // A pick the back end could not read (a lone ACT, an unreadable file) comes with its reason.
      if (typeof pair.error === "string") {
        skipped.push({ name: pair.act_name, reason: pair.error });
        continue;
      }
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
// A new sprite gets a fresh canvas; a click on the panel runs `onPick`.
function spritePanel(prefix, row, onPick) {
  const loaded = Boolean(row.spr && row.act);
  return html`<div class="${prefix}-info-left">
    <div id="${prefix}-sprite-load-btn" class="info-sprite-drop" tabindex="0" role="button" title="Pick .act file — sibling .spr is loaded automatically" @click=${onPick} @keydown=${onActivateKey(onPick)}>
      <div id="${prefix}-spr-wrap" class="info-spr-wrap">${
        loaded
          ? keyed(
              row.act,
              html`<canvas id="${prefix}-info-canvas" class="info-canvas" width="1" height="1"></canvas>`,
            )
          : spritePlaceholder(prefix)
      }</div>
      ${loaded ? html`<span class="${prefix}-spr-overlay-hint info-overlay-hint">Click to change</span>` : nothing}
    </div>
    ${loaded ? html`<div class="${prefix}-act-badge info-act-badge">${row.act_name}</div>` : nothing}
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

const openOverlays = new Map();

// The overlay of an info dialog: closes on its "×", a click outside the dialog and Escape.
// Only one of each id is open at a time.
function openInfoOverlay({ id, overlayClass, onClose, start }) {
  openOverlays.get(id)?.();
  document.getElementById(id)?.remove();
  const handle = openOverlay({
    className: overlayClass,
    id,
    trapFocus: true,
    firstFocus: startingOn(start),
    onClose: () => {
      if (openOverlays.get(id) === handle.close) openOverlays.delete(id);
      onClose();
    },
  });
  openOverlays.set(id, handle.close);
  return handle;
}

// Multiple Mobs and Bulk Add NPC: pick ACT files, read each pair under the progress box,
// append the rows that read, and report each pair that did not.
export async function bulkAddFromPicker({ title, noun, makeRow, append }) {
  setStatus("Picking sprites...");
  let pairs;
  try {
    pairs = await sprite.pickAndReadSprActBulk();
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
// action preview plays, and a click on the panel picks another sprite for the row.
// `view({ panel, close, update })` is the dialog's template; `update()` renders it again. The focus
// starts on the control `start` names, else on the first field.
export function openSpriteInfo(prefix, row, view, start = null) {
  let stopPreview = () => {};
  let previewed = null;
  const handle = openInfoOverlay({
    id: `${prefix}-info-modal`,
    overlayClass: `${prefix}-info-overlay`,
    onClose: () => stopPreview(),
    start,
  });
  const update = () => {
    handle.update(view({ panel: spritePanel(prefix, row, pick), close: () => handle.close(), update }));
    if (row.spr && row.act && previewed !== row.act) {
      previewed = row.act;
      stopPreview();
      stopPreview = startActionPreview(
        handle.overlay.querySelector(`#${prefix}-info-canvas`),
        row.spr,
        row.act,
      );
    }
  };
  const pick = guarded(`${prefix}:pick-sprite`, async () => {
    let loaded;
    try {
      const pair = await sprite.pickAndReadSprAct();
      if (!pair) return;
      loaded = readSpritePair(pair);
    } catch (error) {
      setStatus("Error loading sprite: " + errorText(error), true);
      return;
    }
    Object.assign(row, loaded);
    row.sprite_name = stemOf(loaded.act_name);
    if (handle.overlay.isConnected) update();
    renderApp();
  });
  update();
  return handle;
}
