// The six row-list pages (headgear, weapon, garment, etc, monster, NPC) are one machine with
// different columns: `listPage(declaration)` gives the page module. Rows are kept by identity
// (`repeat` keyed by `rowKey`), so a selection, an edit, a removal or a drag touches only the rows
// concerned; handlers hold the row object and look its position up when they run.
import { html, noChange, nothing } from "lit-html";
import { Directive, directive } from "lit-html/directive.js";
import { live } from "lit-html/directives/live.js";
import { repeat } from "lit-html/directives/repeat.js";
import { AppState } from "./state.js";
import { renderApp } from "./render.js";
import { setStatus } from "./status.js";
import { applyMoveRow, applyNewList, applyRemoveRow, gridTarget } from "./rows.js";
import { askConfirm, showSuccess } from "./widgets.js";
import { animateSpriteThumbnail } from "../sprites/render.js";

const rowIds = new WeakMap();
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
// ("data-weapon-col").
function attributeNames(prefix) {
  const name = (what) => (prefix ? `data-${prefix}-${what}` : `data-${what}`);
  return {
    row: prefix ? ["data-idx", name("idx"), name("selectable")] : ["data-idx", "data-selectable"],
    col: name("col"),
    cellRow: name("row"),
    remove: [name("remove")],
    drag: ["data-idx", name("idx")],
    desc: [name("desc")],
    thumb: [name("thumb")],
    preview: [name("preview")],
  };
}

// A switch of the side panel; `onChange` gets the new state.
export const toggleRow = (label, id, on, title, onChange) =>
  html`<label class="toggle-row" title=${title ?? nothing}>
    <span class="toggle-label">${label}</span>
    <input type="checkbox" class="toggle-input" id=${id} .checked=${live(Boolean(on))} @change=${(event) => onChange(event.target.checked)} /><span class="toggle-slider"></span></label>`;

// A text-input column: `key` names the cell in its data attribute, `field` the row member.
export const inputColumn = (key, field, head, extra = {}) => ({
  input: key,
  field,
  head,
  cls: "col-" + key,
  ...extra,
});

const DRAG_THRESHOLD = 5;

function trAt(body, y, skip) {
  for (const tr of body.rows) {
    const box = tr.getBoundingClientRect();
    if (y >= box.top && y <= box.bottom) return tr === skip ? null : tr;
  }
  return null;
}

// Drag by the "≡" handle: a ghost follows the pointer, the row under it is marked, and the drop
// moves the row there (re-keying the descriptions).
function startDrag(page, event, row) {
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
    for (const other of body.rows) other.classList.remove("drag-over");
  };
  const onMove = (move) => {
    if (!started) {
      if (
        Math.abs(move.clientX - startX) < DRAG_THRESHOLD &&
        Math.abs(move.clientY - startY) < DRAG_THRESHOLD
      )
        return;
      started = true;
      tr.classList.add("dragging");
      ghost.classList.add("dragging");
      ghost.style.width = tr.getBoundingClientRect().width + "px";
    }
    ghost.style.left = move.clientX - 30 + "px";
    ghost.style.top = move.clientY - 10 + "px";
    clearMarks();
    trAt(body, move.clientY, tr)?.classList.add("drag-over");
  };
  const onUp = (up) => {
    document.removeEventListener("mousemove", onMove);
    document.removeEventListener("mouseup", onUp);
    tr.classList.remove("dragging");
    clearMarks();
    ghost.remove();
    if (!started) return;
    const target = trAt(body, up.clientY, null);
    const to = target ? Number.parseInt(target.dataset.idx, 10) : Number.NaN;
    const from = page.rows().indexOf(row);
    if (Number.isNaN(to) || from < 0 || to === from) return;
    applyMoveRow(page.fields, from, to);
    renderApp();
  };
  document.addEventListener("mousemove", onMove);
  document.addEventListener("mouseup", onUp);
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
  const next = event.currentTarget.querySelector(
    `input[${names.col}="${target[0]}"][${names.cellRow}="${target[1]}"]`,
  );
  next?.focus();
  next?.select();
}

// The machine behind one declared page. Cells and the side panel reach it through `page`.
class ListPage {
  constructor(declaration) {
    this.d = declaration;
    this.fields = declaration.fields;
    this.names = attributeNames(declaration.prefix);
    this.navigation = declaration.columns.filter((c) => c.input).map((c) => c.input);
    this.rowTemplate = (row, i) => this.renderRow(row, i);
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

  // A cell whose click opens the row's description editor.
  descriptionCell(row, i, cls, content) {
    return html`<td class=${cls} ${marks(this.names.desc, i)} @click=${() => this.describe(row)}>${content}</td>`;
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

  commit(row, column, input) {
    if (this.indexOf(row) < 0) return;
    const outcome = this.d.commitCell(row, column.input, input.value) ?? {};
    if (outcome.shown !== undefined) input.value = outcome.shown;
    if (outcome.rerender) renderApp();
    // Said at the cell: marked until the next render, and in the status line.
    if (outcome.warning) setStatus(outcome.warning, true);
    input.classList.toggle("cell-warning", Boolean(outcome.warning));
    input.title = outcome.warning ?? "";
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
      return html`<td class="col-drag" data-drag-handle title=${column.title} ${marks(names.drag, i)} @mousedown=${(event) => startDrag(this, event, row)}>≡</td>`;
    if (column.input)
      return html`<td class=${column.cls}><input
          type="text"
          class=${column.inputClass ?? nothing}
          ${marks([names.col], column.input)}
          ${marks([names.cellRow], i)}
          .value=${live(String(column.value ? column.value(row) : (row[column.field] ?? "")))}
          placeholder=${column.placeholder ?? nothing}
          maxlength=${column.maxlength ?? nothing}
          @change=${(event) => this.commit(row, column, event.target)}
        /></td>`;
    return column.cell(row, i, this);
  }

  renderRow(row, i) {
    const selected = this.d.selected && AppState[this.d.selected] === i;
    const onClick = this.d.selected
      ? (event) => {
          if (!event.target.closest(this.d.selectIgnore)) this.select(row);
        }
      : nothing;
    return html`<tr class=${selected ? "selected" : ""} ${marks(this.names.row, i)} @click=${onClick}>${this.d.columns.map((column) => this.cell(column, row, i))}</tr>`;
  }

  render() {
    const d = this.d;
    const rows = this.rows();
    return html`<div class="card grp-items">
        <div class="card-header"><h3 class="card-title">${d.card.title}</h3><span class="item-count">${d.card.count(rows.length)}</span></div>
        <div class="list-body"><div class="grid-wrapper"><div class="grid-inner">
          <table class=${d.card.tableClass} @keydown=${(event) => navigate(this, event)}>
            <thead><tr>${d.columns.map((c) => html`<th class=${c.cls} title=${c.headTitle ?? nothing}>${c.head}</th>`)}</tr></thead>
            <tbody>${repeat(rows, rowKey, this.rowTemplate)}</tbody>
          </table>
        </div></div></div>
      </div>
      <aside class="card grp-actions">${d.actions(this)}</aside>`;
  }

  // Thumbnails of the rows that hold a parsed sprite; the frame stopped the earlier timers.
  bind(app) {
    const thumb = this.names.thumb[0];
    if (!this.d.thumbnails) return;
    const rows = this.rows();
    for (const canvas of app.querySelectorAll(`canvas[${thumb}]`)) {
      const row = rows[Number(canvas.getAttribute(thumb))];
      if (row?.spr && (row.act || !this.d.thumbnails.needsAct))
        animateSpriteThumbnail(canvas, row.spr, row.act ?? null);
    }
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
//   columns: [{ remove, title } | { drag, title } | { input, field, cls, head, value?, placeholder?,
//     maxlength?, inputClass? } | { cell(row, i, page), cls, head, headTitle? }]
//   commitCell(row, column, text) -> { rerender, shown }: a committed cell edit
//   selectIgnore: the targets whose click does not select the row
//   card: { title, count(n), tableClass }; actions(page): the side panel
//   describe(index): opens the row's description editor (item pages)
//   thumbnails: { needsAct } when rows show sprite thumbnails
//   clamp(row): optional, normalises a row before each render
export function listPage(declaration) {
  const page = new ListPage(declaration);
  return {
    key: declaration.key,
    label: declaration.label,
    layoutClass: declaration.layoutClass,
    idRanges: declaration.idRanges,
    fields: declaration.fields,
    state: declaration.state,
    beforeRender: declaration.clamp
      ? () => {
          for (const row of page.rows()) declaration.clamp(row);
        }
      : undefined,
    render: () => page.render(),
    bind: (app) => page.bind(app),
    list: page,
  };
}

// New List of an item page: confirm, reset, render, then offer the page's import (`importRows`,
// async). `texts`: { title, text, importTitle, importText, ids: [cancel, ok, no, yes], noReport }.
export async function startNewList(fields, texts, importRows) {
  const [cancelId, okId, noId, yesId] = texts.ids;
  const start = await askConfirm(texts.title, texts.text, {
    confirm: "Start New",
    cancelId,
    confirmId: okId,
  });
  if (!start) return;
  applyNewList(fields);
  renderApp();
  const answer = await askConfirm(texts.importTitle, texts.importText, {
    cancel: "No",
    confirm: "Yes, Import",
    cancelValue: "no",
    cancelId: noId,
    confirmId: yesId,
  });
  if (answer === true) await importRows?.();
  else if (answer === "no" && texts.noReport) showSuccess(texts.noReport());
}
