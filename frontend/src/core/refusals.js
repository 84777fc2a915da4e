// A generator's refusal read line by line: the back end names one fault a line, a fault of a list
// row as "<kind> row N: ..." (N from 1), a free id start as "The first free <what> start is N."
// and ends with "Nothing was written.". Pure: text in, records out.

const NOTHING_WRITTEN = "Nothing was written.";
const ROW_FAULT = /^(\S+) row (\d+): (.+)$/;
const FREE_START = /^The first free (item id|view id|robe id|monster id|NPC id) start is (\d+)\.$/;

// { rows: [{ row (0-based), faults: [text] }] in row order, others: [line], starts: [{ what,
// value }], lines: the fault count }.
export function readRefusal(text) {
  const byRow = new Map();
  const others = [];
  const starts = [];
  let lines = 0;
  for (const raw of String(text ?? "").split("\n")) {
    const line = raw.trim();
    if (line === "" || line === NOTHING_WRITTEN) continue;
    const free = FREE_START.exec(line);
    if (free) {
      starts.push({ what: free[1], value: Number(free[2]) });
      continue;
    }
    lines++;
    const fault = ROW_FAULT.exec(line);
    const row = fault ? Number(fault[2]) - 1 : -1;
    if (row < 0) {
      others.push(line);
      continue;
    }
    if (!byRow.has(row)) byRow.set(row, []);
    byRow.get(row).push(fault[3]);
  }
  const rows = [...byRow].sort((a, b) => a[0] - b[0]).map(([row, faults]) => ({ row, faults }));
  return { rows, others, starts, lines };
}

// A refusal the status line can hold as it is: one line, no start to offer.
export const fitsStatusLine = (refusal) => refusal.lines <= 1 && refusal.starts.length === 0;

// The status line's one line for a refusal the dialog lists.
export function refusalSummary({ rows, others }) {
  if (rows.length > 0) {
    const noun = rows.length === 1 ? "row" : "rows";
    const more =
      others.length > 0 ? ` and ${others.length} other ${others.length === 1 ? "fault" : "faults"}` : "";
    return `Generate refused ${rows.length} ${noun}${more}; nothing was written`;
  }
  if (others.length === 0) return "Generate refused the list; nothing was written";
  return `Generate refused the list (${others.length} ${others.length === 1 ? "fault" : "faults"}); nothing was written`;
}

// "Row 3 · Blue_Hat · item 40070": `info` { name, id, idNoun } of the list's row, when it has it.
export function rowHeading(row, info) {
  const parts = [`Row ${row + 1}`];
  if (info?.name) parts.push(info.name);
  if (info?.id !== undefined) parts.push(`${info.idNoun ?? "id"} ${info.id}`);
  return parts.join(" · ");
}

// The row member a fault line refuses, as the generators name it; null when the line names none
// (an id the list's start gives, a clash of files).
const REFUSED_FIELDS = [
  [/^the weight /, "weight"],
  [/^the defence /, "defense"],
  [/^the attack /, "attack"],
  [/^the buy price /, "buy"],
  [/^the armour level /, "armor_level"],
  [/^the weapon type /, "weapon_type"],
  [/^the SubType /, "weapon_subtype"],
  [/^the flag |^"[^"]*" is a trade restriction, not an item flag/, "flags"],
  [/^the trade restriction /, "trade"],
  [/^the Resistance /, "resistance"],
  [/^the MagicResistance /, "magic_resistance"],
  [/^a DamageTaken of /, "damage_taken"],
  [/^the AI /, "ai"],
  [
    /^the sprite name |^the AegisName is empty|^"[^"]*" is not a Lua identifier|: the AegisName /,
    "sprite_name",
  ],
];

export function refusedField(fault) {
  const text = String(fault ?? "");
  return REFUSED_FIELDS.find(([pattern]) => pattern.test(text))?.[1] ?? null;
}

// The value a fault line quotes first (the refused flag's name), or null.
export function refusedName(fault) {
  return /"([^"]*)"/.exec(String(fault ?? ""))?.[1] ?? null;
}
