// Ids and sprite constants a list would write that something else already holds: the item
// databases loaded in the catalogue, another page's current list, the client's sprite table.
// Pure: the holders come in as data; the pages ask before Generate.

const SHOWN_NAMES = 3;

// "13000-13003, 13005" for ids in ascending order.
export function idSpans(ids) {
  const parts = [];
  for (let i = 0; i < ids.length; i++) {
    let j = i;
    while (j + 1 < ids.length && ids[j + 1] === ids[j] + 1) j++;
    parts.push(i === j ? `${ids[i]}` : `${ids[i]}-${ids[j]}`);
    i = j;
  }
  return parts.join(", ");
}

export const idsFrom = (start, count) => Array.from({ length: count }, (_, i) => start + i);

// A holder: { owner: "rAthena Renewal (equip)'s", names: Map id -> name }. Gives one clash per
// holder that holds any of `ids`: { owner, ids, names }, ids ascending.
export function findIdClashes(ids, holders) {
  const sorted = [...new Set(ids)].sort((a, b) => a - b);
  const clashes = [];
  for (const { owner, names } of holders) {
    const held = sorted.filter((id) => names.has(id));
    if (held.length > 0) clashes.push({ owner, ids: held, names: held.map((id) => names.get(id)) });
  }
  return clashes;
}

function nameList(names) {
  const distinct = [...new Set(names)];
  const shown = distinct.slice(0, SHOWN_NAMES).join(", ");
  return distinct.length > SHOWN_NAMES ? `${shown} and ${distinct.length - SHOWN_NAMES} more` : shown;
}

// "Item ids 13000-13003 are already rAthena Renewal (equip)'s Jujube_Dagger, ... ."
export function clashSentence(subject, { owner, ids, names }) {
  const which = ids.length === 1 ? `${subject} id ${ids[0]} is` : `${subject} ids ${idSpans(ids)} are`;
  return `${which} already ${owner} ${nameList(names)}.`;
}

// The whole question, or null when nothing clashes. `groups`: [{ subject, clashes }].
export function clashQuestion(groups) {
  const sentences = groups.flatMap(({ subject, clashes }) => clashes.map((c) => clashSentence(subject, c)));
  return sentences.length > 0 ? `${sentences.join(" ")} Generate anyway?` : null;
}

// The catalogue's files as holders, a file loaded twice counted once; an id keeps the first
// file's name.
export function catalogueHolders(files) {
  const byName = new Map();
  for (const file of files ?? []) {
    const names = byName.get(file.name) ?? new Map();
    for (const entry of file.entries ?? []) {
      const id = Number(entry.id);
      if (!names.has(id)) names.set(id, entry.aegis_name);
    }
    byName.set(file.name, names);
  }
  return [...byName].map(([name, names]) => ({ owner: `${name}'s`, names }));
}

// A list of rows numbered from `start` as a holder named after its page.
export function listHolder(pageLabel, start, rows, nameOf = (row) => row.sprite_name) {
  const names = new Map(rows.map((row, i) => [start + i, nameOf(row) || "(no name)"]));
  return { owner: `the ${pageLabel} list's`, names };
}

// The constant the NPC identity table gets for a sprite name: "JT_" and the name upper-cased,
// blanks as "_" (as the generator builds it).
export const spriteConstant = (spriteName) => "JT_" + String(spriteName).toUpperCase().replace(/ /g, "_");

// The client's sprite table by constant: constant -> its lowest id.
function clientConstants(table) {
  const ids = new Map();
  for (const [id, name] of table) {
    const constant = spriteConstant(name);
    if (!ids.has(constant) || id < ids.get(constant)) ids.set(constant, id);
  }
  return ids;
}

// Every row whose constant the client's table gives another id: [{ row, name, constant, id,
// clientId }]. A stock constant is never given another id: each such row needs a name of its own.
export function constantClashRows(spriteNames, start, table) {
  const clientIds = clientConstants(table);
  const clashes = [];
  spriteNames.forEach((name, row) => {
    const constant = spriteConstant(name);
    const clientId = clientIds.get(constant);
    if (clientId !== undefined && clientId !== start + row)
      clashes.push({ row, name, constant, id: start + row, clientId });
  });
  return clashes;
}

// A sprite name like `name` whose constant is in none of `taken` (a Set of constants): the name
// with "_2", "_3", ... after it.
export function freeSpriteName(name, taken) {
  const base = String(name ?? "").trim() || "SPRITE";
  for (let n = 2; ; n++) {
    const candidate = `${base}_${n}`;
    if (!taken.has(spriteConstant(candidate))) return candidate;
  }
}

// The constants a list may not take: the client's and those of the list's own rows.
export function takenConstants(spriteNames, table) {
  return new Set([...clientConstants(table).keys(), ...spriteNames.map(spriteConstant)]);
}

// What a typed name for a clashing row gets: null when it serves, else why not.
export function newSpriteNameFault(name, taken) {
  const text = String(name ?? "").trim();
  if (!/^[A-Za-z0-9_ ]+$/.test(text)) return `"${text}" is not a sprite name: letters, digits and "_" only.`;
  const constant = spriteConstant(text);
  if (taken.has(constant)) return `${constant} is taken too; choose another name.`;
  return null;
}

// "JT_HIGH_ORC is already the client's sprite 1213; this list would write it as 3900."
export const constantClashText = ({ constant, id, clientId }) =>
  `${constant} is already the client's sprite ${clientId}; this list would write it as ${id}.`;

// AegisNames as rAthena compares them: without letter case.
const aegisKey = (name) => String(name ?? "").toLowerCase();

// The catalogue's files as holders of AegisNames: { owner, names: Map key -> AegisName }.
export function catalogueAegisHolders(files) {
  const byName = new Map();
  for (const file of files ?? []) {
    const names = byName.get(file.name) ?? new Map();
    for (const entry of file.entries ?? [])
      if (entry.aegis_name && !names.has(aegisKey(entry.aegis_name)))
        names.set(aegisKey(entry.aegis_name), entry.aegis_name);
    byName.set(file.name, names);
  }
  return [...byName].map(([name, names]) => ({ owner: `${name}'s`, names }));
}

// AegisNames of a list's rows as a holder.
export function aegisListHolder(owner, names) {
  return { owner, names: new Map(names.filter(Boolean).map((name) => [aegisKey(name), name])) };
}

// One clash per holder that holds any of `names`: { owner, names } in the list's order.
export function findAegisClashes(names, holders) {
  const distinct = [...new Map(names.filter(Boolean).map((name) => [aegisKey(name), name])).values()];
  return holders
    .map(({ owner, names: held }) => ({ owner, names: distinct.filter((name) => held.has(aegisKey(name))) }))
    .filter((clash) => clash.names.length > 0);
}

// "AegisNames Jujube_Dagger, Knife are already item_db_equip.yml's items. ... Generate anyway?"
export function aegisQuestion(clashes) {
  if (clashes.length === 0) return null;
  const sentences = clashes.map(({ owner, names }) =>
    names.length === 1
      ? `AegisName ${names[0]} is already ${owner} item.`
      : `AegisNames ${nameList(names)} are already ${owner} items.`,
  );
  return `${sentences.join(" ")} rAthena skips an item whose AegisName it already has. Generate anyway?`;
}
