// Shared widgets of every page: toast, success box, dialogs, custom drop-down, floating dialog,
// bulk progress box, base64 decoding. (First cut; the full behaviour lands with the frame.)
import { AppState } from "./state.js";
import { html, markupText } from "./html.js";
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
      (b, i) => html`<button class="${b.className ?? "btn"}" data-modal-button="${i}"${b.id ? html` id="${b.id}"` : ""}>${b.label}</button>`,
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

// A short question (class modal-confirm); resolves true only for the confirming button.
export async function askConfirm(title, text, { cancel = "Cancel", confirm = "OK", danger = false } = {}) {
  const { result } = openModal({
    title,
    body: html`<p>${text}</p>`,
    className: "modal-confirm",
    buttons: [
      { label: cancel, value: false },
      { label: confirm, value: true, className: danger ? "btn btn-danger" : "btn btn-primary" },
    ],
  });
  return (await result) === true;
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

export function makeFloatingModal(overlay, title) {
  const box = overlay.querySelector(".modal");
  if (!box) return;
  const handle = document.createElement("div");
  handle.className = "modal-drag-handle";
  handle.innerHTML = markupText(html`<span class="modal-drag-handle-title">${title}</span>`);
  box.prepend(handle);
}

export function openBulkProgress(title) {
  document.getElementById("bulk-progress-modal")?.remove();
  const box = document.createElement("div");
  box.id = "bulk-progress-modal";
  box.className = "bulk-progress-overlay";
  box.innerHTML = markupText(html`<div class="bulk-progress-dialog"><div class="bulk-progress-title">${title}</div>
    <div id="bulk-prog-count">Preparing…</div><div id="bulk-prog-filename"></div>
    <div class="bulk-progress-bar-track"><div id="bulk-prog-fill" style="width:0%"></div></div>
    <div id="bulk-prog-pct">0%</div></div>`);
  document.body.appendChild(box);
  return {
    update(done, total, fileName) {
      const percent = total > 0 ? Math.round((done / total) * 100) : 0;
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
