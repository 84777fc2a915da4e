// What the monster and NPC pages share: both are the same list with a side panel, told apart by
// their page entry (its prefix "mob"/"npc" in attributes, "Mob"/"Npc" in element ids), columns and
// state. The adapter turns such a declaration into a list page declaration.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { AppState } from "../core/state.js";
import { renderApp } from "../core/render.js";
import { once } from "../core/pending.js";
import { askConfirm } from "../core/widgets.js";
import { listPage, marks, onActivateKey, startNewList, toggleRow } from "../core/list-page.js";
import { idPrefix } from "../page-table/table.js";
import { readIdStart } from "./numbers.js";
import { loadSpritesFromGrf } from "../grf/index.js";

// The declaration: the page's entry of the page table (key, label, prefix, fields: { rows,
// idStart, append, written }) and the list page's own members (layoutClass, state, idRanges,
// idStartFree, idStartLabel,
// columns after the preview and id cells, card, removeWithoutConfirm: the AppState flag), with
// { defaultIdStart, addLabel, bulkLabel, clearQuestion, removeQuestion, previewTitle(row),
// previewHeadTitle, idHead, newRow(), rowFromGrf(item) (a row from a pair read out of an archive),
// bulkAdd, generateAll, openInfo(index, field): the info dialog, on the control of the row member
// `field` when given; infoFields: the members it edits }.
class SpriteListPage {
  constructor(declaration) {
    this.d = declaration;
    this.prefix = declaration.prefix;
    this.name = idPrefix(declaration);
    this.fields = declaration.fields;
  }

  rows() {
    return AppState[this.fields.rows];
  }

  // The preview opens the row's info dialog; the thumbnail plays once the row has a sprite.
  previewCell(row, i, list) {
    const prefix = this.prefix;
    return html`<td class=${`col-${prefix}-preview`}><div class=${`${prefix}-preview-cell`} tabindex="0" title=${this.d.previewTitle(row)} ${marks(list.names.preview, i)} @click=${() => this.openInfo(row)} @keydown=${onActivateKey(() => this.openInfo(row))}>${row.spr ? list.thumbnail(i, `${prefix}-thumb-canvas`) : html`<span class=${`${prefix}-preview-placeholder`}>+</span>`}</div></td>`;
  }

  // A row's id follows from its place: shown, never typed.
  idCell(i) {
    const prefix = this.prefix;
    return html`<td class=${`col-${prefix}-id`}><input type="number" class=${`${prefix}-input ${prefix}-id-cell`} .value=${live(String(AppState[this.fields.idStart] + i))} readonly tabindex="-1" /></td>`;
  }

  openInfo(row, field = null) {
    const position = this.rows().indexOf(row);
    if (position >= 0) this.d.openInfo(position, field);
  }

  newList() {
    return startNewList({
      texts: { title: "New List", text: this.d.clearQuestion, confirm: "Clear", danger: true },
      ask: () => !AppState[this.d.removeWithoutConfirm] && this.rows().length > 0,
      reset: () => {
        AppState[this.fields.rows] = [];
        // The cleared list's rows stay in the files: they are no longer this list's.
        AppState[this.fields.written] = {};
      },
    });
  }

  setIdStart(text) {
    AppState[this.fields.idStart] = readIdStart(text, this.d.defaultIdStart);
    renderApp();
  }

  addRow() {
    this.rows().push(this.d.newRow());
    renderApp();
  }

  loadFromGrf() {
    loadSpritesFromGrf(this.prefix, (item) => this.rows().push(this.d.rowFromGrf(item)));
  }

  // A side panel switch of one AppState flag.
  flagToggle(label, id, field, title) {
    return toggleRow(label, id, AppState[field], title, (on) => {
      AppState[field] = on;
    });
  }

  actions() {
    const { prefix, name, d } = this;
    return html`<label class=${`${prefix}-id-start-label`} for=${`${prefix}IdStart`}>${prefix.toUpperCase()} ID START</label>
    <input type="number" id=${`${prefix}IdStart`} class=${`${prefix}-id-start-input`} .value=${live(String(AppState[this.fields.idStart]))} @change=${(
      event,
    ) => this.setIdStart(event.target.value)} />
    ${this.flagToggle("Remove Confirm", `toggle${name}RemoveConfirm`, d.removeWithoutConfirm, "Toggle remove confirmation")}
    ${this.flagToggle("Append", `toggle${name}Append`, this.fields.append, "Append to existing files")}
    <h3 class="card-title">Actions</h3>
    <button id=${`btn${name}Add`} class="btn" type="button" @click=${() => this.addRow()}>${d.addLabel}</button>
    <button id=${`btn${name}BulkAdd`} class="btn" type="button" @click=${() => once(`${prefix}:bulk-add`, d.bulkAdd)}>${d.bulkLabel}</button>
    <button id=${`btn${name}FromGrf`} class="btn btn-grf" type="button" @click=${() => this.loadFromGrf()}>Load from GRF</button>
    <button id=${`btn${name}NewList`} class="btn" type="button" @click=${() => this.newList()}>New List</button>
    <button id=${`btn${name}Generate`} class="btn btn-primary" type="button" @click=${() => d.generateAll()}>Generate All</button>`;
  }

  // The list page: the remove, preview and id cells before the page's own columns.
  listPage() {
    const { d, prefix } = this;
    return listPage({
      key: d.key,
      label: d.label,
      layoutClass: d.layoutClass,
      state: d.state,
      idRanges: d.idRanges,
      idStartFree: d.idStartFree,
      idStartLabel: d.idStartLabel,
      prefix,
      fields: this.fields,
      removeWithoutConfirm: d.removeWithoutConfirm,
      askRemove: () => askConfirm("Remove", d.removeQuestion, { confirm: "Remove", danger: true }),
      columns: [
        { remove: true, head: "", cls: "col-remove", title: "Remove" },
        {
          head: "Preview",
          cls: `col-${prefix}-preview`,
          headTitle: d.previewHeadTitle,
          shows: d.infoFields ?? [],
          opens: (row, field) => this.openInfo(row, field),
          cell: (row, i, list) => this.previewCell(row, i, list),
        },
        { head: d.idHead, cls: `col-${prefix}-id`, cell: (_row, i) => this.idCell(i) },
        ...d.columns,
      ],
      selectIgnore: "*",
      card: d.card,
      actions: () => this.actions(),
      thumbnails: { needsAct: false },
    });
  }
}

export const spriteListPage = (declaration) => new SpriteListPage(declaration).listPage();
