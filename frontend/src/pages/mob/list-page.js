// What the monster and NPC pages share: both are the same list with a side panel, told apart by
// their ids ("Mob"/"Npc" in element ids, "mob"/"npc" in attributes), columns and state.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { AppState } from "../../core/state.js";
import { renderApp } from "../../core/render.js";
import { once } from "../../core/pending.js";
import { askConfirm } from "../../core/widgets.js";
import { listPage, marks, toggleRow } from "../../core/list-page.js";
import { readIdStart } from "./numbers.js";
import { loadSpritesFromGrf } from "../../grf/index.js";

// `page`: the list page's own members (key, label, layoutClass, state, idRanges, columns after
// the preview and id cells, card) and { kind ("mob"/"npc"), name ("Mob"/"Npc"), rowsKey,
// idStartKey, defaultIdStart, appendKey, writtenKey, removeKey, clearQuestion, removeQuestion, previewTitle(row),
// idHead, newRow, rowFromGrf (a row from a pair read out of an archive), bulkAdd, bulkLabel,
// generate, openInfo, cellChanged(row, key) -> whether to render }.
export function spriteListPage(page) {
  const { kind, name } = page;
  const rows = () => AppState[page.rowsKey];

  const previewCell = (row, i, list) =>
    html`<td class=${`col-${kind}-preview`}><div class=${`${kind}-preview-cell`} title=${page.previewTitle(row)} ${marks(list.names.preview, i)} @click=${() => {
      const position = list.indexOf(row);
      if (position >= 0) page.openInfo(position);
    }}>${row.spr ? list.thumbnail(i, `${kind}-thumb-canvas`) : html`<span class=${`${kind}-preview-placeholder`}>+</span>`}</div></td>`;

  const idCell = (_row, i) =>
    html`<td class=${`col-${kind}-id`}><input type="number" class=${`${kind}-input ${kind}-id-cell`} .value=${live(String(AppState[page.idStartKey] + i))} readonly tabindex="-1" /></td>`;

  const newList = async () => {
    const ask = !AppState[page.removeKey] && rows().length > 0;
    if (ask && !(await askConfirm("New List", page.clearQuestion, { confirm: "Clear", danger: true })))
      return;
    AppState[page.rowsKey] = [];
    // The cleared list's rows stay in the files: they are no longer this list's.
    AppState[page.writtenKey] = {};
    renderApp();
  };

  const actions =
    () => html`<label class=${`${kind}-id-start-label`} for=${`${kind}IdStart`}>${kind.toUpperCase()} ID START</label>
    <input type="number" id=${`${kind}IdStart`} class=${`${kind}-id-start-input`} .value=${live(String(AppState[page.idStartKey]))} @change=${(
      event,
    ) => {
      AppState[page.idStartKey] = readIdStart(event.target.value, page.defaultIdStart);
      renderApp();
    }} />
    ${toggleRow(
      "Remove Confirm",
      `toggle${name}RemoveConfirm`,
      AppState[page.removeKey],
      "Toggle remove confirmation",
      (on) => {
        AppState[page.removeKey] = on;
      },
    )}
    ${toggleRow(
      "Append",
      `toggle${name}Append`,
      AppState[page.appendKey],
      "Append to existing files",
      (on) => {
        AppState[page.appendKey] = on;
      },
    )}
    <h3 class="card-title">Actions</h3>
    <button id=${`btn${name}Add`} class="btn" type="button" @click=${() => {
      rows().push(page.newRow());
      renderApp();
    }}>Add ${page.noun}</button>
    <button id=${`btn${name}BulkAdd`} class="btn" type="button" @click=${() => once(`${kind}:bulk-add`, page.bulkAdd)}>${page.bulkLabel}</button>
    <button id=${`btn${name}FromGrf`} class="btn btn-grf" type="button" @click=${() => loadSpritesFromGrf(kind, (item) => rows().push(page.rowFromGrf(item)))}>Load from GRF</button>
    <button id=${`btn${name}NewList`} class="btn" type="button" @click=${newList}>New List</button>
    <button id=${`btn${name}Generate`} class="btn btn-primary" type="button" @click=${() => once(`${kind}:generate`, page.generate)}>Generate All</button>`;

  return listPage({
    key: page.key,
    label: page.label,
    layoutClass: page.layoutClass,
    state: page.state,
    idRanges: page.idRanges,
    prefix: kind,
    fields: { rows: page.rowsKey },
    removeWithoutConfirm: page.removeKey,
    askRemove: () => askConfirm("Remove", page.removeQuestion, { confirm: "Remove", danger: true }),
    columns: [
      { remove: true, head: "", cls: "col-remove", title: "Remove" },
      { head: "Preview", cls: `col-${kind}-preview`, headTitle: page.previewHeadTitle, cell: previewCell },
      { head: page.idHead, cls: `col-${kind}-id`, cell: idCell },
      ...page.columns,
    ],
    commitCell: (row, key, text) => {
      row[key] = text;
      return { rerender: Boolean(page.cellChanged?.(row, key)) };
    },
    selectIgnore: "*",
    card: page.card,
    actions,
    thumbnails: { needsAct: false },
  });
}
