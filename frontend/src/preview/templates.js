// The user's phrases for the preview sentences, from bonus_templates.yml.
import { importer } from "../bridge.js";
import { loadYaml } from "../vendor-yaml.js";
import { readableExpression } from "./readable.js";

let bonusTemplates = {};

const isMapping = (value) => value !== null && typeof value === "object" && !Array.isArray(value);

// Replaces the whole store; a document that is not a mapping holds no phrases.
export function setBonusTemplates(document) {
  bonusTemplates = isMapping(document) ? document : {};
}

// Loads the file again. Resolves true when the new phrases are in force; on failure the old ones
// stay, a console line says why, and it resolves false (it never rejects).
export async function loadBonusTemplates() {
  try {
    const text = await importer.loadBonusTemplates();
    const document = loadYaml(String(text ?? ""));
    setBonusTemplates(document);
    return true;
  } catch (error) {
    console.warn("bonus_templates.yml load failed:", error);
    return false;
  }
}

// A whole word, or one with the unit "ms" written onto it ("Vms", "ARGms" in the shipped phrases) or
// a colour code right before it ("^009900ARG^000000"); a "+" or "-" right before a value is read
// with it.
const PLACEHOLDER =
  /([+-] ?)?(?:(?<![\p{L}\p{N}_])|(?<=\^[0-9A-Fa-f]{6}))(INNER|PCT|ARG2|ARG|EFF|DUR|V)(?=ms(?![\p{L}\p{N}_])|(?![\p{L}\p{N}_]))/gu;
const NEGATIVE_NUMBER = /^-[0-9]+(?:\.[0-9]+)?%?$/;
const NUMBER = /^-?[0-9]+(?:\.[0-9]+)?%?$/;

// A value after a sign of the phrase: a negative number turns the sign ("+ V" with '-5' is '- 5',
// "- V" with '-5' is '+ 5'), an expression is put in parentheses so that the sign takes all of it.
function signedValue(sign, value) {
  if (NEGATIVE_NUMBER.test(value)) return `${sign[0] === "+" ? "-" : "+"}${sign.slice(1)}${value.slice(1)}`;
  if (value === "" || NUMBER.test(value) || /^\(.*\)%?$/.test(value)) return sign + value;
  const unit = value.endsWith("%") ? "%" : "";
  return `${sign}(${unit ? value.slice(0, -1) : value})${unit}`;
}

// The filled phrase, or undefined when the file has none (or an empty or non-text one). Every
// placeholder is filled in one pass over the phrase as written, so a value put in (an item name,
// an inner line) is never read for placeholders again. A value that is a script expression reads
// as the built-in sentences say it ("Refine Rate", not "getrefine()").
export function bonusPhrase(group, key, values = {}) {
  const phrases = bonusTemplates[group];
  if (!isMapping(phrases) || !Object.hasOwn(phrases, key)) return undefined;
  const phrase = phrases[key];
  if (typeof phrase !== "string" || phrase === "") return undefined;
  return phrase.replace(PLACEHOLDER, (match, sign, word, offset) => {
    let value = word === "ARG2" ? "" : String(values[word] ?? "");
    if (word === "V" || word === "PCT") value = readableExpression(value);
    // A value that brings its own "%" before a "%" of the phrase ("V%" with '10%') gives one.
    if (value.endsWith("%") && phrase[offset + match.length] === "%") value = value.slice(0, -1);
    // A duration in ms reads as written ("+ -500ms"), as the built-in sentences write it.
    if (!sign || phrase.startsWith("ms", offset + match.length)) return (sign ?? "") + value;
    return signedValue(sign, value);
  });
}
