// Every dialog and overlay above the page opens through `openOverlay`: it keeps them in one
// stack, in the order they opened, so Escape reaches only the latest; their layers come from the
// theme's scale.
import { html, nothing, render } from "lit-html";

const stack = [];

// The overlay Escape is meant for: the latest opened still in the document. A floating dialog
// lets the page stay usable beside it, so it takes Escape only while it holds the focus.
function escapeTarget() {
  for (let i = stack.length - 1; i >= 0; i--) if (!stack[i].overlay.isConnected) stack.splice(i, 1);
  for (let i = stack.length - 1; i >= 0; i--) {
    const { overlay } = stack[i];
    if (!overlay.hasAttribute("data-floating-modal") || overlay.contains(document.activeElement))
      return stack[i];
  }
  return null;
}

// Before any other key handling: the overlay's Escape never reaches what lies below it.
function onKey(event) {
  if (event.key !== "Escape") return;
  const entry = escapeTarget();
  if (!entry) return;
  event.preventDefault();
  event.stopPropagation();
  entry.onEscape();
}
let listening = false;

export function isTopOverlay(overlay) {
  const entry = escapeTarget();
  return entry !== null && entry.overlay === overlay;
}

// Opens an overlay holding `content` (a lit-html template). A press and release on the overlay
// itself closes it when `outsideCloses`; Escape runs `onEscape`, by default the close with
// `cancelValue`. `onClose(value)` runs once however it closes, also when removed by its owner
// through `close`. Returns { overlay, result, close(value), update(content) }.
export function openOverlay({
  className,
  id,
  content = nothing,
  outsideCloses = true,
  cancelValue = null,
  onEscape,
  onClose,
}) {
  const overlay = document.createElement("div");
  overlay.className = className;
  if (id) overlay.id = id;
  let resolve;
  const result = new Promise((r) => {
    resolve = r;
  });
  let closed = false;
  const close = (value = cancelValue) => {
    if (closed) return;
    closed = true;
    const at = stack.indexOf(entry);
    if (at >= 0) stack.splice(at, 1);
    overlay.remove();
    onClose?.(value);
    resolve(value);
  };
  const entry = { overlay, onEscape: () => (onEscape ? onEscape() : close(cancelValue)) };
  let pressedOutside = false;
  overlay.addEventListener("mousedown", (event) => {
    pressedOutside = event.target === overlay;
  });
  overlay.addEventListener("click", (event) => {
    if (outsideCloses && pressedOutside && event.target === overlay) close(cancelValue);
  });
  const update = (next) => render(next, overlay);
  update(content);
  if (!listening) {
    listening = true;
    window.addEventListener("keydown", onKey, true);
  }
  stack.push(entry);
  document.body.appendChild(overlay);
  return { overlay, result, close, update };
}

// A dialog of buttons: `buttons` are { label, value, id, className, disabled }; a value may be a
// function of the dialog box, read at the click, `disabled` a function read at each render. `body`
// is a template or a function of { close, refresh } (refresh renders the dialog again). Resolves
// with the pressed button's value, `cancelValue` for an outside click or Escape. `setup(box, close)` wires fields and keys once it is shown.
export function openModal({
  title,
  body = nothing,
  buttons = [],
  className = "",
  front = false,
  id,
  overlayClass = front ? "modal-overlay modal-front" : "modal-overlay",
  boxClass = className ? `modal ${className}` : "modal",
  rowClass = "btn-row",
  outsideCloses = true,
  cancelValue = null,
  setup,
}) {
  const handle = openOverlay({ className: overlayClass, id, outsideCloses, cancelValue });
  const pressed = (button) => (event) => {
    if (event.currentTarget.disabled) return;
    const box = handle.overlay.firstElementChild;
    handle.close(typeof button.value === "function" ? button.value(box) : button.value);
  };
  const dialog = { close: handle.close, refresh: () => draw() };
  const draw = () =>
    handle.update(html`<div class=${boxClass}>
    <h3>${title}</h3>${typeof body === "function" ? body(dialog) : body}
    <div class=${rowClass}>${buttons.map(
      (b, i) =>
        html`<button class=${b.className ?? "btn"} id=${b.id ?? nothing} data-modal-button=${i} ?disabled=${typeof b.disabled === "function" ? b.disabled() : Boolean(b.disabled)} @click=${pressed(b)}>${b.label}</button>`,
    )}</div></div>`);
  draw();
  setup?.(handle.overlay.firstElementChild, handle.close);
  return { ...handle, refresh: dialog.refresh };
}

// A menu at the pointer (`className` gives its look and layer): an overlay of its own that a click
// anywhere, or Escape, closes. Returns the overlay's handle.
export function openMenu({ className, x, y, content }) {
  const handle = openOverlay({ className, outsideCloses: false, content });
  handle.overlay.style.left = `${x}px`;
  handle.overlay.style.top = `${y}px`;
  const closer = () => handle.close();
  // Later, so the click that opened it does not close it.
  setTimeout(() => {
    if (handle.overlay.isConnected) document.addEventListener("click", closer);
  }, 0);
  handle.result.then(() => document.removeEventListener("click", closer));
  return handle;
}
