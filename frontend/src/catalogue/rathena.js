// rAthena's public item databases: where they lie on the repository's raw-file host and how one
// file becomes a catalogue file. Pure, so the tests read it without a page.

export const RATHENA_DB_PATH = "/rathena/rathena/master/db";
export const RATHENA_FILES = ["item_db_equip.yml", "item_db_etc.yml", "item_db_usable.yml"];
// One load gives up after this long, whatever it was waiting for.
export const RATHENA_TIMEOUT_MS = 60000;

export function rathenaMode(preRenewal) {
  return preRenewal ? { folder: "pre-re", label: "Pre-Renewal" } : { folder: "re", label: "Renewal" };
}

// host is "name" or "name:port", as the service settings give it.
export function rathenaFileUrl(host, folder, file) {
  return `https://${host}${RATHENA_DB_PATH}/${folder}/${file}`;
}

// "item_db_equip.yml" -> "equip"
export function rathenaPartName(file) {
  return file.replace(/^item_db_/, "").replace(/\.yml$/, "");
}

function textOf(value) {
  return value === null || value === undefined ? "" : String(value);
}

function numberOf(value) {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value === "string" && value.trim() !== "") {
    const n = Number(value);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

// The entries of one parsed database document: the items of its "Body" that have an Id and an
// AegisName. An item without a name shows its AegisName; one without a type counts as "Etc".
export function entriesOfDocument(document) {
  const body = document && typeof document === "object" ? document.Body : undefined;
  if (!Array.isArray(body)) return [];
  const entries = [];
  for (const item of body) {
    if (!item || typeof item !== "object") continue;
    if (item.Id === null || item.Id === undefined) continue;
    const aegis = textOf(item.AegisName);
    if (aegis === "") continue;
    const name = textOf(item.Name);
    const type = textOf(item.Type);
    entries.push({
      id: numberOf(item.Id),
      aegis_name: aegis,
      display_name: name === "" ? aegis : name,
      item_type: type === "" ? "Etc" : type,
    });
  }
  return entries;
}

// The catalogue file of one fetched database, or null when it holds no item.
export function catalogueFileOf(document, label, file) {
  const entries = entriesOfDocument(document);
  if (entries.length === 0) return null;
  return { name: `rAthena ${label} (${rathenaPartName(file)})`, entries };
}
