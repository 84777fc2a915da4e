// Shared widgets of every page: toast, success box, dialogs, floating dialog,
// bulk progress box, base64 decoding.
import { AppState } from "./state.js";
import { html, render } from "lit-html";
import { styleMap } from "lit-html/directives/style-map.js";
import { lowerFloating, openModal, openOverlay } from "./modal.js";
import { setStatus } from "./status.js";

let toastTimer = null;
export function showToast(text) {
  let toast = document.getElementById("app-toast");
  if (!toast) {
    toast = document.createElement("div");
    toast.id = "app-toast";
    document.body.appendChild(toast);
  }
  toast.textContent = text;
  toast.classList.add("app-toast-visible");
  if (toastTimer !== null) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toast.classList.remove("app-toast-visible"), 3000);
}

// A short question (class modal-confirm). Resolves true for the confirming button and false
// for the other, an outside click or Escape; with `cancelValue` given, the other button resolves
// with it and an outside click or Escape with null (a dialog whose "No" reports, while a
// dismissal closes silently).
export async function askConfirm(
  title,
  text,
  { cancel = "Cancel", confirm = "OK", danger = false, cancelValue, cancelId, confirmId } = {},
) {
  const { result } = openModal({
    title,
    body: html`<p>${text}</p>`,
    className: "modal-confirm",
    buttons: [
      {
        label: cancel,
        value: cancelValue === undefined ? false : cancelValue,
        className: "btn",
        id: cancelId,
      },
      {
        label: confirm,
        value: true,
        className: danger ? "btn btn-danger" : "btn btn-primary",
        id: confirmId,
      },
    ],
  });
  const answer = await result;
  if (cancelValue === undefined) return answer === true;
  return answer;
}

// The success box closes only when dismissed (OK, Enter, Escape): a click on its backdrop is
// most often the second click of the one that started the work, not a reading of the result.
export function showSuccess(text) {
  if (AppState.skipSuccessModal) {
    setStatus(text);
    return;
  }
  const { overlay } = openModal({
    title: "Success",
    body: html`<p>${text}</p>`,
    className: "modal-confirm",
    front: true,
    outsideCloses: false,
    buttons: [{ label: "OK", value: true, className: "btn btn-primary", id: "modalSuccessOk" }],
  });
  overlay.querySelector("#modalSuccessOk").focus();
}

// How much of a floating dialog stays inside the window: its title bar must remain reachable,
// since the dialog closes only through its own buttons.
const KEEP_VISIBLE_X = 80;
const KEEP_VISIBLE_Y = 32;

// Left and top of a dragged box, kept so its title bar can still be grabbed.
export function reachablePosition(left, top, width, viewWidth, viewHeight) {
  const minLeft = Math.min(0, KEEP_VISIBLE_X - width);
  const maxLeft = Math.max(0, viewWidth - KEEP_VISIBLE_X);
  const maxTop = Math.max(0, viewHeight - KEEP_VISIBLE_Y);
  return [Math.min(maxLeft, Math.max(minLeft, left)), Math.min(maxTop, Math.max(0, top))];
}

// Moves a floating dialog off `element` when it covers it: beside it where the window has room,
// else above or below it, its title bar kept in reach.
export function moveFloatingAside(overlay, element) {
  const box = overlay?.querySelector(".modal");
  if (!box || !element) return;
  const b = box.getBoundingClientRect();
  const e = element.getBoundingClientRect();
  const covers = (x, y) => x < e.right && x + b.width > e.left && y < e.bottom && y + b.height > e.top;
  if (!covers(b.left, b.top)) return;
  const gap = 16;
  const [width, height] = [window.innerWidth, window.innerHeight];
  const places = [
    [e.right + gap, b.top],
    [e.left - gap - b.width, b.top],
    [b.left, e.bottom + gap],
    [b.left, e.top - gap - b.height],
  ].map(([x, y]) => reachablePosition(Math.round(x), Math.round(y), b.width, width, height));
  const inside = ([x, y]) => x >= 0 && y >= 0 && x + b.width <= width && y + b.height <= height;
  const place = places.find((p) => inside(p) && !covers(...p)) ?? places.find((p) => !covers(...p)) ?? null;
  if (!place) return;
  box.style.left = place[0] + "px";
  box.style.top = place[1] + "px";
}

function raiseFloating(overlay) {
  lowerFloating();
  overlay.classList.add("modal-floating-raised");
}

const DRAG_DOTS = [1, 2, 3, 4, 5, 6].map(() => html`<span></span>`);

// Turns a dialog already in the document into a free window: clicks pass the overlay, the box
// is dragged by its title bar, resized by its corner, raised when touched.
export function makeFloatingModal(overlay, title) {
  const box = overlay?.querySelector(".modal");
  if (box) new FloatingModal(overlay, box, title);
}

// A floating dialog's state is the drag in progress, if any: the pointer's offset in the box.
class FloatingModal {
  constructor(overlay, box, title) {
    this.overlay = overlay;
    this.box = box;
    this.drag = null;
    overlay.className = "modal-floating";
    overlay.dataset.floatingModal = "";
    box.prepend(this.titleBar(title));
    this.centre();
    this.onMove = (event) => this.move(event);
    this.onUp = () => this.drop();
    document.addEventListener("mousemove", this.onMove);
    document.addEventListener("mouseup", this.onUp);
    box.addEventListener("mousedown", () => raiseFloating(overlay), true);
    this.watcher = new MutationObserver(() => this.stopWhenGone());
    this.watcher.observe(document.body, { childList: true, subtree: true });
  }

  titleBar(title) {
    const bar = document.createElement("div");
    bar.className = "modal-drag-handle";
    render(
      html`<span class="modal-drag-handle-title">${title}</span><span class="modal-drag-dots">${DRAG_DOTS}</span>`,
      bar,
    );
    bar.addEventListener("mousedown", (event) => this.grab(event));
    return bar;
  }

  // Centred now, not on the next frame: a box that jumps after it shows moves its buttons from
  // under a pointer already on its way (an idle web view may draw a frame only seconds later).
  centre() {
    const width = this.box.offsetWidth || 520;
    const height = this.box.offsetHeight || 500;
    this.place(Math.round((window.innerWidth - width) / 2), Math.round((window.innerHeight - height) / 2));
  }

  place(left, top) {
    this.box.style.left = left + "px";
    this.box.style.top = top + "px";
  }

  grab(event) {
    const rect = this.box.getBoundingClientRect();
    this.drag = { dx: event.clientX - rect.left, dy: event.clientY - rect.top };
    event.preventDefault();
  }

  move(event) {
    if (!this.drag) return;
    this.place(
      ...reachablePosition(
        event.clientX - this.drag.dx,
        event.clientY - this.drag.dy,
        this.box.offsetWidth,
        window.innerWidth,
        window.innerHeight,
      ),
    );
  }

  drop() {
    this.drag = null;
  }

  stopWhenGone() {
    if (this.overlay.isConnected) return;
    document.removeEventListener("mousemove", this.onMove);
    document.removeEventListener("mouseup", this.onUp);
    this.watcher.disconnect();
  }
}

// Done of total as a whole percentage; 0 when there is nothing to do.
export function progressPercent(done, total) {
  return total > 0 ? Math.round((done / total) * 100) : 0;
}

// The box blocks the page while its loop runs: neither a click beside it nor Escape closes it.
export function openBulkProgress(title) {
  document.getElementById("bulk-progress-modal")?.remove();
  const handle = openOverlay({
    className: "bulk-progress-overlay",
    id: "bulk-progress-modal",
    outsideCloses: false,
    onEscape: () => {},
  });
  const view = (count, fileName, percent) => html`<div class="bulk-progress-dialog">
    <div class="bulk-progress-header"><span class="bulk-progress-title">${title}</span></div>
    <div class="bulk-progress-body">
      <div id="bulk-prog-count" class="bulk-progress-count">${count}</div>
      <div id="bulk-prog-filename" class="bulk-progress-filename">${fileName}</div>
      <div class="bulk-progress-bar-track"><div id="bulk-prog-fill" class="bulk-progress-bar-fill" style=${styleMap({ width: `${percent}%` })}></div></div>
      <div id="bulk-prog-pct" class="bulk-progress-pct">${percent}%</div>
    </div></div>`;
  handle.update(view("Preparing…", "", 0));
  return {
    update(done, total, fileName) {
      const percent = progressPercent(done, total);
      handle.update(view(`Adding ${done} out of ${total}`, fileName ?? "", percent));
    },
    close() {
      handle.overlay.classList.add("bulk-progress-done");
      setTimeout(handle.close, 350);
    },
  };
}

export function base64ToArrayBuffer(text) {
  const binary = atob(String(text).replace(/[\t\n\f\r ]/g, ""));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

export const previewActionIndex = 8;
