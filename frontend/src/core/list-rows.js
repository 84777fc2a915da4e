// The row body of a list page: only the rows in view (and a margin around them) are in the page,
// between two spacer rows as tall as the rows they stand for, so a list of a thousand rows costs
// what a screenful does; and the drag of a row by its handle.
import { html, nothing, render } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { styleMap } from "lit-html/directives/style-map.js";
import { visibleRange } from "./virtual-list.js";

// Rows kept beyond the view on each side, and the height assumed until a row was measured.
const OVERSCAN = 6;
const FIRST_ROW_HEIGHT = 48;

// The rows [first, last) to put in the page: those within the scroller's view of the row body.
// A scroll position past the rows (a row height assumed too small) shows the last rows.
export function rowWindow(scrollTop, viewHeight, bodyTop, rowHeight, count, overscan = OVERSCAN) {
  const { first, last } = visibleRange(scrollTop - bodyTop, viewHeight, rowHeight, count, overscan, {
    clampPastEnd: true,
  });
  return [first, last];
}

const spacer = (height, columns) =>
  height > 0
    ? html`<tr class="list-spacer" aria-hidden="true"><td colspan=${columns} style=${styleMap({ height: `${height}px` })}></td></tr>`
    : nothing;

// The rows in view of one `tbody`: `rows()` the whole list, `keyOf(row)` its identity,
// `renderRow(row, i)` one row at its place i, `columns` the number of cells of a row.
export class RowWindow {
  constructor({ rows, keyOf, renderRow, columns }) {
    this.rows = rows;
    this.keyOf = keyOf;
    this.renderRow = renderRow;
    this.columns = columns;
    this.rowHeight = FIRST_ROW_HEIGHT;
    this.body = null;
  }

  // The list's scroller and where the row body starts in its content.
  scroller() {
    const scroller = this.body?.closest(".list-body");
    if (!scroller) return null;
    const bodyTop =
      this.body.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    return { scroller, bodyTop };
  }

  // The rows [first, last) the scroller shows now (a scroller not laid out yet counts as a tall
  // one).
  range() {
    const count = this.rows().length;
    const at = this.scroller();
    if (!at) return [0, count];
    const { scroller, bodyTop } = at;
    return rowWindow(scroller.scrollTop, scroller.clientHeight || 1000, bodyTop, this.rowHeight, count);
  }

  // Renders the rows in view between their spacers; false when the body is not in the page. A
  // cell being edited whose row leaves the view is blurred first, so its text is committed
  // rather than lost with the element.
  render() {
    const body = this.body;
    if (!body?.isConnected) return false;
    let [first, last] = this.range();
    const editing = document.activeElement;
    if (editing?.tagName === "INPUT" && body.contains(editing)) {
      const at = Number(editing.closest("tr")?.dataset.idx);
      if (at < first || at >= last) {
        editing.blur();
        [first, last] = this.range();
      }
    }
    this.draw(first, last);
    // The spacers stand for rows of the measured height; a new height asks for one more pass.
    const measured = this.measure();
    if (measured && Math.abs(measured - this.rowHeight) > 1) {
      this.rowHeight = measured;
      [first, last] = this.range();
      this.draw(first, last);
    }
    return true;
  }

  draw(first, last) {
    const rows = this.rows();
    const h = this.rowHeight;
    render(
      html`${spacer(first * h, this.columns)}${repeat(rows.slice(first, last), this.keyOf, (row, j) => this.renderRow(row, first + j))}${spacer((rows.length - last) * h, this.columns)}`,
      this.body,
    );
  }

  // The mean height of the rendered rows, or 0 when none is laid out.
  measure() {
    const shown = this.body.querySelectorAll(":scope > tr[data-idx]");
    if (shown.length === 0) return 0;
    const top = shown[0].getBoundingClientRect().top;
    const bottom = shown[shown.length - 1].getBoundingClientRect().bottom;
    return (bottom - top) / shown.length;
  }

  // Scrolls the list just enough that the element's row shows below the sticky head (the web
  // view does not scroll a focused cell of the list into view by itself); true when it scrolled.
  reveal(element) {
    const at = this.scroller();
    const row = element.closest("tr");
    if (!at || !row) return false;
    const { scroller } = at;
    const top = scroller.getBoundingClientRect().top + scroller.clientTop;
    const head = this.body.parentElement.tHead?.getBoundingClientRect().height ?? 0;
    const box = row.getBoundingClientRect();
    const before = scroller.scrollTop;
    if (box.top < top + head) scroller.scrollTop -= top + head - box.top;
    else if (box.bottom > top + scroller.clientHeight)
      scroller.scrollTop += box.bottom - (top + scroller.clientHeight);
    return scroller.scrollTop !== before;
  }

  // Scrolls row i to the middle of the view; false when there is no scroller.
  scrollToRow(i) {
    const at = this.scroller();
    if (!at) return false;
    const { scroller, bodyTop } = at;
    scroller.scrollTop = bodyTop + i * this.rowHeight - scroller.clientHeight / 2;
    return true;
  }
}

const DRAG_THRESHOLD = 5;

function trAt(body, y, skip, index) {
  for (const tr of body.rows) {
    if (!tr.hasAttribute(index)) continue; // a spacer
    const box = tr.getBoundingClientRect();
    if (y >= box.top && y <= box.bottom) return tr === skip ? null : tr;
  }
  return null;
}

// The classes of the dragged row and of the row under the pointer.
const ROW_MARKS = { dragging: "dragging", over: "drag-over" };

// Drag by the "≡" handle of a row: a ghost follows the pointer, the row under it is marked, and
// the drop calls `drop(to)` with the place of the row it was let go on, which the row's `index`
// attribute holds. `marks` names the classes a list gives its rows ({ dragging, over }). The drag
// starts past a few pixels, so a click on the handle never marks or moves a row.
export function startRowDrag(event, drop, index = "data-idx", marks = ROW_MARKS) {
  if (event.button !== 0) return;
  const tr = event.currentTarget.closest("tr");
  const body = tr?.parentElement;
  if (!body) return;
  event.preventDefault();
  const ghost = tr.cloneNode(true);
  ghost.classList.add("drag-ghost");
  document.body.appendChild(ghost);
  const startX = event.clientX;
  const startY = event.clientY;
  let started = false;
  const clearMarks = () => {
    for (const other of body.rows) other.classList.remove(marks.over);
  };
  const onMove = (move) => {
    if (!started) {
      if (
        Math.abs(move.clientX - startX) < DRAG_THRESHOLD &&
        Math.abs(move.clientY - startY) < DRAG_THRESHOLD
      )
        return;
      started = true;
      tr.classList.add(marks.dragging);
      ghost.classList.add("dragging");
      ghost.style.width = tr.getBoundingClientRect().width + "px";
    }
    ghost.style.left = move.clientX - 30 + "px";
    ghost.style.top = move.clientY - 10 + "px";
    clearMarks();
    trAt(body, move.clientY, tr, index)?.classList.add(marks.over);
  };
  const onUp = (up) => {
    document.removeEventListener("mousemove", onMove);
    document.removeEventListener("mouseup", onUp);
    tr.classList.remove(marks.dragging);
    clearMarks();
    ghost.remove();
    if (!started) return;
    const target = trAt(body, up.clientY, null, index);
    const to = target ? Number.parseInt(target.getAttribute(index), 10) : Number.NaN;
    if (!Number.isNaN(to)) drop(to);
  };
  document.addEventListener("mousemove", onMove);
  document.addEventListener("mouseup", onUp);
}
