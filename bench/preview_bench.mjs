// The preview translator over every script of the renewal equipment, usable and combo files.
//   node --import ./tests/frontend/support/register.mjs bench/preview_bench.mjs
import { performance } from "node:perf_hooks";
import { translateScriptPreview } from "../frontend/src/preview/index.js";
import { corpusPresent, renewalScripts } from "./preview_corpus.mjs";

if (!corpusPresent()) {
  console.log("shared corpus not found; nothing to time");
  process.exit(0);
}
const scripts = renewalScripts().map((entry) => entry.script);
// One warm-up pass, then the best of five.
for (const script of scripts) translateScriptPreview(script);
let best = Infinity;
let lines = 0;
for (let round = 0; round < 5; round++) {
  lines = 0;
  const start = performance.now();
  for (const script of scripts) lines += translateScriptPreview(script).length;
  best = Math.min(best, performance.now() - start);
}
console.log(`${scripts.length} scripts, ${lines} lines: ${(best / 1000).toFixed(3)} s (target under 0.5 s)`);
