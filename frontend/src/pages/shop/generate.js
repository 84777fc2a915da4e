// The shop page's Generate: every shop through generate_shop_npc, with the list's identity, so
// that lines the file holds that this list did not write are asked about before they go.
import { generateFunction } from "../../core/unsaved.js";
import { generateKeepingRows } from "../../core/rewrite-question.js";
import { once } from "../../core/pending.js";
import { AppState } from "../../core/state.js";
import { setStatus } from "../../core/status.js";
import { missingIdMessage, shopArgs } from "./model.js";
import { shopItemId } from "./names.js";
import PAGE from "../../page-table/shop.js";

export async function generateShopFile() {
  const shops = AppState.shops;
  if (shops.length === 0) {
    setStatus("Add at least one shop.", true);
    return;
  }
  const built = shopArgs(shops, shopItemId);
  if (built.missing) {
    setStatus(missingIdMessage(built.missing), true);
    return;
  }
  await once("shop:generate", async () => {
    setStatus("Generating...");
    try {
      const answer = await generateKeepingRows(
        generateFunction(PAGE),
        built.args.params,
        PAGE.fields.written,
      );
      setStatus(answer === null ? "Ready" : "Shop NPC file generated successfully!");
    } catch (error) {
      setStatus("Error: " + error, true);
    }
  });
}
