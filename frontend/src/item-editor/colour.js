// The client's colour-code markup: "^" and six hex digits colour the text after it.
import { html } from "lit-html";
import { styleMap } from "lit-html/directives/style-map.js";

const COLOUR_CODE = /\^[0-9a-fA-F]{6}/g;

export function stripColourCodes(text) {
  return String(text ?? "").replace(COLOUR_CODE, "");
}

// The text cut at each code: [{ colour, text }], colour null before the first code, else "#RRGGBB".
export function colourPieces(text) {
  const source = String(text ?? "");
  const pieces = [];
  let last = 0;
  let colour = null;
  for (const match of source.matchAll(COLOUR_CODE)) {
    pieces.push({ colour, text: source.slice(last, match.index) });
    colour = "#" + match[0].slice(1);
    last = match.index + match[0].length;
  }
  pieces.push({ colour, text: source.slice(last) });
  return pieces;
}

// Every piece after a code is a span of its colour, set through the style object (the page's
// style policy allows no inline style attributes).
export function renderColourCodes(text) {
  return colourPieces(text).map(({ colour, text: piece }) =>
    colour === null
      ? piece
      : html`<span data-ro-color=${colour} style=${styleMap({ color: colour })}>${piece}</span>`,
  );
}
