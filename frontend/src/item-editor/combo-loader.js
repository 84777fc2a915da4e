// Loading the user's item_combos.yml into AppState.itemCombos; Settings starts it.
import { AppState } from "../core/state.js";
import { setStatus } from "../core/status.js";
import { importer } from "../bridge.js";
import { once } from "../core/pending.js";
import { comboCount } from "./combos.js";

export const loadItemCombos = () => once("combos:load", loadCombos);

async function loadCombos() {
  setStatus("Loading item_combos.yml...");
  let combos;
  try {
    combos = await importer.loadItemCombos();
  } catch (error) {
    setStatus("Error loading combos: " + error, true);
    return;
  }
  if (!Array.isArray(combos) || combos.length === 0) {
    setStatus("Cancelled or no combos found.");
    return;
  }
  AppState.itemCombos = combos;
  setStatus("Loaded " + comboCount(combos) + " combo variants from item_combos.yml.");
}
