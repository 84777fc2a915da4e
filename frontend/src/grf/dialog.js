// The browsers' own small dialogs, on overlays above the browser window (its stacking levels).
import { html, markupText } from "../core/html.js";

const open = new Set();

export function grfDialogOpen() {
  return open.size > 0;
}

// Resolves with the value of the button pressed; null for a click outside, or Escape when
// `escapeCloses`. A button's value may be a function of the dialog box, read at the click.
// `setup(box, close)` may wire fields and keys.
export function grfDialog({ level, title, body, buttons, id, escapeCloses = true, setup }) {
  const overlay = document.createElement("div");
  overlay.className = "grf-dialog-overlay";
  overlay.style.zIndex = String(level);
  if (id) overlay.id = id;
  overlay.innerHTML = markupText(html`<div class="grf-dialog"><h3>${title}</h3>${body}
    <div class="grf-dialog-buttons">${buttons.map(
      (b, i) =>
        html`<button class="${b.primary ? "btn btn-primary" : "btn"}" id="${b.id}" data-grf-button="${i}">${b.label}</button>`,
    )}</div></div>`);
  return new Promise((resolve) => {
    const close = (value) => {
      if (!open.has(overlay)) return;
      open.delete(overlay);
      document.removeEventListener("keydown", onKey, true);
      overlay.remove();
      resolve(value);
    };
    const onKey = (event) => {
      if (event.key === "Escape" && escapeCloses) {
        event.preventDefault();
        close(null);
      }
    };
    overlay.addEventListener("click", (event) => {
      if (event.target === overlay) return close(null);
      const button = event.target.closest("[data-grf-button]");
      if (!button || button.disabled) return;
      const value = buttons[Number(button.dataset.grfButton)].value;
      close(typeof value === "function" ? value(overlay.querySelector(".grf-dialog")) : value);
    });
    document.addEventListener("keydown", onKey, true);
    open.add(overlay);
    document.body.appendChild(overlay);
    setup?.(overlay.querySelector(".grf-dialog"), close);
  });
}
