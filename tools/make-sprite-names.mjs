// Writes the sprite name table of the front end from the game client's two tables:
// npcidentity.lub gives each JT_ constant its id, jobname.lub gives it its sprite name. Names are
// kept byte for byte; Korean names (CP949 in the client file) become the Latin-1 reading of their
// bytes, the form in which a Western code page shows them. Only ids in 0-30 and 45-5128 that both
// files give are kept. When several constants share an id, the last name assigned wins, as in the
// client's own Lua table.
//   node tools/make-sprite-names.mjs ../shared/corpus/client frontend/src/core/data/sprite_names.tsv
import fs from "node:fs";
import path from "node:path";

const [sourceDir, outFile] = process.argv.slice(2);
if (!sourceDir || !outFile) {
  console.error("usage: node tools/make-sprite-names.mjs CLIENT_TABLE_DIR OUT.tsv");
  process.exit(2);
}

const inBounds = (id) => (id >= 0 && id <= 30) || (id >= 45 && id <= 5128);

// Latin-1 keeps every byte as one character, so CP949 bytes survive untouched.
const read = (name) => fs.readFileSync(path.join(sourceDir, name), "latin1");

const ids = new Map();
for (const match of read("npcidentity.lub").matchAll(/^\s*(JT_\w+)\s*=\s*(\d+)\s*,?/gm))
  ids.set(match[1], Number(match[2]));

const unescapeLua = (text) => text.replace(/\\(.)/g, (_, c) => ({ n: "\n", t: "\t" })[c] ?? c);

const names = new Map();
for (const match of read("jobname.lub").matchAll(/^\s*\[jobtbl\.(JT_\w+)\]\s*=\s*"((?:[^"\\\n]|\\.)*)"/gm)) {
  const id = ids.get(match[1]);
  if (id === undefined || !inBounds(id)) continue;
  const name = unescapeLua(match[2]);
  if (/[\t\n]/.test(name)) throw new Error(`${match[1]}: a name with a tab or line break`);
  names.set(id, name);
}

const rows = [...names].sort((a, b) => a[0] - b[0]);
fs.writeFileSync(outFile, "id\tname\n" + rows.map(([id, name]) => `${id}\t${name}\n`).join(""), "utf8");
console.log(`${rows.length} sprite names written to ${outFile}`);
