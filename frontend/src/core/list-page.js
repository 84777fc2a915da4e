// The six row-list pages (headgear, weapon, garment, etc, monster, NPC) are one machine with
// different columns: `listPage(declaration)` gives the page module. Rows are kept by identity
// (`repeat` keyed by `rowKey`), so a selection, an edit, a removal or a drag touches only the rows
// concerned; handlers hold the row object and look its position up when they run. Only the rows
// in view are in the page (core/list-rows.js).
import { html, noChange, nothing } from "lit-html";
import { Directive, directive } from "lit-html/directive.js";
import { live } from "lit-html/directives/live.js";
import { AppState } from "./state.js";
import { redrawApp, renderApp } from "./render.js";
import { setStatus } from "./status.js";
import { applyMoveRow, applyRemoveRow, applyStartChange, gridTarget } from "./rows.js";
import { askConfirm, showSuccess } from "./widgets.js";
import { animateSpriteThumbnail, stopSpriteAnimation } from "../sprites/render.js";
import { firstFaultyRow } from "./cell-faults.js";
import { clampRow, commitCell, hasClamps } from "./columns.js";
import { RowWindow, startRowDrag } from "./list-rows.js";

const rowIds = new WeakMap();
// The list pages by page key: a refusal's lines lead to their rows.
const byKey = new Map();
export const listPageByKey = (key) => byKey.get(key);
let nextRowId = 1;

// A row's identity for the keyed list: the object itself, numbered on first sight.
export function rowKey(row) {
  let id = rowIds.get(row);
  if (id === undefined) rowIds.set(row, (id = nextRowId++));
  return id;
}

// Sets the named attributes of an element to one value, only when it changed: the page's
// data-attribute names are declared per page, and lit binds no attribute name.
class MarksDirective extends Directive {
  render() {
    return noChange;
  }
  update(part, [names, value]) {
    if (names !== this.names || value !== this.value) {
      for (const name of names) part.element.setAttribute(name, value);
      this.names = names;
      this.value = value;
    }
    return noChange;
  }
}
export const marks = directive(MarksDirective);

// Data-attribute names of a page; headgear has no prefix ("data-col"), the others do
// ("data-weapon-col"). The item pages' rows also name their page (`kind`) by its prefix.
function attributeNames(prefix, kind) {
  const name = (what) => (prefix ? `data-${prefix}-${what}` : `data-${what}`);
  return {
    row: prefix ? ["data-idx", name("idx"), name("selectable")] : ["data-idx", "data-selectable"],
    col: name("col"),
    cellRow: name("row"),
    remove: [name("remove")],
    drag: ["data-idx", name("idx")],
    desc: [name("desc")],
    thumb: prefix === "mob" ? [name("thumb"), "data-thumb"] : [name("thumb")],
    preview: [name("preview")],
    page: kind && prefix ? prefix : nothing,
  };
}

// The keydown handler of a cell that acts like a button: Enter or Space runs `fn`.
export const onActivateKey = (fn) => (event) => {
  if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
  event.preventDefault();
  fn();
};

// A switch of the side panel; `onChange` gets the new state.
export const toggleRow = (label, id, on, title, onChange) =>
  html`<label class="toggle-row" title=${title ?? nothing}>
    <span class="toggle-label">${label}</span>
    <input type="checkbox" class="toggle-input" id=${id} .checked=${live(Boolean(on))} @change=${(event) => onChange(event.target.checked)} /><span class="toggle-slider"></span></label>`;

// What a cell says of its text: a fault Generate refuses first, else a note.
const cellFault = (column, text) => column.fault?.(text) ?? column.note?.(text) ?? null;

function markFault(input, fault) {
  input.classList.toggle("cell-warning", Boolean(fault));
  if (fault) input.title = fault;
  else input.removeAttribute("title");
}

// Arrow keys move between the text inputs of the grid.
function navigate(page, event) {
  const input = event.target;
  const names = page.names;
  if (input?.tagName !== "INPUT" || !input.hasAttribute(names.col)) return;
  const target = gridTarget(
    page.navigation,
    page.rows().length,
    input.getAttribute(names.col),
    Number.parseInt(input.getAttribute(names.cellRow), 10),
    event.key,
  );
  if (!target) return;
  event.preventDefault();
  const find = () =>
    event.currentTarget.querySelector(`input[${names.col}="${target[0]}"][${names.cellRow}="${target[1]}"]`);
  let next = find();
  if (!next) {
    page.scrollToRow(target[1]);
    next = find();
  }
  if (!next) return;
  next.focus({ preventScroll: true });
  next.select();
  page.reveal(next);
}

// The machine behind one declared page. Cells and the side panel reach it through `page`.
class ListPage {
  constructor(declaration) {
    this.d = declaration;
    this.fields = declaration.fields;
    this.names = attributeNames(declaration.prefix, declaration.kind);
    this.navigation = declaration.columns.filter((c) => c.input).map((c) => c.input);
    this.clamps = hasClamps(declaration.columns);
    this.window = new RowWindow({
      rows: () => this.rows(),
      keyOf: rowKey,
      renderRow: (row, i) => this.renderRow(row, i),
      columns: declaration.columns.length,
    });
    this.animated = new Set();
    this.clamped = new WeakSet();
  }

  rows() {
    return AppState[this.fields.rows];
  }

  // The row's position now, or -1 when it has gone meanwhile.
  indexOf(row) {
    return this.rows().indexOf(row);
  }

  select(row) {
    const i = this.indexOf(row);
    if (i < 0 || !this.d.selected) return;
    AppState[this.d.selected] = i;
    renderApp();
  }

  // The description editor of the row, which becomes the selected row.
  describe(row) {
    const i = this.indexOf(row);
    if (i < 0) return;
    if (this.d.selected) AppState[this.d.selected] = i;
    this.d.describe(i);
    renderApp();
  }

  // A cell whose click, or Enter, opens the row's description editor.
  descriptionCell(row, i, cls, content) {
    return html`<td class=${cls} tabindex="0" title="Open the item description (Enter)" ${marks(this.names.desc, i)} @click=${() => this.describe(row)} @keydown=${onActivateKey(() => this.describe(row))}>${content}</td>`;
  }

  async remove(row) {
    if (this.indexOf(row) < 0) return;
    if (!AppState[this.d.removeWithoutConfirm] && !(await this.d.askRemove(row))) return;
    const i = this.indexOf(row);
    if (i < 0) return;
    this.d.removed?.(row);
    applyRemoveRow(this.fields, i);
    renderApp();
  }

  // Rows are normalised when they join the list and after each edit of theirs: the only ways a
  // row changes. A pass over every row at each render would cost what the list holds.
  clampNew() {
    for (const row of this.rows())
      if (!this.clamped.has(row)) {
        clampRow(this.d.columns, row);
        this.clamped.add(row);
      }
  }

  commit(row, column, input) {
    if (this.indexOf(row) < 0) return;
    const outcome = commitCell(this.d.columns, row, column.input, input.value);
    this.clamped.delete(row);
    if (outcome.shown !== undefined) input.value = outcome.shown;
    if (outcome.rerender) renderApp();
    // Said at the cell: marked until the next render, and in the status line.
    if (outcome.warning) setStatus(outcome.warning, true);
    markFault(input, outcome.warning ?? cellFault(column, input.value));
  }

  cell(column, row, i) {
    const names = this.names;
    if (column.remove)
      return html`<td class="col-remove"><button type="button" class="btn-remove" title=${column.title} ${marks(names.remove, i)} @click=${(
        event,
      ) => {
        event.stopPropagation();
        this.remove(row);
      }}>×</button></td>`;
    if (column.drag)
      return html`<td class="col-drag" data-drag-handle title=${column.title} ${marks(names.drag, i)} @mousedown=${(event) => startRowDrag(event, (to) => this.move(row, to))}>≡</td>`;
    if (column.input) {
      const value = String(column.value ? column.value(row) : (row[column.field] ?? ""));
      // What Generate would refuse, or the client would not show, is marked as it is typed.
      const fault = cellFault(column, value);
      return html`<td class=${column.cls}><input
          type="text"
          class=${[column.inputClass, fault ? "cell-warning" : ""].filter(Boolean).join(" ") || nothing}
          title=${fault ?? nothing}
          ${marks([names.col], column.input)}
          ${marks([names.cellRow], i)}
          .value=${live(value)}
          placeholder=${column.placeholder ?? nothing}
          maxlength=${column.maxlength ?? nothing}
          @input=${column.fault || column.note ? (event) => markFault(event.target, cellFault(column, event.target.value)) : nothing}
          @change=${(event) => this.commit(row, column, event.target)}
        /></td>`;
    }
    return column.cell(row, i, this);
  }

  // A row dropped on place `to` (re-keying the descriptions).
  move(row, to) {
    const from = this.indexOf(row);
    if (from < 0 || to === from) return;
    applyMoveRow(this.fields, from, to);
    renderApp();
  }

  renderRow(row, i) {
    const selected = this.d.selected && AppState[this.d.selected] === i;
    const onClick = this.d.selected
      ? (event) => {
          if (!event.target.closest(this.d.selectIgnore)) this.select(row);
        }
      : nothing;
    return html`<tr class=${selected ? "selected" : ""} data-page=${this.names.page} ${marks(this.names.row, i)} @click=${onClick}>${this.d.columns.map((column) => this.cell(column, row, i))}</tr>`;
  }

  render() {
    const d = this.d;
    const rows = this.rows();
    // The side panel comes first in the page, so Tab reaches its buttons before the list's cells
    // (the stylesheet keeps it on the right).
    return html`<aside class="card grp-actions">${d.actions(this)}</aside>
      <div class="card grp-items">
        <div class="card-header"><h3 class="card-title">${d.card.title}</h3><span class="item-count">${d.card.count(rows.length)}</span></div>
        <div class="item-list-body list-body" @scroll=${() => this.renderRows()}><div class="grid-wrapper"><div class="grid-inner">
          <table class=${d.card.tableClass} @keydown=${(event) => navigate(this, event)} @focusin=${(event) => this.reveal(event.target)}>
            <thead><tr>${d.columns.map((c) => html`<th class=${c.cls} title=${c.headTitle ?? nothing}>${c.head}</th>`)}</tr></thead>
            <tbody data-list-rows></tbody>
          </table>
        </div></div></div>
      </div>`;
  }

  // The rows in view go into the row body the frame's template leaves empty; the frame stopped
  // the earlier thumbnail timers. The frame keeps the page's elements while other pages show, so
  // a page shown `anew` drops the marks its cells took as they were typed: they show what their
  // texts say, as cells made from the state would.
  bind(app, anew) {
    this.window.body = app.querySelector("tbody[data-list-rows]");
    this.animated.clear();
    this.renderRows(true);
    if (anew) this.markCells();
  }

  markCells() {
    const attribute = this.names.col;
    for (const input of this.window.body.querySelectorAll(`input[${attribute}]`)) {
      const column = this.d.columns.find((c) => c.input === input.getAttribute(attribute));
      if (column) markFault(input, cellFault(column, input.value));
    }
  }

  renderRows(all = false) {
    if (this.window.render()) this.thumbnails(all);
  }

  // Thumbnails of the shown rows that hold a parsed sprite: all of them after a render of the
  // page, the rows new in view after a scroll; those scrolled out stop.
  thumbnails(all) {
    if (!this.d.thumbnails) return;
    const thumb = this.names.thumb[0];
    for (const canvas of this.animated)
      if (!canvas.isConnected) {
        stopSpriteAnimation(canvas);
        this.animated.delete(canvas);
      }
    const rows = this.rows();
    for (const canvas of this.window.body.querySelectorAll(`canvas[${thumb}]`)) {
      if (!all && this.animated.has(canvas)) continue;
      const row = rows[Number(canvas.getAttribute(thumb))];
      if (row?.spr && (row.act || !this.d.thumbnails.needsAct)) {
        animateSpriteThumbnail(canvas, row.spr, row.act ?? null);
        this.animated.add(canvas);
      }
    }
  }

  // Brings the element's row into the view, with the rows of the new position at once: the
  // scroll event comes only with the next frame.
  reveal(element) {
    if (this.window.reveal(element)) this.renderRows();
  }

  // Brings the first row with a cell Generate refuses into the view.
  revealFault() {
    const i = firstFaultyRow(this.d.columns, this.rows());
    if (i >= 0) this.scrollToRow(i);
  }

  // Shows row i: its page, selected where rows are, scrolled into view, the cell of the row
  // member `field` focused (its first field when no column shows that member). A member edited in
  // a dialog (the column `opens(row, field, fault)` it) has that dialog opened on it, from the
  // cell. Returns the focused cell.
  goToRow(i, field = null, fault = null) {
    if (i < 0 || i >= this.rows().length) return null;
    AppState.currentPage = this.d.key;
    if (this.d.selected) AppState[this.d.selected] = i;
    redrawApp();
    this.scrollToRow(i);
    const tr = this.window.body?.querySelector(`tr[data-idx="${i}"]`);
    const at =
      field === null ? -1 : this.d.columns.findIndex((c) => c.field === field || c.shows?.includes(field));
    const td = at >= 0 ? tr?.children[at] : null;
    const focusable = (root) =>
      root?.querySelector("input:not([readonly])") ?? root?.querySelector("button, [tabindex='0']");
    const target = (td && (td.matches("[tabindex='0']") ? td : focusable(td))) ?? focusable(tr) ?? tr;
    target?.focus({ preventScroll: true });
    if (tr) this.reveal(tr);
    if (td) target.scrollIntoView({ block: "nearest", inline: "nearest" });
    const column = this.d.columns[at];
    column?.opens?.(this.rows()[i], field, fault);
    return target ?? null;
  }

  // What a refusal's line shows of row i: { name, id, idNoun }.
  rowInfo(i) {
    const row = this.rows()[i];
    const start = AppState[this.fields.itemStart ?? this.fields.idStart];
    return {
      name: row?.sprite_name || row?.display_name || row?.mob_name || row?.npc_name || "",
      id: typeof start === "number" ? start + i : undefined,
      idNoun: this.fields.itemStart ? "item" : "id",
    };
  }

  // The start a refusal's "first free <what> start" sets: { field, label }, or null.
  startFor(what) {
    const range = (this.d.idRanges ?? []).find((r) => r.free === what);
    if (range) return { field: range.field, label: range.label.replace(/ \(Last: $/, "") };
    if (this.d.idStartFree === what) return { field: this.fields.idStart, label: this.d.idStartLabel };
    return null;
  }

  // Sets a start a refusal offered; the next Generate takes it.
  useStart(what, value) {
    const start = this.startFor(what);
    if (!start) return null;
    applyStartChange(this.fields, start.field, value);
    renderApp();
    return start;
  }

  // Brings row i into the view and its elements into the page (keyboard navigation).
  scrollToRow(i) {
    if (this.window.scrollToRow(i)) this.renderRows();
  }

  // The thumbnail canvas of row i; bind() starts it.
  thumbnail(i, className) {
    return html`<canvas class=${className} ${marks(this.names.thumb, i)} width="1" height="1"></canvas>`;
  }
}

// The page module of a declared list page. The declaration:
//   key, label, layoutClass, state: the page module's own members
//   prefix: "" (headgear), "weapon", "garment", "etc", "mob", "npc": the data-attribute prefix
//   fields: { rows, descriptions?, itemStart?, starts?, append?, clearSets? }: AppState names
//   idRanges: [{ label, id, field }] for the header's box (absent: no box)
//   selected: the AppState field of the selected row (absent: rows are not selected)
//   removeWithoutConfirm: the AppState flag that skips the remove question; askRemove(row)
//   removed(row): optional, after the row's question and before it leaves the list
//   kind: the item kind of the four item pages (their rows name the page by its prefix)
//   columns: [{ remove, title } | { drag, title } | { input, field, cls, head, rule, fault?, note?, value?,
//     placeholder?, maxlength?, inputClass? } (core/columns.js) | { cell(row, i, page), cls, head,
//     headTitle? }]; an input column's rule stores a committed text, its clamp normalises the row
//     before its first render and after each edit
//   selectIgnore: the targets whose click does not select the row
//   card: { title, count(n), tableClass }; actions(page): the side panel
//   describe(index): opens the row's description editor (item pages)
//   thumbnails: { needsAct } when rows show sprite thumbnails
//   idStartFree, idStartLabel: the "first free <what> start" of a refusal that sets fields.idStart
//   (an id range's own is its `free`)
export function listPage(declaration) {
  const page = new ListPage(declaration);
  byKey.set(declaration.key, page);
  return {
    key: declaration.key,
    label: declaration.label,
    layoutClass: declaration.layoutClass,
    idRanges: declaration.idRanges,
    fields: declaration.fields,
    state: declaration.state,
    beforeRender: page.clamps ? () => page.clampNew() : undefined,
    render: () => page.render(),
    bind: (app, anew) => page.bind(app, anew),
    revealFault: () => page.revealFault(),
  };
}

// New List of a list page: the question `texts` asks first (when it has a title and `ask()`
// holds), `reset()` of the page's state, a render, then the offer of the page's import
// (`importRows`, async), when it has one. `texts`: { title, text, confirm, danger, ids: [cancel,
// ok, no, yes], importTitle, importText, noReport() (said when the user chose No) }.
export async function startNewList({ texts = {}, ask = () => true, reset, importRows }) {
  const [cancelId, okId, noId, yesId] = texts.ids ?? [];
  if (texts.title && ask()) {
    const { confirm, danger } = texts;
    if (!(await askConfirm(texts.title, texts.text, { confirm, danger, cancelId, confirmId: okId }))) return;
  }
  reset();
  renderApp();
  if (!importRows) return;
  const answer = await askConfirm(texts.importTitle, texts.importText, {
    cancel: "No",
    confirm: "Yes, Import",
    cancelValue: "no",
    cancelId: noId,
    confirmId: yesId,
  });
  if (answer === true) await importRows();
  else if (answer === "no" && texts.noReport) showSuccess(texts.noReport());
}
