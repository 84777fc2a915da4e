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

// What Tab can reach inside a box, in the document's order.
const FOCUSABLE =
  "button, input, select, textarea, a[href], [tabindex]:not([tabindex='-1']), [contenteditable='true']";
function focusables(box) {
  return [...box.querySelectorAll(FOCUSABLE)].filter(
    (element) => !element.disabled && element.getClientRects().length > 0,
  );
}

// The latest overlay still in the document, when it holds the keyboard (a question: the page
// behind its backdrop is out of reach, so Tab must be too).
function trapTarget() {
  for (let i = stack.length - 1; i >= 0; i--) {
    const entry = stack[i];
    if (entry.overlay.isConnected) return entry.trap ? entry : null;
  }
  return null;
}

// Tab and Shift+Tab go round the question's own fields and buttons.
function keepTabInside(event, entry) {
  const inside = focusables(entry.overlay);
  if (inside.length === 0) {
    event.preventDefault();
    return;
  }
  const at = inside.indexOf(document.activeElement);
  if (at >= 0 && !(event.shiftKey ? at === 0 : at === inside.length - 1)) return;
  event.preventDefault();
  inside[event.shiftKey ? inside.length - 1 : 0].focus();
}

// Before any other key handling: the overlay's Escape never reaches what lies below it.
function onKey(event) {
  // GTK's Shift+Tab (ISO_Left_Tab) can reach the page as the key "Unidentified" on the Tab key.
  if (event.key === "Tab" || event.code === "Tab") {
    const entry = trapTarget();
    if (entry) keepTabInside(event, entry);
    return;
  }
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
// through `close`. With `trapFocus`, Tab stays inside while it is the latest overlay, and the
// focus goes back where it was when it closes. Returns { overlay, result, close(value),
// update(content) }.
export function openOverlay({
  className,
  id,
  content = nothing,
  outsideCloses = true,
  cancelValue = null,
  trapFocus = false,
  onEscape,
  onClose,
}) {
  const opener = trapFocus ? document.activeElement : null;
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
    const hadFocus = overlay.contains(document.activeElement) || document.activeElement === document.body;
    overlay.remove();
    if (opener?.isConnected && opener !== document.body && (hadFocus || !document.activeElement))
      opener.focus({ preventScroll: true });
    onClose?.(value);
    resolve(value);
  };
  const entry = {
    overlay,
    trap: trapFocus,
    onEscape: () => (onEscape ? onEscape() : close(cancelValue)),
  };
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
// function of the dialog box, read at the click, `disabled` a function read at each render.
// `body` is a template or a function of { close, refresh } (refresh renders the dialog again).
// Resolves with the pressed button's value, `cancelValue` for an outside click or Escape.
// `setup(box, close)` wires fields and keys once it is shown. The dialog holds the keyboard while
// it is open: unless `setup` put the focus on a field, it starts on the first button that is not
// destructive (Cancel before Replace or Remove).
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
  const handle = openOverlay({ className: overlayClass, id, outsideCloses, cancelValue, trapFocus: true });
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
  const box = handle.overlay.firstElementChild;
  setup?.(box, handle.close);
  if (handle.overlay.isConnected && !box.contains(document.activeElement))
    safeButton(box)?.focus({ preventScroll: true });
  return { ...handle, refresh: dialog.refresh };
}

// The answers come safest first: the first one that destroys nothing.
const safeButton = (box) =>
  [...box.querySelectorAll("[data-modal-button]")].find(
    (button) => !button.disabled && !button.classList.contains("btn-danger"),
  ) ?? null;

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
