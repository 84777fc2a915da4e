// The back end's questions before a run writes, read for the dialog that asks them, and the rule
// that asks the rewrite question once per list. Pure: answers in, texts out.

const thousands = (n) => Number(n).toLocaleString("en-US");

// "Row 3 · Blue_Hat: item 40070 becomes 40071 in itemInfo.lua and item_db_equip.yml".
export function moveLine({ row, item, what, from, to, files = [] }) {
  const last = files.length > 1 ? ` and ${files.at(-1)}` : "";
  const where = files.length > 1 ? files.slice(0, -1).join(", ") + last : (files[0] ?? "");
  return `Row ${row} · ${item}: ${what} ${from} becomes ${to}${where ? ` in ${where}` : ""}`;
}

const quoted = (lines = []) =>
  lines.length === 0 ? "nothing" : lines.map((line) => `"${line}"`).join(" / ");

// "Row 1 · Tvk_Hat in item_db_equip.yml: "ArmorLevel: 7" stands where this list writes "ArmorLevel: 1"".
export const editLine = ({ row, item, file, standing, written }) =>
  `Row ${row} · ${item} in ${file}: ${quoted(standing)} stands where this list writes ${quoted(written)}`;

// "itemInfo.lua: 2,692 rows".
export const fileLine = ({ file, rows }) => `${file}: ${thousands(rows)} ${rows === 1 ? "row" : "rows"}`;

// The question as the dialog shows it: one line on what happens, a line per move or file (in
// the list's order) and what the answers do. An answer without its parts shows its text.
export function questionParts(answer) {
  const lines = (answer.moves ?? [])
    .map(moveLine)
    .concat((answer.edits ?? []).map(editLine), (answer.files ?? []).map(fileLine));
  if (!answer.summary) return { summary: "", lines: [], prompt: String(answer.question ?? "") };
  return { summary: `${answer.summary}.`, lines, prompt: answer.prompt ?? "" };
}

// The rows of other lists that each file held when the user chose Add to them.
export const countsOf = (answer) =>
  Object.fromEntries((answer.files ?? []).map(({ file, rows }) => [file, rows]));

// True when the folder holds no more rows of other lists, file by file, than it did when the user
// chose Add to them for this list: only rows that came into the folder since ask again.
export function answeredBefore(answer, added) {
  if (!added || !answer.files) return false;
  return answer.files.every(({ file, rows }) => rows <= (added[file] ?? 0));
}
