// The colour picker of the description box and the box's own undo history.
import { html } from "lit-html";
import { stripColourCodes } from "./colour.js";

export const colourSwatches = [
  "000000",
  "333333",
  "666666",
  "999999",
  "CCCCCC",
  "FFFFFF",
  "6666CC",
  "CC0000",
  "009900",
  "990099",
  "0066CC",
  "CC6600",
  "FFFF00",
  "00FFFF",
  "FF00FF",
  "804000",
];

export function colourPickerHtml() {
  return html`<div class="color-picker-wrap">
    <span class="color-picker-label">Color picker</span>
    <div class="color-picker-swatches">${colourSwatches.map(
      (hex) =>
        html`<button type="button" class="${"color-swatch color-swatch-" + hex.toLowerCase()}" data-hex="${hex}" title="${"#" + hex}" aria-label="${"Insert ^" + hex}"></button>`,
    )}</div>
  </div>`;
}

// The code alone at the caret; a selection is wrapped, its own codes stripped, and closed in black.
export function insertColourCode(box, hex) {
  const start = box.selectionStart ?? box.value.length;
  const end = box.selectionEnd ?? start;
  const code = "^" + hex;
  const inserted = start === end ? code : code + stripColourCodes(box.value.slice(start, end)) + "^000000";
  box.value = box.value.slice(0, start) + inserted + box.value.slice(end);
  const caret = start + inserted.length;
  box.focus();
  box.setSelectionRange(caret, caret);
  box.dispatchEvent(new Event("input", { bubbles: true }));
}

// Swatches act on mouse-down so the box keeps its focus and selection.
export function bindColourPicker(container, box) {
  for (const swatch of container.querySelectorAll(".color-swatch")) {
    swatch.addEventListener("mousedown", (event) => {
      event.preventDefault();
      insertColourCode(box, swatch.dataset.hex || "000000");
    });
  }
}

export const UNDO_LIMIT = 50;

// Ctrl+Z steps back through at most 50 states; there is no redo.
export function textareaUndo(container, id) {
  const box = container.querySelector("#" + id);
  if (!box) return;
  const states = [box.value];
  let position = 0;
  let undoing = false;
  box.addEventListener("input", () => {
    if (undoing) return;
    states.splice(position + 1);
    states.push(box.value);
    while (states.length > UNDO_LIMIT) states.shift();
    position = states.length - 1;
  });
  box.addEventListener("keydown", (event) => {
    if (!event.ctrlKey || event.key !== "z") return;
    event.preventDefault();
    if (position === 0) return;
    position -= 1;
    box.value = states[position];
    undoing = true;
    try {
      box.dispatchEvent(new Event("input", { bubbles: true }));
    } finally {
      undoing = false;
    }
  });
}
