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

// Swatches act on mouse-down so the box keeps its focus and selection; `onPick(hex)`.
export function colourPickerHtml(onPick) {
  return html`<div class="color-picker-wrap">
    <span class="color-picker-label">Color picker</span>
    <div class="color-picker-swatches">${colourSwatches.map(
      (hex) =>
        html`<button type="button" class="${"color-swatch color-swatch-" + hex.toLowerCase()}" data-hex="${hex}" title="${"#" + hex}" aria-label="${"Insert ^" + hex}" @mousedown=${(
          event,
        ) => {
          event.preventDefault();
          onPick(hex);
        }}></button>`,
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

export const UNDO_LIMIT = 50;

// The description box's own history: `record(text)` after each edit of the user's, `back()` the
// text before (null at the start). At most 50 states; there is no redo.
export function textUndo(initial) {
  const states = [initial];
  let position = 0;
  return {
    record(text) {
      states.splice(position + 1);
      states.push(text);
      while (states.length > UNDO_LIMIT) states.shift();
      position = states.length - 1;
    },
    back() {
      if (position === 0) return null;
      position -= 1;
      return states[position];
    },
  };
}
