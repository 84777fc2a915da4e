// The one reader of the TSV tables the front end imports as text (the back end's data files and
// its own): rows without the heading line, each the list of its cells. A carriage return at a
// line's end is dropped; blank lines are skipped.
export function tsvRows(text) {
  const rows = [];
  const lines = text.split("\n");
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i].endsWith("\r") ? lines[i].slice(0, -1) : lines[i];
    if (line.trim() !== "") rows.push(line.split("\t"));
  }
  return rows;
}
