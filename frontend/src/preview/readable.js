// Script expressions as a reader takes them: the game's functions named, constants spelt out.
import { equipSlots, statName, skillNamePreview, readableTerms } from "./tables.js";

const slotName = (slot) => equipSlots.get(slot) ?? slot.replace(/^EQI_/, "").replaceAll("_", " ");
const slotPrefix = (slot) => (slot === "" ? "" : `${slotName(slot)} `);

export { slotName };

// Stats read as "Base Strength" in conditions (as their labels say) and as "Strength" in values.
export function readableExpression(text, statPrefix = "") {
  if (!/[a-z]\s*\(|Level|ENCHANTGRADE/i.test(text)) return text;
  let out = text;
  for (const [from, to] of readableTerms) out = out.replaceAll(from, to);
  return out
    .replace(/getrefine\s*\(\s*\)/gi, "Refine Rate")
    .replace(/getequiprefinerycnt\s*\(\s*([^)]*?)\s*\)/gi, (_, slot) => `${slotPrefix(slot)}Refine Rate`)
    .replace(/getenchantgrade\s*\(\s*([^)]*?)\s*\)/gi, (_, slot) => `${slotPrefix(slot)}Enchant Grade`)
    .replace(/\bENCHANTGRADE_([A-Z]+)\b/g, "$1")
    .replace(
      /getskilllv\s*\(\s*("?)([A-Za-z0-9_]+)\1\s*\)/gi,
      (_, _quote, skill) => `${skillNamePreview(skill)} Level`,
    )
    .replace(/readparam\s*\(\s*([^)]*?)\s*\)/gi, (_, stat) => `${statPrefix}${statName(stat)}`)
    .replaceAll("BaseLevel", "Base Level")
    .replaceAll("JobLevel", "Job Level");
}
