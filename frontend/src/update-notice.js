// The update notice: a card in the bottom right corner offering the release that the splash
// page found. The record comes under the session storage key below.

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

function el(doc, tag, css, text) {
  const node = doc.createElement(tag);
  if (css) node.style.cssText = css;
  if (text !== undefined) node.textContent = text;
  return node;
}

function buildCard(doc, record) {
  const card = el(
    doc,
    "div",
    "position:fixed;bottom:20px;right:20px;z-index:88888;background:#0d1f24;" +
      "border:1px solid rgba(0,188,212,0.45);border-radius:10px;padding:14px 18px;max-width:340px;" +
      "box-shadow:0 6px 32px rgba(0,0,0,0.6);font-family:'Segoe UI', sans-serif;font-size:13px;color:#e0e0e0;" +
      "display:flex;flex-direction:column;gap:10px;animation:tovik-slide-in 0.35s cubic-bezier(0.22,1,0.36,1) forwards;",
  );
  card.id = "update-notification-banner";

  const head = el(doc, "div", "display:flex;align-items:center;gap:8px;");
  head.appendChild(el(doc, "span", "font-size:18px;", "🔄"));
  const titles = el(doc, "div");
  titles.appendChild(el(doc, "div", "font-weight:600;color:#00bcd4;", "Update Available"));
  titles.appendChild(
    el(doc, "div", "font-size:11px;color:#888;margin-top:1px;", versionLine(record.version)),
  );
  head.appendChild(titles);
  const dismiss = el(
    doc,
    "button",
    "margin-left:auto;background:none;border:none;color:#555;font-size:16px;cursor:pointer;padding:0 4px;line-height:1;",
    "✕",
  );
  dismiss.id = "upd-dismiss";
  dismiss.title = "Dismiss";
  head.appendChild(dismiss);
  card.appendChild(head);

  const excerpt = notesExcerpt(record.notes);
  if (excerpt !== null) {
    card.appendChild(
      el(
        doc,
        "div",
        "font-size:11px;color:#888;border-top:1px solid #1e2e33;padding-top:8px;line-height:1.5;",
        excerpt,
      ),
    );
  }

  const buttons = el(doc, "div", "display:flex;gap:8px;");
  const later = el(
    doc,
    "button",
    "flex:1;background:#1a2a30;border:1px solid #2a3a40;color:#aaa;padding:6px 0;border-radius:6px;cursor:pointer;font-size:12px;",
    "Later",
  );
  later.id = "upd-later";
  const install = el(
    doc,
    "button",
    "flex:2;background:#00bcd4;border:none;color:#000;font-weight:700;padding:6px 0;border-radius:6px;cursor:pointer;font-size:12px;",
    "Install & Restart",
  );
  install.id = "upd-install";
  buttons.appendChild(later);
  buttons.appendChild(install);
  card.appendChild(buttons);
  return { card, dismiss, later, install };
}

// Shows the card for a pending record, once; env gives the document, storage, command call and alert.
export function showPendingUpdateNotice(env) {
  const { doc, storage, invoke, alert } = env;
  try {
    if (doc.getElementById("update-notification-banner")) return false;
    const record = readPendingUpdate(storage);
    if (!record) return false;
    const { card, dismiss, later, install } = buildCard(doc, record);
    if (!doc.getElementById("tovik-update-anim")) {
      const style = doc.createElement("style");
      style.id = "tovik-update-anim";
      style.textContent =
        "@keyframes tovik-slide-in{from{opacity:0;transform:translateY(12px)}to{opacity:1;transform:translateY(0)}}";
      doc.head.appendChild(style);
    }
    doc.body.appendChild(card);
    dismiss.addEventListener("click", () => card.remove());
    later.addEventListener("click", () => card.remove());
    install.addEventListener("click", async () => {
      install.textContent = "Downloading…";
      install.disabled = true;
      try {
        await invoke("install_update");
      } catch (error) {
        install.textContent = "Install & Restart";
        install.disabled = false;
        alert("Update failed: " + error);
      }
    });
    storage.removeItem(PENDING_UPDATE_KEY);
    return true;
  } catch (_) {
    return false;
  }
}
