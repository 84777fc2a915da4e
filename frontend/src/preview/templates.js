// The user's phrases for the preview sentences, from bonus_templates.yml.
import { invokeCommand } from "../bridge.js";
import { loadYaml } from "../vendor-yaml.js";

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
    const text = await invokeCommand("load_bonus_templates", {});
    const document = loadYaml(String(text ?? ""));
    setBonusTemplates(document);
    return true;
  } catch (error) {
    console.warn("bonus_templates.yml load failed:", error);
    return false;
  }
}

// A whole word, or one with the unit "ms" written onto it ("Vms", "ARGms" in the shipped phrases).
const PLACEHOLDER =
  /(?<![\p{L}\p{N}_])(INNER|PCT|ARG2|ARG|EFF|DUR|V)(?=ms(?![\p{L}\p{N}_])|(?![\p{L}\p{N}_]))/gu;

// The filled phrase, or undefined when the file has none (or an empty or non-text one). Every
// placeholder is filled in one pass over the phrase as written, so a value put in (an item name,
// an inner line) is never read for placeholders again.
export function bonusPhrase(group, key, values = {}) {
  const phrases = bonusTemplates[group];
  if (!isMapping(phrases) || !Object.hasOwn(phrases, key)) return undefined;
  const phrase = phrases[key];
  if (typeof phrase !== "string" || phrase === "") return undefined;
  return phrase.replace(PLACEHOLDER, (word, _name, offset) => {
    const value = word === "ARG2" ? "" : (values[word] ?? "");
    // A value that brings its own "%" before a "%" of the phrase ("V%" with '10%') gives one.
    return value.endsWith("%") && phrase[offset + word.length] === "%" ? value.slice(0, -1) : value;
  });
}
