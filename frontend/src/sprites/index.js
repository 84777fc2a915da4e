// The SPR and ACT readers and the sprite renderer, for the pages and the GRF sprite browser.
export { parseSpr } from "./spr.js";
export { parseAct } from "./act.js";
export { ReadBudget, MAX_IMPORT_MIB } from "./bytes.js";
export {
  drawSprFrame,
  composeActFrame,
  animateSpriteThumbnail,
  stopSpriteAnimation,
  stopAllSpriteAnimations,
  paletteToArgb,
} from "./render.js";
