// The item scripts of rAthena's renewal databases in the shared corpus, for the preview's bench
// and its corpus tests.
import fs from "node:fs";
import path from "node:path";
import { load } from "js-yaml";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
// ../shared beside the checkout, or the folder TOVIK_SHARED_DIR names.
const shared = process.env.TOVIK_SHARED_DIR || path.resolve(root, "..", "shared");
export const renewalDir = path.join(shared, "corpus", "rathena", "re");
export const RENEWAL_FILES = ["item_db_equip.yml", "item_db_usable.yml", "item_combos.yml"];
const FIELDS = ["Script", "OnEquip_Script", "OnUnequip_Script"];

export const corpusPresent = () => fs.existsSync(renewalDir);

// [{ file, id (item id or combo index), field, script }] in file order.
export function renewalScripts(files = RENEWAL_FILES) {
  const out = [];
  for (const file of files) {
    const document = load(fs.readFileSync(path.join(renewalDir, file), "utf8"));
    (document?.Body ?? []).forEach((entry, index) => {
      for (const field of FIELDS) {
        if (typeof entry[field] === "string")
          out.push({ file, id: entry.Id ?? index, field, script: entry[field] });
      }
    });
  }
  return out;
}
