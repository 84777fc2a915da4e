// The binding the monster and NPC pages share: both are the same list with a side panel,
// told apart by their ids ("Mob"/"Npc" in element ids, "mob"/"npc" in attributes) and state.
import { html } from "../../core/html.js";
import { AppState } from "../../core/state.js";
import { renderApp } from "../../core/render.js";
import { once } from "../../core/pending.js";
import { askConfirm } from "../../core/widgets.js";
import { animateSpriteThumbnail, stopAllSpriteAnimations } from "../../sprites/index.js";
import { readIdStart } from "./numbers.js";
import { loadSpritesFromGrf } from "../../grf/index.js";

// `page`: { kind ("mob"/"npc"), name ("Mob"/"Npc"), rowsKey, idStartKey, defaultIdStart,
// appendKey, removeKey, clearQuestion, removeQuestion, thumbKey (dataset key of the thumbnail
// canvas), newRow, rowFromGrf (a row from a pair read out of an archive), bulkAdd, generate,
// openInfo, cellChanged(row, key) -> whether to render }.
export function bindListPage(app, page) {
  const { kind, name } = page;
  const rows = () => AppState[page.rowsKey];
  const on = (id, event, handler) => app.querySelector(`#${id}`)?.addEventListener(event, handler);

  const idStart = app.querySelector(`#${kind}IdStart`);
  idStart?.addEventListener("change", () => {
    AppState[page.idStartKey] = readIdStart(idStart.value, page.defaultIdStart);
    renderApp();
  });
  on(`toggle${name}RemoveConfirm`, "change", (event) => (AppState[page.removeKey] = event.target.checked));
  on(`toggle${name}Append`, "change", (event) => (AppState[page.appendKey] = event.target.checked));
  on(`btn${name}Add`, "click", () => {
    rows().push(page.newRow());
    renderApp();
  });
  on(`btn${name}BulkAdd`, "click", () => once(`${kind}:bulk-add`, page.bulkAdd));
  on(`btn${name}FromGrf`, "click", () =>
    loadSpritesFromGrf(kind, (item) => rows().push(page.rowFromGrf(item))),
  );
  on(`btn${name}NewList`, "click", async () => {
    const ask = !AppState[page.removeKey] && rows().length > 0;
    if (ask && !(await askConfirm("New List", page.clearQuestion, { confirm: "Clear", danger: true })))
      return;
    AppState[page.rowsKey] = [];
    renderApp();
  });
  on(`btn${name}Generate`, "click", () => once(`${kind}:generate`, page.generate));

  for (const button of app.querySelectorAll(`[data-${kind}-remove]`)) {
    button.addEventListener("click", async () => {
      const ask = !AppState[page.removeKey];
      if (ask && !(await askConfirm("Remove", page.removeQuestion, { confirm: "Remove", danger: true })))
        return;
      rows().splice(Number(button.getAttribute(`data-${kind}-remove`)), 1);
      renderApp();
    });
  }
  for (const input of app.querySelectorAll(`input[data-${kind}-col]`)) {
    input.addEventListener("change", () => {
      const row = rows()[Number(input.getAttribute(`data-${kind}-row`))];
      if (!row) return;
      const key = input.getAttribute(`data-${kind}-col`);
      row[key] = input.value;
      if (page.cellChanged?.(row, key)) renderApp();
    });
  }
  stopAllSpriteAnimations();
  for (const canvas of app.querySelectorAll(`.${kind}-thumb-canvas`)) {
    const row = rows()[Number(canvas.dataset[page.thumbKey])];
    if (row?.spr) animateSpriteThumbnail(canvas, row.spr, row.act ?? null);
  }
  for (const cell of app.querySelectorAll(`.${kind}-preview-cell`)) {
    cell.addEventListener("click", () => page.openInfo(Number(cell.getAttribute(`data-${kind}-preview`))));
  }
}

// A switch of the side panel.
export function toggleRow(id, title, label, checked) {
  return html`<label class="toggle-row" title="${title}"><span class="toggle-label">${label}</span><input type="checkbox" class="toggle-input" id="${id}"${checked ? html` checked` : ""}><span class="toggle-slider"></span></label>`;
}
