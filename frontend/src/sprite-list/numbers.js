// Number reading of the monster and NPC pages: the text's leading whole number in base ten.

// Leading white space, an optional sign, then decimal digits up to the first other
// character: "12.7" gives 12, "1e3" gives 1, "x3" gives null (no number).
export function readLeadingNumber(text) {
  const match = /^\s*([+-]?)(\d+)/.exec(String(text ?? ""));
  if (!match) return null;
  const value = Number(match[2]);
  return match[1] === "-" ? -value : value;
}

// A start field: its number, or the page's default when it gives none or 0.
export function readIdStart(text, fallback) {
  const value = readLeadingNumber(text);
  return value === null || value === 0 ? fallback : value;
}

export const UINT32_MAX = 4294967295;
export const INT32_MIN = -2147483648;
export const INT32_MAX = 2147483647;
