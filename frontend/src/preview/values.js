// Value texts of the preview sentences. A whole number is written exactly in its canonical form
// ('5', '-3'); a lenient number is the integer a text begins with ('5abc' -> 5).

import { readableExpression } from "./readable.js";

const WHOLE = /^(?:0|-?[1-9][0-9]*)$/;

export const isWhole = (value) => WHOLE.test(String(value).trim());

// The number the trimmed text holds, a "%" after it allowed; undefined for anything else. An
// expression such as '4+(getrefine()/2)' is not cut down to the number it begins with.
export function lenient(value) {
  const match = /^([+-]?[0-9]+)%*$/.exec(String(value).trim());
  if (!match) return undefined;
  const n = Number(match[1]);
  return n === 0 ? 0 : n;
}

// An expression, readable, in parentheses so that a unit after it reads as applying to all of it.
export function grouped(t) {
  const r = readableExpression(t);
  return /[-+*/%\s]/.test(r) && !isWrapped(r) ? `(${r})` : r;
}

// Whether the whole text is one parenthesised group.
function isWrapped(t) {
  if (!t.startsWith("(") || !t.endsWith(")")) return false;
  let depth = 0;
  for (let i = 0; i < t.length; i++) {
    if (t[i] === "(") depth++;
    else if (t[i] === ")" && --depth === 0 && i < t.length - 1) return false;
  }
  return true;
}

// An expression, readable, in one pair of parentheses.
export const wrapOnce = (t) => {
  const r = readableExpression(t);
  return isWrapped(r) ? r : `(${r})`;
};

// A duration in ms: a whole number as written, anything else in parentheses so that the unit is
// not read as part of a name ('.@val' gives '(.@val)ms', not '.@valms').
export const millisecondsText = (value) => {
  const t = String(value).trim();
  return isWhole(t) ? t : wrapOnce(t);
};

// The lenient number, or the trimmed text itself.
export function lenientOr(value) {
  const n = lenient(value);
  return n === undefined ? grouped(String(value).trim()) : String(n);
}

// The lenient number followed by "%", or the expression with the "%" after it.
export function lenientPercent(value) {
  const t = String(value).trim();
  const n = lenient(t);
  return n === undefined ? `${grouped(t)}%` : `${n}%`;
}

function signedWhole(t) {
  return t.startsWith("-") ? `- ${t.slice(1)}` : `+ ${t}`;
}

export function signedValueText(value) {
  const t = String(value).trim();
  return isWhole(t) ? signedWhole(t) : wrapOnce(t);
}

export function signedPercentText(value) {
  const t = String(value).trim();
  return isWhole(t) ? `${signedWhole(t)}%` : `${wrapOnce(t)}%`;
}

// The opposite sign: for bonuses whose positive value lowers what the sentence names.
export function negatedValueText(value, percent = false) {
  const t = String(value).trim();
  const unit = percent ? "%" : "";
  if (!isWhole(t)) return `- ${wrapOnce(t)}${unit}`;
  if (t === "0") return `+ 0${unit}`;
  return (t.startsWith("-") ? `+ ${t.slice(1)}` : `- ${t}`) + unit;
}

export function plainValueText(value) {
  return String(value).trim();
}

export function percentValueText(value) {
  return `${String(value).trim()}%`;
}

// n / divisor with no decimal on a multiple, else one decimal rounded half upward.
function fractionText(n, divisor) {
  if (n % divisor === 0) return String(n / divisor);
  const tenths = Math.floor((n * 10) / divisor + 0.5);
  return (tenths / 10).toFixed(1);
}

// An expression is divided as written, so that its unit is never read as whole percent.
export function perMyriadText(value) {
  const n = lenient(value);
  return n === undefined ? `${scaledText(value, 100, readableExpression)}%` : `${fractionText(n, 100)}%`;
}

export function perMilleText(value) {
  const n = lenient(value);
  return n === undefined ? `${scaledText(value, 10, readableExpression)}%` : `${fractionText(n, 10)}%`;
}

// A chance in hundredths of a percent, exact: 1000 -> '+ 10%', 10 -> '+ 0.1%' (rounding to a whole
// percent said "+ 0%" for a real chance); an expression is divided as written.
export function roundedRateText(value) {
  const t = String(value).trim();
  if (!isWhole(t)) return `+ ${scaledText(t, 100, readableExpression)}%`;
  return `${t.startsWith("-") ? "- " : "+ "}${hundredthsText(t.replace("-", ""))}%`;
}

// A whole number of hundredths as an exact decimal: '40' -> '0.4', '1000' -> '10'.
export function hundredthsText(digitsText) {
  const digits = digitsText.padStart(3, "0");
  const fraction = digits.slice(-2).replace(/0+$/, "");
  const whole = digits.slice(0, -2).replace(/^0+(?=.)/, "");
  return `${whole}${fraction ? `.${fraction}` : ""}`;
}

// A decimal without trailing zeros: 50 / 10 -> '5', 55 / 10 -> '5.5'.
export function decimalText(n) {
  return String(Number(n.toFixed(6)));
}

// A sentence's "{}" places filled in order.
export function fill(line, ...values) {
  const parts = line.split("{}");
  let out = parts[0];
  for (let i = 1; i < parts.length; i++) out += String(values[i - 1] ?? "") + parts[i];
  return out;
}

// The pieces of a text cut at `separator` outside parentheses and double quotes, trimmed.
export function splitTopLevel(text, separator) {
  const pieces = [];
  let depth = 0;
  let quoted = false;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === "\\") i++;
      else if (c === '"') quoted = false;
    } else if (c === '"') quoted = true;
    else if (c === "(") depth++;
    else if (c === ")") depth--;
    else if (depth === 0 && text.startsWith(separator, i)) {
      pieces.push(text.slice(start, i).trim());
      start = i + separator.length;
      i = start - 1;
    }
  }
  pieces.push(text.slice(start).trim());
  return pieces;
}

// A whole number of hundredths or tenths of a percent, exact ('100', 100 -> '1'); an expression
// comes back readable and divided.
export function scaledText(value, divisor, readable) {
  const t = String(value).trim();
  if (!isWhole(t)) {
    const r = readable(t);
    return `(${/[-+*/%\s]/.test(r) && !isWrapped(r) ? `(${r})` : r} / ${divisor})`;
  }
  const n = Number(t);
  const digits = String(Math.abs(n)).padStart(String(divisor).length, "0");
  const cut = digits.length - (String(divisor).length - 1);
  const fraction = digits.slice(cut).replace(/0+$/, "");
  return `${n < 0 ? "-" : ""}${digits.slice(0, cut)}${fraction ? `.${fraction}` : ""}`;
}
