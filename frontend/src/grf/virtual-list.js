// A list that keeps only the rows in view (and a few around them) in the page, positioned over a
// spacer as tall as the whole list; rows are kept by key while they stay in view.

export function visibleRange(scrollTop, viewportHeight, rowHeight, count, overscan = 8) {
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - overscan);
  const last = Math.min(count, Math.ceil((scrollTop + viewportHeight) / rowHeight) + overscan);
  return { first, last: Math.max(first, last) };
}

export class VirtualList {
  // `viewport` scrolls; `body` (inside it, below any sticky head) holds the rows.
  constructor({ viewport, body, rowHeight, keyOf, renderRow, keepRow = () => false, rowClass }) {
    Object.assign(this, { viewport, body, rowHeight, keyOf, renderRow, keepRow, rowClass });
    this.items = [];
    this.rows = new Map();
    // Scroll events come at most once a frame already; drawing at once keeps the rows in step
    // with the scroll even where animation frames are held back.
    viewport.addEventListener("scroll", () => this.render(false));
  }

  setItems(items) {
    this.items = items;
    this.body.style.height = `${items.length * this.rowHeight}px`;
    this.render(true);
  }

  // Redraws the rows in view; `all` redraws kept rows too (after a change of state).
  render(all) {
    const top = Math.max(0, this.viewport.scrollTop - this.body.offsetTop);
    const { first, last } = visibleRange(
      top,
      this.viewport.clientHeight || 600,
      this.rowHeight,
      this.items.length,
    );
    const wanted = new Map();
    for (let i = first; i < last; i++) wanted.set(this.keyOf(this.items[i]), i);
    for (const [key, el] of this.rows) {
      if (wanted.has(key)) continue;
      el.remove();
      this.rows.delete(key);
    }
    for (const [key, i] of wanted) {
      let el = this.rows.get(key);
      const item = this.items[i];
      if (!el) {
        el = document.createElement("div");
        el.className = this.rowClass;
        this.rows.set(key, el);
        this.body.appendChild(el);
        this.renderRow(item, el);
      } else if (all && !this.keepRow(item, el)) this.renderRow(item, el);
      el.item = item;
      el.style.top = `${i * this.rowHeight}px`;
    }
  }

  rowOf(key) {
    return this.rows.get(key) ?? null;
  }

  scrollToIndex(i) {
    const y = this.body.offsetTop + i * this.rowHeight;
    if (
      y < this.viewport.scrollTop ||
      y + this.rowHeight > this.viewport.scrollTop + this.viewport.clientHeight
    )
      this.viewport.scrollTop = y - this.viewport.clientHeight / 2;
  }
}
