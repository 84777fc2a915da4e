// Node module hook: `import text from "x.tsv"` gives the file's text, as the bundler does, and
// tovik-generated/* names the build's files for the front end (TOVIK_GENERATED_DIR, or
// build/generated_frontend), as the bundler's alias does.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const GENERATED = "tovik-generated/";
const generatedDir = path.resolve(
  process.env.TOVIK_GENERATED_DIR ?? path.join(import.meta.dirname, "../../../build/generated_frontend"),
);

export async function resolve(specifier, context, nextResolve) {
  if (specifier.startsWith(GENERATED)) {
    const url = pathToFileURL(path.join(generatedDir, specifier.slice(GENERATED.length))).href;
    return { url, shortCircuit: true };
  }
  return nextResolve(specifier, context);
}

export async function load(url, context, nextLoad) {
  if (url.endsWith(".tsv")) {
    const text = fs.readFileSync(new URL(url), "utf8");
    return { format: "module", source: `export default ${JSON.stringify(text)};`, shortCircuit: true };
  }
  return nextLoad(url, context);
}
