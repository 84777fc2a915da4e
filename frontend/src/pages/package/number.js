// Until the shared row rules land: the integer at the start of a text (blanks, an optional
// sign, decimal digits), or the fallback.
export function leadingInt(text, fallback = null) {
  const match = /^\s*([+-]?\d+)/.exec(String(text ?? ""));
  return match ? Number.parseInt(match[1], 10) : fallback;
}
