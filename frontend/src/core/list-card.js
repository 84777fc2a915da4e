// The list card of the row-list pages: a title and a count above the scrolling grid.
import { html } from "./html.js";

export function listCard({ title, count, tableClass, head, rows }) {
  return html`<div class="card grp-items">
      <div class="card-header"><h3 class="card-title">${title}</h3><span class="item-count">${count}</span></div>
      <div class="item-list-body"><div class="grid-wrapper"><div class="grid-inner">
        <table class="${tableClass}">
          <thead><tr>${head}</tr></thead>
          <tbody>${rows}</tbody>
        </table>
      </div></div></div>
    </div>`;
}

// Header cells of a [label, class] column table.
export const columnHeads = (columns) => columns.map(([label, cls]) => html`<th class="${cls}">${label}</th>`);
