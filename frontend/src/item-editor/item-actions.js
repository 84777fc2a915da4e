// What the four item list pages share beyond the row-list rules: the remove question, the import
// with its duplicate check and the ids their Generate asks about.
import { html } from "lit-html";
import { setStatus } from "../core/status.js";
import { showSuccess } from "../core/widgets.js";
import { openModal } from "../core/modal.js";
import { once } from "../core/pending.js";
import { itemIds } from "../core/generate-run.js";

const CANCELLED = new Set(["No folder selected", "No files selected"]);

// Rows whose sprite name (without letter case) is in the list already, or came earlier in the
// same result, are skipped and named.
export function splitDuplicates(existing, incoming) {
  const seen = new Set(existing.map((row) => String(row.sprite_name ?? "").toLowerCase()));
  const added = [];
  const duplicates = [];
  for (const row of incoming) {
    const key = String(row.sprite_name ?? "").toLowerCase();
    if (seen.has(key)) duplicates.push(row.sprite_name);
    else {
      seen.add(key);
      added.push(row);
    }
  }
  return { added, duplicates };
}

// `notes` are sentences of the page's own (files skipped with their reasons and the like).
export function importSuccessText(count, noun, duplicates, notes = []) {
  let text = `Import complete. Added ${count} ${noun}${count === 1 ? "" : "s"}.`;
  for (const note of notes) text += ` ${note}`;
  if (duplicates.length > 0)
    text += ` Duplicate${duplicates.length > 1 ? "s" : ""} skipped: ${duplicates.join(", ")}`;
  return text;
}

// Import through `command`; `append` receives the new rows (after the duplicate check) and
// re-renders. `prepare`, when given, reads the new rows first: { rows, notes } (rows it drops are
// named in its notes). Cancelling the dialog is not an error.
export function runImport({ action, command, noun, rows, append, prepare }) {
  return once(action, async () => {
    setStatus("Importing...");
    let incoming;
    try {
      incoming = await command();
    } catch (error) {
      if (CANCELLED.has(String(error))) setStatus("Ready");
      else setStatus(String(error), true);
      return;
    }
    const { added, duplicates } = splitDuplicates(rows(), Array.isArray(incoming) ? incoming : []);
    const prepared = prepare ? prepare(added) : { rows: added, notes: [] };
    append(prepared.rows);
    showSuccess(importSuccessText(prepared.rows.length, noun, duplicates, prepared.notes));
  });
}

// The description map as the generators take it: members named by the decimal item id.
export function descriptionsObject(map) {
  const out = {};
  for (const [id, record] of [...map.entries()].sort((a, b) => a[0] - b[0])) out[String(id)] = record;
  return out;
}

// The AegisNames a list's rows get: their sprite names ("Costume_" before a costume row's).
const rowAegisNames = (rows) =>
  rows.map((row) =>
    row.costume_weapon || row.costume_garment ? `Costume_${row.sprite_name}` : row.sprite_name,
  );

// The ids strategy of an item page's Generate (core/generate-run.js): its item ids, then the
// AegisNames `aegisNames(rows)` gives its rows.
export const itemRowIds = (page, aegisNames = rowAegisNames) => itemIds(page, aegisNames);

// "Remove Item" and its kin; resolves true when the user chose Remove.
export async function askRemove({ title, name, cancelId, okId }) {
  const { result } = openModal({
    title,
    className: "modal-confirm",
    body: html`<p>Are you sure you want to remove "<strong>${name}</strong>" from the list?</p>`,
    buttons: [
      { label: "Cancel", value: false, id: cancelId },
      { label: "Remove", value: true, id: okId, className: "btn btn-danger" },
    ],
  });
  return (await result) === true;
}
