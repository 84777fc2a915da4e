// The page script's translator of item scripts into description lines.
export { translateScriptPreview } from "../preview/index.js";
