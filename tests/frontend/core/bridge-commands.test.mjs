// The page's command functions against the command list the build writes from the back end's
// table: every family holds a function per command, every command function the front end calls is
// one of them and passes only keys its command declares, and a function sends only those keys.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import commandListText from "tovik-generated/commands.tsv";
import refusalCodesText from "tovik-generated/refusal_codes.tsv";
import * as bridge from "../../../frontend/src/bridge.js";
import { AppState } from "../../../frontend/src/core/state.js";
import { tsvRows } from "../../../frontend/src/core/tsv.js";
import { generate, generateFunction, unsavedWork } from "../../../frontend/src/core/unsaved.js";
import { PAGE_TABLE } from "../../../frontend/src/page-table/table.js";
import { filesBelow } from "../support/files.mjs";

const root = path.resolve(import.meta.dirname, "../../..");
const listed = tsvRows(commandListText).map(([family, name, keys]) => ({
  family,
  name,
  keys: keys ? keys.split(",") : [],
}));

// The module name each family object is imported as.
const CLIENTS = {
  shell: "shell",
  update: "update",
  import: "importer",
  lookup: "lookup",
  generate: "generate",
  grf: "grf",
  sprite: "sprite",
};

// A family function named in the source (`grf.saveChanges(`, or `command: generate.etc`), with the
// keys of the object literal it is called with, when it is called with one.
const USE = new RegExp(
  `(?<![\\w$./])(${Object.values(CLIENTS).join("|")})\\.(\\w+)\\b(\\(\\s*\\{([^}]*)\\})?`,
  "g",
);

function literalKeys(body) {
  return body
    .split(",")
    .map((part) => part.trim().match(/^(?:\.\.\.)?([A-Za-z_$][\w$]*)/))
    .filter((m) => m && !m[0].startsWith("..."))
    .map((m) => m[1]);
}

function usesIn(text) {
  return [...text.matchAll(USE)].map(([, client, fn, , body]) => ({
    client,
    fn,
    keys: body === undefined ? [] : literalKeys(body),
  }));
}

const frontEndFiles = (dir) => filesBelow(dir, /\.(js|html)$/);

const familyOfClient = Object.fromEntries(
  Object.entries(CLIENTS).map(([family, client]) => [client, family]),
);
const commandOf = (client, fn) =>
  listed.find((c) => c.family === familyOfClient[client] && bridge.functionName(c.family, c.name) === fn);

test("the command list names every family, each with its commands and their keys", () => {
  assert.deepEqual([...new Set(listed.map((c) => c.family))].sort(), Object.keys(CLIENTS).sort());
  assert.equal(new Set(listed.map((c) => c.name)).size, listed.length, "a command listed twice");
  const save = listed.find((c) => c.name === "grf_save_changes");
  assert.deepEqual(save, {
    family: "grf",
    name: "grf_save_changes",
    keys: ["grfPath", "renameMap", "expectedMtime", "force"],
  });
  assert.deepEqual(listed.find((c) => c.name === "generate_mob").keys, ["params"]);
});

test("a command's function name is its name less its family's prefix, in camel case", () => {
  const cases = [
    ["grf", "grf_save_changes", "saveChanges"],
    ["sprite", "grf_list_all_sprites", "grfListAllSprites"],
    ["generate", "generate_all", "all"],
    ["generate", "read_last_ids", "readLastIds"],
    ["import", "import_etc", "etc"],
    ["lookup", "fetch_divine_pride_item_icon", "fetchDivinePrideItemIcon"],
    ["shell", "splash_ready", "splashReady"],
  ];
  for (const [family, name, fn] of cases) assert.equal(bridge.functionName(family, name), fn, name);
  const { FAMILIES } = bridge;
  assert.deepEqual(
    [
      FAMILIES.shell,
      FAMILIES.update,
      FAMILIES.import,
      FAMILIES.lookup,
      FAMILIES.generate,
      FAMILIES.grf,
      FAMILIES.sprite,
    ],
    [bridge.shell, bridge.update, bridge.importer, bridge.lookup, bridge.generate, bridge.grf, bridge.sprite],
  );
  for (const family of Object.keys(CLIENTS)) {
    const commands = listed.filter((c) => c.family === family);
    assert.deepEqual(
      Object.keys(bridge.FAMILIES[family]).sort(),
      commands.map((c) => bridge.functionName(family, c.name)).sort(),
      `${family}: one function per command, no two of the same name`,
    );
  }
});

test("the scan finds each way a command function is named", () => {
  const cases = [
    [
      "grf.readFile({ grfPath: this.model.grfPath, path })",
      [{ client: "grf", fn: "readFile", keys: ["grfPath", "path"] }],
    ],
    ["await importer.pickFolder()", [{ client: "importer", fn: "pickFolder", keys: [] }]],
    ["  command: generate.etc,", [{ client: "generate", fn: "etc", keys: [] }]],
    ["command({ params: { ...params, replaces } })", []],
    ["generate.shopNpc(built.args)", [{ client: "generate", fn: "shopNpc", keys: [] }]],
    [
      "sprite.grfExtractSprite({\n  grfPath,\n  actPath: pair.act_path,\n})",
      [{ client: "sprite", fn: "grfExtractSprite", keys: ["grfPath", "actPath"] }],
    ],
    ["setStatus(update.done)", [{ client: "update", fn: "done", keys: [] }]],
  ];
  for (const [text, expected] of cases) assert.deepEqual(usesIn(text), expected, text);
});

test("every command function the front end names is declared, with only its command's keys", () => {
  const wrong = [];
  let seen = 0;
  for (const file of frontEndFiles(path.join(root, "frontend"))) {
    const name = path.relative(root, file);
    if (name === path.join("frontend", "src", "bridge.js")) continue;
    const text = fs.readFileSync(file, "utf8");
    // Only a module that imports the family objects names them.
    if (!/from "(\.\.?\/)+bridge\.js"/.test(text) && !/from "\.\/bridge\.js"/.test(text)) continue;
    for (const use of usesIn(text)) {
      const imported = new RegExp(`import \\{[^}]*\\b${use.client}\\b[^}]*\\} from "[./]*bridge\\.js"`).test(
        text,
      );
      if (!imported) continue;
      seen++;
      const command = commandOf(use.client, use.fn);
      if (!command) wrong.push(`${name}: ${use.client}.${use.fn} is no command`);
      else
        for (const key of use.keys)
          if (!command.keys.includes(key))
            wrong.push(`${name}: ${use.client}.${use.fn} does not take ${key}`);
    }
  }
  assert.deepEqual(wrong, []);
  assert.ok(seen > 30, `only ${seen} command functions found`);
});

// A command's name in quotes: a call through anything but its function (the page table names
// each page's generate command, and the splash page calls the bridge itself).
test("no module of the bundle names a command by its text but the page table", () => {
  const quoted = new RegExp(`"(${listed.map((c) => c.name).join("|")})"`, "g");
  const kept = (name) =>
    name === path.join("frontend", "splashscreen.html") ||
    /^frontend[\\/]src[\\/]page-table[\\/][a-z]+\.js$/.test(name);
  const wrong = [];
  for (const file of frontEndFiles(path.join(root, "frontend"))) {
    const name = path.relative(root, file);
    if (kept(name)) continue;
    for (const [text] of fs.readFileSync(file, "utf8").matchAll(quoted)) wrong.push(`${name}: ${text}`);
  }
  assert.deepEqual(wrong, []);
});

test("the splash page's own calls name commands of the back end", () => {
  const text = fs.readFileSync(path.join(root, "frontend", "splashscreen.html"), "utf8");
  const called = [...text.matchAll(/\bsplashInvoke\(\s*"([^"]*)"/g)].map((m) => m[1]);
  assert.deepEqual(called, ["splash_ready", "check_for_update"]);
  for (const name of called)
    assert.ok(
      listed.some((c) => c.family !== "" && c.name === name),
      name,
    );
});

test("a command function sends only its declared keys; a generate command marks its list generated", async () => {
  const sent = [];
  globalThis.window = { tovik: { invokeCommand: async (name, args) => sent.push([name, args]) && "done" } };
  try {
    assert.equal(await bridge.grf.readFile({ grfPath: "a.grf", path: "x", extra: 1 }), "done");
    await bridge.importer.pickFolder();
    await bridge.grf.saveChanges({ grfPath: "a.grf", renameMap: {}, force: true });
    assert.deepEqual(sent, [
      ["grf_read_file", { grfPath: "a.grf", path: "x" }],
      ["pick_folder", {}],
      ["grf_save_changes", { grfPath: "a.grf", renameMap: {}, force: true }],
    ]);
    AppState.npcRows = [{ sprite_name: "4_M_01" }];
    assert.deepEqual(unsavedWork(AppState, null).lists, [{ noun: "NPC", count: 1 }]);
    await generate.npc({ params: {} });
    assert.deepEqual(unsavedWork(AppState, null).lists, []);
  } finally {
    delete AppState.npcRows;
    delete globalThis.window;
  }
  await assert.rejects(
    bridge.shell.apiKeyRead(),
    (error) => error === "The desktop shell's script bridge is not available",
  );
});

test("each page's generate command is a generate command of the list, reached through its function", () => {
  const pages = PAGE_TABLE.filter((page) => page.generate);
  assert.ok(pages.length >= 8);
  for (const page of pages) {
    assert.ok(
      listed.some((c) => c.family === "generate" && c.name === page.generate),
      `${page.key}: ${page.generate}`,
    );
    assert.equal(typeof generateFunction(page), "function", page.key);
  }
});

// A refusal code is named through REFUSAL_CODES, never by its text: a code the back end drops or
// renames then fails here instead of never matching.
test("the front end names each refusal code through the list the build writes", () => {
  const codes = tsvRows(refusalCodesText).map(([code]) => code);
  assert.ok(codes.includes("modified_externally"));
  assert.deepEqual(Object.values(bridge.REFUSAL_CODES), codes);
  const quoted = new RegExp(`["'\`](${codes.join("|")})["'\`]`, "g");
  const wrong = [];
  let seen = 0;
  for (const file of frontEndFiles(path.join(root, "frontend"))) {
    const name = path.relative(root, file);
    const text = fs.readFileSync(file, "utf8");
    for (const [quote] of text.matchAll(quoted)) wrong.push(`${name}: ${quote}`);
    for (const [, key] of text.matchAll(/\bREFUSAL_CODES\.(\w+)/g)) {
      seen++;
      if (!Object.hasOwn(bridge.REFUSAL_CODES, key)) wrong.push(`${name}: REFUSAL_CODES.${key} is no code`);
    }
  }
  assert.deepEqual(wrong, []);
  assert.ok(seen > 0, "no refusal code named");
});
