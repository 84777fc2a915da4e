// The rows of a long list that are in view (and a few around them): the list pages and the GRF
// browsers put only these in the page. The GRF browsers position them over a spacer as tall as
// the whole list (`virtualBody`); the list pages draw them between two spacer rows
// (core/list-rows.js).
import { html } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { styleMap } from "lit-html/directives/style-map.js";

// The rows { first, last } (last excluded) within `viewportHeight` from `scrollTop`, `overscan`
// more on each side. With `clampPastEnd`, a scroll position past the rows (a row height assumed
// too small) shows the last rows rather than none.
export function visibleRange(
  scrollTop,
  viewportHeight,
  rowHeight,
  count,
  overscan = 8,
  { clampPastEnd = false } = {},
) {
  const top = clampPastEnd ? Math.max(0, Math.min(scrollTop, count * rowHeight - viewportHeight)) : scrollTop;
  const first = Math.min(count, Math.max(0, Math.floor(top / rowHeight) - overscan));
  const last = Math.min(count, Math.ceil((top + viewportHeight) / rowHeight) + overscan);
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
