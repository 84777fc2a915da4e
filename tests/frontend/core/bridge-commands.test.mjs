// The page's command clients against the back end's command tables: every family the page
// declares is a family of the back end holding only its commands, every command name written in the
// front end is one of them (a misspelt name fails here), and a family client refuses another
// family's name without sending it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import * as bridge from "../../../frontend/src/bridge.js";

const root = path.resolve(import.meta.dirname, "../../..");
const { COMMAND_FAMILIES } = bridge;

// register_<family>_commands(CommandTable& table);  // <file of its table>
function backEndFamilies() {
  const modules = fs.readFileSync(path.join(root, "src/lib/command_modules.hpp"), "utf8");
  const families = new Map();
  for (const [, family, file] of modules.matchAll(
    /register_(\w+)_commands\(CommandTable& table\);\s*\/\/\s*(\S+)/g,
  )) {
    const table = fs.readFileSync(path.join(root, file), "utf8");
    families.set(
      family,
      [...table.matchAll(/\{"([a-z_0-9]+)",\s*Runs::/g)].map((m) => m[1]),
    );
  }
  return families;
}

// A command name written as the first argument of a family client or an invoke function, or as a
// declaration's `command`.
const CALL = /\b(\w*[iI]nvoke\w*|[a-z]\w*Command)\(\s*"([^"]*)"|\bcommand:\s*"([^"]*)"/g;

function writtenCommands(text) {
  return [...text.matchAll(CALL)].map(([, fn, called, declared]) => ({
    fn: fn ?? "command:",
    name: called ?? declared,
  }));
}

const FAMILY_OF_CLIENT = Object.fromEntries(Object.keys(COMMAND_FAMILIES).map((f) => [`${f}Command`, f]));

function frontEndFiles(dir) {
  return fs
    .readdirSync(dir, { withFileTypes: true })
    .flatMap((entry) =>
      entry.isDirectory()
        ? frontEndFiles(path.join(dir, entry.name))
        : /\.(js|html)$/.test(entry.name)
          ? [path.join(dir, entry.name)]
          : [],
    );
}

test("the back end's tables are read", () => {
  const families = backEndFamilies();
  assert.ok(families.size >= 7, [...families.keys()].join(", "));
  for (const [family, names] of families) assert.ok(names.length > 0, family);
});

test("each client family is a back-end family and holds only its commands", () => {
  const families = backEndFamilies();
  for (const [family, names] of Object.entries(COMMAND_FAMILIES)) {
    assert.ok(families.has(family), `the back end has no ${family} family`);
    assert.deepEqual(
      names.filter((name) => !families.get(family).includes(name)),
      [],
      `not commands of the ${family} family`,
    );
  }
});

test("the scan finds each way a command name is written", () => {
  const cases = [
    ['grfCommand("grf_read_file", { path })', [{ fn: "grfCommand", name: "grf_read_file" }]],
    ['await importCommand(\n  "import_etc")', [{ fn: "importCommand", name: "import_etc" }]],
    ['invoke("install_update")', [{ fn: "invoke", name: "install_update" }]],
    ['splashInvoke("splash_ready")', [{ fn: "splashInvoke", name: "splash_ready" }]],
    ['  command: "generate_etc",', [{ fn: "command:", name: "generate_etc" }]],
    ["generateCommand(command, { params })", []],
    ['setStatus("Ready")', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(writtenCommands(text), expected, text);
});

test("every command name the front end writes is a command of the back end", () => {
  const families = backEndFamilies();
  const all = new Set([...families.values()].flat());
  const wrong = [];
  let seen = 0;
  for (const file of frontEndFiles(path.join(root, "frontend"))) {
    const name = path.relative(root, file);
    for (const call of writtenCommands(fs.readFileSync(file, "utf8"))) {
      seen++;
      const family = FAMILY_OF_CLIENT[call.fn];
      if (family ? !families.get(family)?.includes(call.name) : !all.has(call.name))
        wrong.push(`${name}: ${call.fn} "${call.name}"`);
    }
  }
  assert.deepEqual(wrong, []);
  assert.ok(seen > 30, `only ${seen} command names found`);
});

test("a family client sends its own commands and refuses any other name unsent", async () => {
  const sent = [];
  globalThis.window = { tovik: { invokeCommand: async (name, args) => sent.push([name, args]) && "done" } };
  try {
    assert.equal(await bridge.grfCommand("grf_read_file", { path: "a.grf" }), "done");
    for (const [client, family, name] of [
      [bridge.grfCommand, "grf", "grf_list_all_sprites"],
      [bridge.spriteCommand, "sprite", "grf_read_fille"],
      [bridge.generateCommand, "generate", "import_etc"],
      [bridge.shellCommand, "shell", "__proto__"],
    ])
      await assert.rejects(client(name, {}), (error) => error === bridge.unknownCommandText(family, name));
    assert.deepEqual(sent, [["grf_read_file", { path: "a.grf" }]]);
  } finally {
    delete globalThis.window;
  }
});
