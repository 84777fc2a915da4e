// Per-archive browser state in local storage: the renames and the excluded paths stored at the
// last successful save, keyed by the archive path as the picker gave it.

export const GRF_STATE_KEY = "wendral-grf-contents-state";
// Far below any storage quota: archives saved longest ago give way first, then the tail of the
// excluded list (written, never read back) of the archive being saved.
export const MAX_STATE_CHARS = 512 * 1024;

function isPairList(value) {
  return (
    Array.isArray(value) &&
    value.every(
      (p) => Array.isArray(p) && p.length === 2 && typeof p[0] === "string" && typeof p[1] === "string",
    )
  );
}

function readAll(storage) {
  try {
    const parsed = JSON.parse(storage.getItem(GRF_STATE_KEY) ?? "{}");
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

export function loadGrfContentsState(storage, grfPath) {
  const entry = readAll(storage)[grfPath];
  if (!entry || typeof entry !== "object") return new Map();
  if (entry.excluded !== undefined && !Array.isArray(entry.excluded)) return new Map();
  if (entry.renames === undefined) return new Map();
  if (!isPairList(entry.renames)) return new Map();
  return new Map(entry.renames);
}

// Never throws: a full or broken storage leaves the stored value as it was.
export function saveGrfContentsState(storage, grfPath, renames, excluded) {
  try {
    const all = readAll(storage);
    delete all[grfPath];
    const entry = { renames: [...renames], excluded: [...excluded] };
    const text = () => JSON.stringify({ ...all, [grfPath]: entry });
    let out = text();
    for (const key of Object.keys(all)) {
      if (out.length <= MAX_STATE_CHARS) break;
      delete all[key];
      out = text();
    }
    if (out.length > MAX_STATE_CHARS) {
      // Cut the excluded list by halves until the text fits.
      let keep = entry.excluded.length;
      const full = entry.excluded;
      while (keep > 0 && out.length > MAX_STATE_CHARS) {
        keep = Math.floor(keep / 2);
        entry.excluded = full.slice(0, keep);
        out = text();
      }
    }
    if (out.length > MAX_STATE_CHARS) return false;
    storage.setItem(GRF_STATE_KEY, out);
    return true;
  } catch {
    return false;
  }
}
