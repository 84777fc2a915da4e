// Builds the front end into OUT_DIR: one script module and one stylesheet under assets/ (named
// by content hash), index.html pointing at them, the self-contained splash page, the page bridge
// (the script the shell gives every page before its own), the GRF windows' shadow image and the
// public files. GENERATED_DIR holds what the build writes for the front end (the command list),
// imported as tovik-generated/*.
//   node tools/build-frontend.mjs OUT_DIR [GENERATED_DIR]
import * as esbuild from "esbuild";
import fs from "node:fs";
import path from "node:path";

import { windowShadowPng } from "./window-shadow.mjs";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const outDir = path.resolve(process.argv[2] ?? path.join(root, "build", "frontend-dist"));
const frontend = path.join(root, "frontend");
const generatedDir = path.resolve(process.argv[3] ?? path.join(root, "build", "generated_frontend"));

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(path.join(outDir, "assets"), { recursive: true });

const result = await esbuild.build({
  entryPoints: { main: path.join(frontend, "src", "main.js") },
  bundle: true,
  format: "esm",
  target: "es2020",
  minify: true,
  legalComments: "none",
  outdir: path.join(outDir, "assets"),
  entryNames: "[name]-[hash]",
  metafile: true,
  // Name tables shared with the back end are read from its data files as text.
  loader: { ".tsv": "text" },
  // Written beside the bundle, below.
  external: ["/grf-window-shadow.png"],
  alias: { "tovik-generated": generatedDir },
  logLevel: "warning",
});

const outputs = Object.keys(result.metafile.outputs).map((p) => "/" + path.relative(outDir, path.resolve(p)));
const script = outputs.find((p) => p.endsWith(".js"));
const stylesheet = outputs.find((p) => p.endsWith(".css"));
if (!script || !stylesheet) throw new Error("the bundle must give one script and one stylesheet");

const index = fs
  .readFileSync(path.join(frontend, "index.html"), "utf8")
  .replace("@MAIN_SCRIPT@", script)
  .replace("@MAIN_STYLESHEET@", stylesheet);
fs.writeFileSync(path.join(outDir, "index.html"), index);
for (const name of ["splashscreen.html", "page-bridge.js"]) {
  fs.copyFileSync(path.join(frontend, name), path.join(outDir, name));
}
fs.writeFileSync(path.join(outDir, "grf-window-shadow.png"), windowShadowPng());
for (const name of fs.readdirSync(path.join(frontend, "public"))) {
  fs.copyFileSync(path.join(frontend, "public", name), path.join(outDir, name));
}
