// The list-page parts the four item pages share: the remove and drag columns, the Item column
// that opens the description editor, the Remove Confirmation switch.
import { html, nothing } from "lit-html";
import { AppState } from "../core/state.js";
import { renderApp } from "../core/render.js";
import { listPage, toggleRow } from "../core/list-page.js";
import { toAssetUrl } from "../bridge.js";
import { openDescriptionEditor } from "./index.js";
import { askRemove } from "./item-actions.js";

// The side panel's Remove Confirmation switch; the flag is shared by the four item pages.
export const removeConfirmToggle = (id) =>
  toggleRow("Remove Confirmation", id, AppState.removeWithoutConfirm, "Toggle remove confirmation", (on) => {
    AppState.removeWithoutConfirm = on;
    renderApp();
  });

// The thumbnail of a row's imported picture.
export const itemThumb = (row, alt = "") =>
  row.image_path ? html`<img class="item-thumb" src=${toAssetUrl(row.image_path)} alt=${alt} />` : nothing;

// The Item column: the imported picture, a click opens the row's description editor.
export const itemColumn = (alt = () => "") => ({
  head: "Item",
  cls: "col-item",
  cell: (row, i, page) => page.descriptionCell(row, i, "col-item", itemThumb(row, alt(row))),
});

// A list page of the four item pages: the remove question (`removeTitle`, its button ids, the
// name for a row without one), the remove and drag columns before `columns`, the Remove
// Confirmation flag they share and the description editor of `kind`.
export function itemListPage({
  kind,
  removeTitle,
  removeIds,
  noName,
  handleTitles = ["Remove", "Drag"],
  columns,
  ...page
}) {
  const [cancelId, okId] = removeIds;
  return listPage({
    ...page,
    kind,
    removeWithoutConfirm: "removeWithoutConfirm",
    askRemove: (row) =>
      askRemove({ title: removeTitle, name: row.display_name || row.sprite_name || noName, cancelId, okId }),
    columns: [
      { remove: true, head: "Remove", cls: "col-remove", title: handleTitles[0] },
      { drag: true, head: "Drag", cls: "col-drag", title: handleTitles[1] },
      ...columns,
    ],
    describe: (index) => openDescriptionEditor(kind, index),
  });
}
