// Node module hook: `import text from "x.tsv"` gives the file's text, as the bundler does.
import fs from "node:fs";

export async function load(url, context, nextLoad) {
  if (url.endsWith(".tsv")) {
    const text = fs.readFileSync(new URL(url), "utf8");
    return { format: "module", source: `export default ${JSON.stringify(text)};`, shortCircuit: true };
  }
  return nextLoad(url, context);
}
