// The GRF browsers: the content browser of the footer button and the sprite browser of the
// pages' Load from GRF buttons.
import "./grf.css";
export { openGrfContentsBrowser } from "./contents-browser.js";
export { openGrfSpriteBrowser, loadSpritesFromGrf, warmSpriteBrowserOnceShown } from "./sprite-browser.js";
