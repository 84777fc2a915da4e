// Locale-aware order of archive paths, fast enough for a few hundred thousand of them.
// For printable ASCII and the modern Hangul jamo (a Hangul syllable is canonically the same as
// its jamo, so the collator must order it as them) the collator orders by one primary weight
// per character, then by letter case. A path made of them gets a key that plain string
// comparison orders as the collator would; a path with other characters gets the weights of
// its leading part, and when that part does not decide, the collator itself compares. The
// weights are read from the collator at start, not assumed.

const JAMO = [
  [0x1100, 0x1112],
  [0x1161, 0x1175],
  [0x11a8, 0x11c2],
];
// Fewer than 200 weights: keys stay one-byte strings, which compare fastest.
const BASE = 0x21;

function weightTables(collator) {
  const chars = [];
  for (let c = 0x20; c <= 0x7e; c++) chars.push(String.fromCharCode(c));
  for (const [first, last] of JAMO) for (let c = first; c <= last; c++) chars.push(String.fromCharCode(c));
  const sorted = chars.slice().sort(collator.compare);
  const base = new Intl.Collator(collator.resolvedOptions().locale, { sensitivity: "base" });
  const primary = new Map();
  const tertiary = new Map();
  let rank = 0;
  let tie = 0;
  for (let i = 0; i < sorted.length; i++) {
    if (i > 0 && base.compare(sorted[i - 1], sorted[i]) !== 0) {
      rank++;
      tie = 0;
    } else if (i > 0) tie++;
    const code = sorted[i].charCodeAt(0);
    primary.set(code, BASE + rank);
    tertiary.set(code, BASE + tie);
  }
  // Flat tables for the common ASCII case.
  const asciiPrimary = new Uint16Array(0x7f);
  const asciiTertiary = new Uint16Array(0x7f);
  for (let c = 0x20; c <= 0x7e; c++) {
    asciiPrimary[c] = primary.get(c);
    asciiTertiary[c] = tertiary.get(c);
  }
  return { primary, tertiary, asciiPrimary, asciiTertiary };
}

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

export function makePathCollation(collator = new Intl.Collator()) {
  const { primary, tertiary, asciiPrimary, asciiTertiary } = weightTables(collator);
  // Plain arrays: String.fromCharCode over them is much faster than over a typed array.
  const p = [];
  const t = [];

  // { p, t, exact }: the primary and case weights; t is null when `exact` is false.
  const keyOf = (text) => {
    p.length = 0;
    t.length = 0;
    if (PRINTABLE_ASCII.test(text)) {
      for (let i = 0; i < text.length; i++) {
        const c = text.charCodeAt(i);
        p.push(asciiPrimary[c]);
        t.push(asciiTertiary[c]);
      }
      return { p: String.fromCharCode.apply(null, p), t: String.fromCharCode.apply(null, t), exact: true };
    }
    const decomposed = text.normalize("NFD");
    let exact = true;
    for (let i = 0; i < decomposed.length; i++) {
      const c = decomposed.charCodeAt(i);
      const w = primary.get(c);
      if (w === undefined) {
        exact = false;
        break;
      }
      p.push(w);
      t.push(tertiary.get(c));
    }
    return { p: String.fromCharCode.apply(null, p), t: exact ? String.fromCharCode.apply(null, t) : null, exact };
  };

  // Keys that differ where both have weights decide; a key that is a prefix of the other decides
  // only when it is the whole text.
  const compare = (a, b, textA, textB) => {
    const pa = a.p;
    const pb = b.p;
    if (pa < pb) {
      if (a.exact || pa.length >= pb.length || !pb.startsWith(pa)) return -1;
    } else if (pa > pb) {
      if (b.exact || pb.length >= pa.length || !pa.startsWith(pb)) return 1;
    } else if (a.exact && b.exact) return a.t < b.t ? -1 : a.t > b.t ? 1 : 0;
    return collator.compare(textA, textB);
  };
  return { keyOf, compare };
}
