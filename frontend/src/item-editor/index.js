// The description editors, the item-info preview and the item combos of the four item pages.
import "./combo-loader.js";
import "./editor.css";

export { openDescriptionEditor, REMOVED_ROW_NOTICE } from "./editor.js";
export { EDITOR_CONFIG } from "./kinds.js";
export { insertColourCode, textUndo, colourSwatches } from "./colour-picker.js";
export { buildItemInfoPreview, itemInfoPreviewHtml, bonusLinesHtml } from "./preview.js";
export { renderColourCodes, stripColourCodes } from "./colour.js";
export {
  matchItemCombo,
  normaliseComboName,
  completeComboLines,
  comboPreviewLines,
  comboCount,
} from "./combos.js";
export { loadItemCombos } from "./combo-loader.js";
