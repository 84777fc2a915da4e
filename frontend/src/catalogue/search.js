// The item pickers' result list: filter by text (and type), sort, cap. Pure.

export const PICKER_ROW_CAP = 200;

const collator = new Intl.Collator();

const comparators = {
  "id-asc": (a, b) => a.id - b.id,
  "id-desc": (a, b) => b.id - a.id,
  "name-asc": (a, b) => collator.compare(a.aegis_name, b.aegis_name),
  "name-desc": (a, b) => collator.compare(b.aegis_name, a.aegis_name),
};

// A query matches the AegisName or display name (ignoring case) or the id written in decimal.
export function matchesQuery(entry, query) {
  if (query === "") return true;
  return (
    String(entry.aegis_name).toLowerCase().includes(query) ||
    String(entry.display_name ?? "")
      .toLowerCase()
      .includes(query) ||
    String(entry.id).includes(query)
  );
}

// type: "" keeps every entry, anything else only entries of exactly that type.
export function searchEntries(entries, query, { sort = "id-asc", type = "", cap = PICKER_ROW_CAP } = {}) {
  const q = String(query ?? "")
    .toLowerCase()
    .trim();
  const kept = entries.filter((entry) => matchesQuery(entry, q) && (type === "" || entry.item_type === type));
  kept.sort(comparators[sort] ?? comparators["id-asc"]);
  return kept.slice(0, cap);
}
