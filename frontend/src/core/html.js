// Markup built by escaping: every interpolated value is text unless it is a fragment made by
// `html` itself or explicitly marked with `trusted`.

const ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;", "`": "&#96;" };

export function escapeHtml(value) {
  return String(value ?? "").replace(/[&<>"'`]/g, (c) => ESCAPES[c]);
}

class Markup {
  constructor(text) {
    this.text = text;
  }
  toString() {
    return this.text;
  }
}

// Marks text as markup. Only for fixed fragments of our own, never for row, file or remote text.
export function trusted(text) {
  return new Markup(String(text));
}

function part(value) {
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map(part).join("");
  if (value === null || value === undefined || value === false) return "";
  return escapeHtml(value);
}

// Tagged template: html`<td title="${name}">${name}</td>` escapes `name` in both places.
// Arrays are joined (each item escaped or kept as markup); null, undefined and false give nothing.
export function html(strings, ...values) {
  let out = strings[0];
  for (let i = 0; i < values.length; i++) out += part(values[i]) + strings[i + 1];
  return new Markup(out);
}

export function isMarkup(value) {
  return value instanceof Markup;
}

// The text of a fragment, for the one place that assigns it to innerHTML.
export function markupText(value) {
  return part(value);
}
