// The client's colour-code markup: "^" and six hex digits colour the text after it.
import { html } from "../core/html.js";

const COLOUR_CODE = /\^[0-9a-fA-F]{6}/g;

export function stripColourCodes(text) {
  return String(text ?? "").replace(COLOUR_CODE, "");
}

// Text before the first code is plain; every piece after a code becomes a span carrying the
// colour in data-ro-color (the page's style policy allows no inline style attributes).
export function renderColourCodes(text) {
  const source = String(text ?? "");
  const pieces = [];
  let last = 0;
  let colour = null;
  for (const match of source.matchAll(COLOUR_CODE)) {
    const piece = source.slice(last, match.index);
    pieces.push(colour === null ? html`${piece}` : html`<span data-ro-color="${colour}">${piece}</span>`);
    colour = "#" + match[0].slice(1);
    last = match.index + match[0].length;
  }
  const rest = source.slice(last);
  pieces.push(colour === null ? html`${rest}` : html`<span data-ro-color="${colour}">${rest}</span>`);
  return html`${pieces}`;
}
