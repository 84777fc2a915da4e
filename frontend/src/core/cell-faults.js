// What Generate will refuse in a list cell, said as the cell is typed: a number cell rAthena reads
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
