// The browsers' own small dialogs, on the layers above the browser window.
import { openModal } from "../core/modal.js";

// Resolves with the value of the button pressed; null for a click outside or Escape. A button's
// value may be a function of the dialog box, read at the click, and `disabled` a function read at
// each render; `body` may be a function of { close, refresh }. `alert` puts the dialog above the
// save strip. `setup(box, close)` may focus a field.
export function grfDialog({ alert = false, title, body, buttons, id, setup }) {
  return openModal({
    id,
    title,
    body,
    overlayClass: alert ? "grf-dialog-overlay grf-dialog-alert" : "grf-dialog-overlay",
    boxClass: "grf-dialog",
    rowClass: "grf-dialog-buttons",
    buttons: buttons.map((b) => ({ ...b, className: b.primary ? "btn btn-primary" : "btn" })),
    setup,
  }).result;
}
