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

const shown = (element) => !element.disabled && element.getClientRects().length > 0;

// What Tab can reach inside a box, in the document's order.
const FOCUSABLE =
  "button, input, select, textarea, a[href], [tabindex]:not([tabindex='-1']), [contenteditable='true']";
// Of a group of radio buttons Tab reaches only the chosen one (the arrows move within it).
const tabStop = (element, box) =>
  !(element.type === "radio" && !element.checked && element.name) ||
  ![...box.querySelectorAll("input[type='radio']")].some((r) => r.name === element.name && r.checked);
function focusables(box) {
  return [...box.querySelectorAll(FOCUSABLE)].filter((element) => shown(element) && tabStop(element, box));
}

// Where the keyboard starts in a dialog: its first field, else its first button that destroys
// nothing.
const FIELDS =
  "input:not([readonly]):not([type='hidden']), select, textarea, .custom-select-trigger, [tabindex='0']";
export const firstField = (box) =>
  [...box.querySelectorAll(FIELDS)].find(shown) ??
  [...box.querySelectorAll("button")].find((b) => shown(b) && !b.classList.contains("btn-danger")) ??
  null;

// A dialog's first focus on the control `selector` names (the field of a refused value), its text
// selected; its first field when there is none.
export const startingOn = (selector) => (overlay) => {
  const control = selector ? overlay.querySelector(selector) : null;
  if (!control) return firstField(overlay);
  control.focus({ preventScroll: true });
  if (control.matches("input[type='text'], input[type='number'], textarea")) control.select();
  control.scrollIntoView({ block: "nearest" });
  return control;
};

// The latest overlay still in the document, when it holds the keyboard (a dialog: the page
// behind its backdrop is out of reach, so Tab must be too).
function trapTarget() {
  for (let i = stack.length - 1; i >= 0; i--) {
    const entry = stack[i];
    if (entry.overlay.isConnected) return entry.trap ? entry : null;
  }
  return null;
}

// Tab and Shift+Tab go round the dialog's own fields and buttons.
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

// The dialog a control opened, while it is open: the same control opens no second one.
function openedBy(opener) {
  if (!opener || opener === document.body) return null;
  return stack.find((entry) => entry.trap && entry.opener === opener && entry.overlay.isConnected) ?? null;
}

// Where the focus goes back: the opener, or the control a render put in its place.
function backTo(opener) {
  if (!opener || opener === document.body) return null;
  if (opener.isConnected) return opener;
  return opener.id ? document.getElementById(opener.id) : null;
}

// Floating dialogs share one layer; the last one touched is raised above the others.
export function lowerFloating() {
  for (const raised of document.querySelectorAll(".modal-floating-raised"))
    raised.classList.remove("modal-floating-raised");
}

// What a second opening from the same control gets: a dialog that is already closed and never
// shown, so its owner's code runs as usual and nothing changes.
function closedHandle(cancelValue) {
  const overlay = document.createElement("div");
  return {
    overlay,
    result: Promise.resolve(cancelValue),
    close: () => {},
    update: (next) => render(next, overlay),
  };
}

// Opens an overlay holding `content` (a lit-html template). A press and release on the overlay
// itself closes it when `outsideCloses`; Escape runs `onEscape`, by default the close with
// `cancelValue`. `onClose(value)` runs once however it closes, also when removed by its owner
// through `close`. With `trapFocus` it is a dialog that holds the keyboard: the focus goes in
// as soon as it shows something to focus (`firstFocus(overlay)`, by default its first field or
// its first harmless button), Tab stays inside while it is the latest overlay, the focus goes back
// where it was when it closes, and the control that opened it opens no second one while it is
// open (the focus goes back into the dialog that holds the keyboard instead). Returns { overlay,
// result, close(value), update(content) }.
export function openOverlay({
  className,
  id,
  content = nothing,
  outsideCloses = true,
  cancelValue = null,
  trapFocus = false,
  firstFocus = firstField,
  onEscape,
  onClose,
}) {
  const opener = trapFocus ? document.activeElement : null;
  if (openedBy(opener)) {
    trapTarget()?.placeFocus(true);
    return closedHandle(cancelValue);
  }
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
    const back = backTo(opener);
    if (back && (hadFocus || !document.activeElement)) back.focus({ preventScroll: true });
    onClose?.(value);
    resolve(value);
  };
  // The focus goes in once; later renders leave it where the user put it.
  let placed = !trapFocus || !firstFocus;
  const placeFocus = (again = false) => {
    if ((placed && !again) || !overlay.isConnected || !firstFocus) return;
    if (overlay.contains(document.activeElement)) {
      placed = true;
      return;
    }
    const target = firstFocus(overlay);
    if (!target) return;
    target.focus({ preventScroll: true });
    placed = true;
  };
  const entry = {
    overlay,
    opener,
    trap: trapFocus,
    placeFocus,
    onEscape: () => (onEscape ? onEscape() : close(cancelValue)),
  };
  let pressedOutside = false;
  overlay.addEventListener("mousedown", (event) => {
    pressedOutside = event.target === overlay;
  });
  overlay.addEventListener("click", (event) => {
    if (outsideCloses && pressedOutside && event.target === overlay) close(cancelValue);
  });
  const update = (next) => {
    render(next, overlay);
    placeFocus();
  };
  render(content, overlay);
  if (!listening) {
    listening = true;
    window.addEventListener("keydown", onKey, true);
  }
  stack.push(entry);
  // A dialog that holds the keyboard lies above every floating one, the last touched too.
  if (trapFocus) lowerFloating();
  document.body.appendChild(overlay);
  placeFocus();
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
  const handle = openOverlay({
    className: overlayClass,
    id,
    outsideCloses,
    cancelValue,
    trapFocus: true,
    firstFocus: safeButton,
  });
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
