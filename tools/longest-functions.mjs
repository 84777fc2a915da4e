// The longest functions of the tree, for review notes: `node tools/longest-functions.mjs [count]`
// prints the longest JavaScript functions of frontend/src and C++ functions of src/, each with its
// lines from its first to its last. Biome finds the JavaScript functions (its function length rule
// with a limit of one line reports every one); Universal Ctags finds the C++ ones and their ends.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const root = path.resolve(import.meta.dirname, "..");
const count = Number(process.argv[2] ?? 5);

// A function's name from the text its span starts with: a declaration, a method, or the binding
// or member an arrow function is given to.
function jsName(line, column) {
  const from = line.slice(column - 1);
  const declared = /^(?:export\s+)?(?:default\s+)?(?:async\s+)?function\*?\s*([\w$]*)/.exec(from);
  if (declared) return declared[1] || "(anonymous)";
  const method = /^(?:static\s+|async\s+|get\s+|set\s+)*([\w$#]+)\s*\(/.exec(from);
  if (method && !/^(?:async|function)$/.test(method[1])) return method[1];
  const bound = /([\w$]+)\s*(?:=|:)\s*(?:async\s*)?$/.exec(line.slice(0, column - 1));
  return bound ? bound[1] : "(anonymous)";
}

function jsFunctions() {
  const config = fs.mkdtempSync(path.join(os.tmpdir(), "function-lengths-"));
  const rule = { level: "error", options: { maxLines: 1, skipBlankLines: false } };
  fs.writeFileSync(
    path.join(config, "biome.json"),
    JSON.stringify({
      linter: { enabled: true, rules: { preset: "none", complexity: { noExcessiveLinesPerFunction: rule } } },
    }),
  );
  const biome = path.join(root, "node_modules", ".bin", "biome");
  let output;
  try {
    output = execFileSync(
      biome,
      ["lint", `--config-path=${config}`, "--reporter=json", "--max-diagnostics=none", "frontend/src"],
      { cwd: root, encoding: "utf8", maxBuffer: 256 << 20, stdio: ["ignore", "pipe", "ignore"] },
    );
  } catch (error) {
    // Every function is a finding: the lint exits non-zero with its report on stdout.
    output = error.stdout;
  } finally {
    fs.rmSync(config, { recursive: true, force: true });
  }
  const lines = new Map();
  const lineOf = (file, n) => {
    if (!lines.has(file)) lines.set(file, fs.readFileSync(path.join(root, file), "utf8").split("\n"));
    return lines.get(file)[n - 1] ?? "";
  };
  return JSON.parse(output).diagnostics.map(({ location: { path: file, start, end } }) => ({
    name: jsName(lineOf(file, start.line), start.column),
    file,
    first: start.line,
    last: end.line,
  }));
}

function cppFunctions() {
  const output = execFileSync(
    "ctags",
    ["-R", "--languages=C++", "--c++-kinds=f", "--fields=+nesK", "--output-format=json", "-o", "-", "src"],
    { cwd: root, encoding: "utf8", maxBuffer: 256 << 20 },
  );
  return (
    output
      .split("\n")
      .filter(Boolean)
      .map((text) => JSON.parse(text))
      // A macro invocation at namespace level reads as a function to ctags.
      .filter((tag) => tag.end !== undefined && !/^[A-Z0-9_]+$/.test(tag.name))
      .map((tag) => ({
        name: tag.scope && tag.scopeKind !== "namespace" ? `${tag.scope}::${tag.name}` : tag.name,
        file: tag.path,
        first: tag.line,
        last: tag.end,
      }))
  );
}

const length = (fn) => fn.last - fn.first + 1;

function show(title, functions) {
  console.log(title);
  const longest = functions
    .sort((a, b) => length(b) - length(a) || a.file.localeCompare(b.file))
    .slice(0, count);
  for (const fn of longest)
    console.log(`  ${length(fn)} lines  ${fn.name}  ${fn.file}:${fn.first}-${fn.last}`);
}

show("JavaScript (frontend/src)", jsFunctions());
show("C++ (src)", cppFunctions());
