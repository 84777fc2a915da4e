// Shared widgets of every page: toast, success box, dialogs, custom drop-down, floating dialog,
// bulk progress box, base64 decoding.
import { AppState } from "./state.js";
import { html, markupText, trusted } from "./html.js";
import { setStatus } from "./status.js";

export { setStatus };
export { escapeHtml } from "./html.js";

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

// Opens a dialog of the shared pattern. `buttons` is a list of { label, value, className };
// resolves with the value of the button pressed, or null when the user clicked outside.
// `body` is markup built with `html`. Returns { overlay, result }.
export function openModal({ title, body = "", buttons = [], className = "", front = false }) {
  const overlay = document.createElement("div");
  overlay.className = front ? "modal-overlay modal-front" : "modal-overlay";
  overlay.innerHTML = markupText(html`<div class="modal${className ? " " + className : ""}">
    <h3>${title}</h3>${body}
    <div class="btn-row">${buttons.map(
      (b, i) =>
        html`<button class="${b.className ?? "btn"}" data-modal-button="${i}"${b.id ? html` id="${b.id}"` : ""}>${b.label}</button>`,
    )}</div></div>`);
  const result = new Promise((resolve) => {
    overlay.addEventListener("click", (event) => {
      if (event.target === overlay) {
        overlay.remove();
        resolve(null);
        return;
      }
      const button = event.target.closest("[data-modal-button]");
      if (!button || !overlay.contains(button)) return;
      overlay.remove();
      resolve(buttons[Number(button.dataset.modalButton)].value);
    });
  });
  document.body.appendChild(overlay);
  return { overlay, result };
}

// A short question (class modal-confirm). Resolves true for the confirming button and false
// for the other or an outside click; with `cancelValue` given, the other button resolves with it
// and an outside click with null (a dialog whose "No" reports, while outside closes silently).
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

export function showSuccess(text) {
  if (AppState.skipSuccessModal) {
    setStatus(text);
    return;
  }
  openModal({
    title: "Success",
    body: html`<p>${text}</p>`,
    className: "modal-confirm",
    front: true,
    buttons: [{ label: "OK", value: true, className: "btn btn-primary", id: "modalSuccessOk" }],
  });
}

export function setCustomSelectValue(container, value, label) {
  container.dataset.value = value;
  const trigger = container.querySelector(".custom-select-trigger");
  if (trigger) trigger.textContent = label;
  for (const option of container.querySelectorAll(".custom-select-option"))
    option.classList.toggle("selected", option.dataset.value === value);
}

export function createCustomSelect(container) {
  const trigger = container?.querySelector(".custom-select-trigger");
  const list = container?.querySelector(".custom-select-dropdown");
  if (!trigger || !list) return;
  trigger.addEventListener("click", (event) => {
    event.stopPropagation();
    if (container.classList.contains("open")) container.classList.remove("open");
    else {
      for (const other of document.querySelectorAll(".custom-select.open")) other.classList.remove("open");
      container.classList.add("open");
    }
  });
  for (const option of list.querySelectorAll(".custom-select-option")) {
    option.addEventListener("click", (event) => {
      event.stopPropagation();
      setCustomSelectValue(container, option.dataset.value ?? "", option.textContent ?? "");
      container.dispatchEvent(new CustomEvent("custom-select-change"));
      container.classList.remove("open");
    });
  }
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

function raiseFloating(overlay) {
  for (const other of document.querySelectorAll("[data-floating-modal]")) other.style.zIndex = "1000";
  overlay.style.zIndex = "1001";
}

// Turns a dialog already in the document into a free window: clicks pass the overlay, the box
// is dragged by its title bar, resized by its corner, raised when touched.
export function makeFloatingModal(overlay, title) {
  const box = overlay?.querySelector(".modal");
  if (!box) return;
  overlay.className = "";
  overlay.dataset.floatingModal = "";
  overlay.style.cssText =
    "position:fixed;inset:0;z-index:1000;background:transparent;backdrop-filter:none;pointer-events:none;display:block;";
  Object.assign(box.style, {
    position: "fixed",
    pointerEvents: "auto",
    maxWidth: "none",
    width: "860px",
    minWidth: "480px",
    minHeight: "200px",
    resize: "both",
    overflow: "auto",
    animation: "none",
    transition: "none",
    background: "var(--bg-elevated)",
    border: "1px solid var(--border)",
    borderRadius: "var(--radius)",
    padding: "24px",
    boxShadow: "0 24px 60px rgba(0,0,0,0.75), 0 0 0 1px var(--border)",
    zIndex: "1000",
  });
  const handle = document.createElement("div");
  handle.className = "modal-drag-handle";
  handle.innerHTML = markupText(
    html`<span class="modal-drag-handle-title">${title}</span><span class="modal-drag-dots">${trusted("<span></span>".repeat(6))}</span>`,
  );
  box.prepend(handle);

  requestAnimationFrame(() => {
    const width = box.offsetWidth || 520;
    const height = box.offsetHeight || 500;
    box.style.left = Math.round((window.innerWidth - width) / 2) + "px";
    box.style.top = Math.round((window.innerHeight - height) / 2) + "px";
  });

  let drag = null;
  handle.addEventListener("mousedown", (event) => {
    const rect = box.getBoundingClientRect();
    drag = { dx: event.clientX - rect.left, dy: event.clientY - rect.top };
    box.style.transition = "none";
    event.preventDefault();
  });
  const onMove = (event) => {
    if (!drag) return;
    const [left, top] = reachablePosition(
      event.clientX - drag.dx,
      event.clientY - drag.dy,
      box.offsetWidth,
      window.innerWidth,
      window.innerHeight,
    );
    box.style.left = left + "px";
    box.style.top = top + "px";
  };
  const onUp = () => {
    drag = null;
  };
  document.addEventListener("mousemove", onMove);
  document.addEventListener("mouseup", onUp);
  box.addEventListener("mousedown", () => raiseFloating(overlay), true);

  const watcher = new MutationObserver(() => {
    if (overlay.isConnected) return;
    document.removeEventListener("mousemove", onMove);
    document.removeEventListener("mouseup", onUp);
    watcher.disconnect();
  });
  watcher.observe(document.body, { childList: true, subtree: true });
}

// Done of total as a whole percentage; 0 when there is nothing to do.
export function progressPercent(done, total) {
  return total > 0 ? Math.round((done / total) * 100) : 0;
}

export function openBulkProgress(title) {
  document.getElementById("bulk-progress-modal")?.remove();
  const box = document.createElement("div");
  box.id = "bulk-progress-modal";
  box.className = "bulk-progress-overlay";
  box.innerHTML = markupText(html`<div class="bulk-progress-dialog">
    <div class="bulk-progress-header"><span class="bulk-progress-title">${title}</span></div>
    <div class="bulk-progress-body">
      <div id="bulk-prog-count" class="bulk-progress-count">Preparing…</div>
      <div id="bulk-prog-filename" class="bulk-progress-filename"></div>
      <div class="bulk-progress-bar-track"><div id="bulk-prog-fill" class="bulk-progress-bar-fill" style="width:0%"></div></div>
      <div id="bulk-prog-pct" class="bulk-progress-pct">0%</div>
    </div></div>`);
  document.body.appendChild(box);
  return {
    update(done, total, fileName) {
      const percent = progressPercent(done, total);
      box.querySelector("#bulk-prog-count").textContent = `Adding ${done} out of ${total}`;
      box.querySelector("#bulk-prog-filename").textContent = fileName ?? "";
      box.querySelector("#bulk-prog-fill").style.width = `${percent}%`;
      box.querySelector("#bulk-prog-pct").textContent = `${percent}%`;
    },
    close() {
      box.classList.add("bulk-progress-done");
      setTimeout(() => box.remove(), 350);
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
