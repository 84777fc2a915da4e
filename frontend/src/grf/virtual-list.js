// The rows of a long list that are in view (and a few around them): the GRF browsers render only
// these, positioned over a spacer as tall as the whole list.
import { html } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { styleMap } from "lit-html/directives/style-map.js";

export function visibleRange(scrollTop, viewportHeight, rowHeight, count, overscan = 8) {
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - overscan);
  const last = Math.min(count, Math.ceil((scrollTop + viewportHeight) / rowHeight) + overscan);
  return { first, last: Math.max(first, last) };
}

// The spacer (`id`, class grf-table-body) with the rows in view, each kept by `keyOf`;
// `row(item, at)` gives one row, whose style is `at` (its place in the spacer).
export function virtualBody({ id, items, scrollTop, viewportHeight, rowHeight, keyOf, row }) {
  const { first, last } = visibleRange(scrollTop, viewportHeight, rowHeight, items.length);
  return html`<div class="grf-table-body" id=${id} style=${styleMap({ height: `${items.length * rowHeight}px` })}>${repeat(
    items.slice(first, last),
    keyOf,
    (item, i) => row(item, styleMap({ top: `${(first + i) * rowHeight}px` })),
  )}</div>`;
}
