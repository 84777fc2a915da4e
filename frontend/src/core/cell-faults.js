// What Generate will refuse in a list cell, said as the cell is typed (and, as notes, what it
// writes though the client will not show it): a number cell rAthena reads
// as a whole number of 0 or more (blank leaves the line out), a sprite name that must continue a
// Lua constant. Pure: text in, the cell's message or null out.

export const notWholeNumberText = (text) =>
  `"${text}" is not a whole number of 0 or more: Generate refuses it.`;
export const notConstantText = (constant) => `"${constant}" is not a Lua name: Generate refuses it.`;

export function wholeNumberFault(text) {
  const value = String(text ?? "");
  return value.trim() === "" || /^\s*\+?\d+\s*$/.test(value) ? null : notWholeNumberText(value);
}

// `prefix` and the name without its leading "_" make the constant.
export const constantFault = (prefix) => (text) => {
  const name = String(text ?? "").replace(/^_+/, "");
  return /^[A-Za-z0-9_]*$/.test(name) ? null : notConstantText(prefix + name);
};

// The position of the first row with a faulty cell, or -1.
export function firstFaultyRow(columns, rows) {
  const checked = columns.filter((column) => column.fault);
  return rows.findIndex((row) => checked.some((column) => column.fault(row[column.field]) !== null));
}

// The 27 characters Windows-1252 holds in place of the C1 controls.
const CP1252_EXTRA = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";

export const notLatinText = (text) =>
  `"${text}" holds letters outside the Latin script: the client's itemInfo shows names only in ` +
  "Windows-1252 (see the README), so this one will not read in the game.";

// A display name the client's item info cannot show: a note at the cell, not a refusal.
export function latinNameNote(text) {
  for (const c of String(text ?? "")) {
    const code = c.codePointAt(0);
    if (code < 0x80 || (code >= 0xa0 && code <= 0xff) || CP1252_EXTRA.includes(c)) continue;
    return notLatinText(text);
  }
  return null;
}
