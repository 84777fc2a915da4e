// The update notice: a card in the bottom right corner offering the release that the splash
// page found. The record comes under the session storage key below.
import { html, nothing, render } from "lit-html";
import { guarded } from "./core/pending.js";

export const PENDING_UPDATE_KEY = "tovik_pending_update";
const NOTES_SHOWN = 120;

export function versionLine(version) {
  return "Version " + (version === null || version === undefined ? "new" : version) + " is ready to install";
}

// The first 120 characters of the notes, with "…" when there are more; null for none.
export function notesExcerpt(notes) {
  if (typeof notes !== "string" || notes.length === 0) return null;
  return notes.length > NOTES_SHOWN ? notes.slice(0, NOTES_SHOWN) + "…" : notes;
}

// The record under the key when it offers a release, else null (the key then stays).
export function readPendingUpdate(storage) {
  const text = storage.getItem(PENDING_UPDATE_KEY);
  if (!text) return null;
  let record;
  try {
    record = JSON.parse(text);
  } catch (_) {
    return null;
  }
  return record && record.available === true ? record : null;
}

function cardTemplate(record, installing, { dismiss, install }) {
  const excerpt = notesExcerpt(record.notes);
  return html`<div class="upd-head"><span class="upd-icon">🔄</span>
      <div><div class="upd-title">Update Available</div><div class="upd-version">${versionLine(record.version)}</div></div>
      <button id="upd-dismiss" class="upd-dismiss" title="Dismiss" @click=${dismiss}>✕</button></div>
    ${excerpt === null ? nothing : html`<div class="upd-notes">${excerpt}</div>`}
    <div class="upd-buttons"><button id="upd-later" class="upd-later" @click=${dismiss}>Later</button>
      <button id="upd-install" class="upd-install" ?disabled=${installing} @click=${install}>${
        installing ? "Downloading…" : "Install & Restart"
      }</button></div>`;
}

// Shows the card for a pending record, once; env gives the document, storage, the install command and alert.
export function showPendingUpdateNotice(env) {
  const { doc, storage, installUpdate, alert } = env;
  try {
    if (doc.getElementById("update-notification-banner")) return false;
    const record = readPendingUpdate(storage);
    if (!record) return false;
    if (!doc.getElementById("tovik-update-anim")) {
      const style = doc.createElement("style");
      style.id = "tovik-update-anim";
      style.textContent =
        "@keyframes tovik-slide-in{from{opacity:0;transform:translateY(12px)}to{opacity:1;transform:translateY(0)}}";
      doc.head.appendChild(style);
    }
    const card = doc.createElement("div");
    card.id = "update-notification-banner";
    const actions = {
      dismiss: () => card.remove(),
      install: guarded("update:install", async () => {
        show(true);
        try {
          await installUpdate();
        } catch (error) {
          show(false);
          alert("Update failed: " + error);
        }
      }),
    };
    const show = (installing) => render(cardTemplate(record, installing, actions), card);
    show(false);
    doc.body.appendChild(card);
    storage.removeItem(PENDING_UPDATE_KEY);
    return true;
  } catch (_) {
    return false;
  }
}
