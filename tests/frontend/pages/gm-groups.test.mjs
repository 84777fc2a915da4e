// The GM page's tables and the groups.yml entry it builds.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import yaml from "js-yaml";

import {
  gmCommandDescriptions,
  gmCommandNames,
  gmGroups,
  gmPermissionDescriptions,
  gmPermissionNames,
} from "../../../frontend/src/pages/gm/data.js";
import {
  buildGroupsSection,
  chosenPercent,
  filterNames,
  tooltipPosition,
} from "../../../frontend/src/pages/gm/groups-section.js";

const state = (commands, permissions, id = 99, name = "Admin") => ({
  gmGroupId: id,
  gmGroupName: name,
  gmSelectedCommands: new Set(commands),
  gmSelectedPermissions: new Set(permissions),
});

const codeUnitSorted = (names) => [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

test("299 commands and 31 permissions, in code-unit order, each with a description", () => {
  assert.equal(gmCommandNames.length, 299);
  assert.equal(gmPermissionNames.length, 31);
  assert.deepEqual(gmCommandNames, codeUnitSorted(gmCommandNames));
  assert.deepEqual(gmPermissionNames, codeUnitSorted(gmPermissionNames));
  for (const name of gmCommandNames) {
    assert.match(name, /^[a-z0-9]+$/);
    assert.match(gmCommandDescriptions.get(name), /^[A-Z].*[.)]$/, name);
  }
  for (const name of gmPermissionNames) assert.ok(gmPermissionDescriptions.get(name), name);
  assert.deepEqual(
    gmGroups.map((g) => `${g.id} ${g.name}`),
    [
      "0 Player",
      "1 Super Player",
      "2 Support",
      "3 Script Manager",
      "4 Event Manager",
      "5 VIP",
      "10 Law Enforcement",
      "99 Admin",
    ],
  );
});

test("descriptions given for telling commands are kept word for word", () => {
  const given = {
    accept: "Accept a duel invitation.",
    agitstart: "Start War of Emperium [FE] by invoking OnAgitStart scripts.",
    allstats: "Change all stats of your character (defaults to max 99 if no amount given).",
    autoloot: "Toggle autolooting items from killed monsters (optional % threshold).",
    broadcast: "Announce a message in yellow text to the entire server.",
    channel: "Manage channels: join, leave, create, delete, list, ban, setcolor, setopt, etc.",
    go: "Warp to a predefined location in a major city.",
    item2: "Create an item with specific parameters (refine, cards, etc.).",
    reloadatcommand: "Reload Atcommand Settings (atcommands.yml, groups.conf).",
    warp: "Warp to the specified map (random coords if none given).",
  };
  for (const [name, text] of Object.entries(given)) assert.equal(gmCommandDescriptions.get(name), text);
  assert.equal(
    gmCommandDescriptions.get("me"),
    'Display the text as a normal message with the format "*name <message>*".',
  );
  assert.match(gmCommandDescriptions.get("showdelay"), /"Cannot use the skills"/);
  assert.equal(
    gmPermissionDescriptions.get("any_warp"),
    "Ability to bypass nowarp, nowarpto, noteleport, and nomemo mapflags (used by @memo, @mapmove, @go, @jump, etc).",
  );
});

test("the section: example, order, only the lists chosen, the stock group's rank and chain", () => {
  const cases = [
    [
      "group 99 with warp, go and can_trade",
      state(["warp", "go"], ["can_trade"]),
      "  - Id: 99\n    Name: Admin\n    Level: 99\n    Inherit:\n      Support: true\n      Law Enforcement: true\n" +
        "    LogCommands: true\n    Commands:\n      go: true\n      warp: true\n    Permissions:\n      can_trade: true\n",
    ],
    [
      "only permissions, a group that inherits nothing",
      state([], ["can_trade_bounded", "can_trade"], 0, "Player"),
      "  - Id: 0\n    Name: Player\n    Level: 0\n    Permissions:\n      can_trade: true\n      can_trade_bounded: true\n",
    ],
    [
      "only commands",
      state(["agitstart2", "agitstart"], [], 1, "Super Player"),
      "  - Id: 1\n    Name: Super Player\n    Level: 0\n    Inherit:\n      Player: true\n" +
        "    Commands:\n      agitstart: true\n      agitstart2: true\n",
    ],
    ["nothing chosen", state([], []), ""],
  ];
  for (const [name, input, expected] of cases) assert.equal(buildGroupsSection(input), expected, name);
});

test("search, shares and tooltip placement", () => {
  assert.deepEqual(filterNames(gmCommandNames, "KAMI"), ["kami", "kamib", "kamic", "lkami"]);
  assert.deepEqual(filterNames(gmCommandNames, "zzz"), []);
  assert.equal(filterNames(gmPermissionNames, "").length, 31);
  assert.deepEqual([chosenPercent(1, 32), chosenPercent(0, 271), chosenPercent(271, 271)], [3, 0, 100]);
  const W = 1000;
  const H = 600;
  const cases = [
    ["beside the pointer", [100, 300, 200, 40], { left: 112, top: 280 }],
    ["to the left near the right edge", [900, 300, 200, 40], { left: 688, top: 280 }],
    ["never above 8 px", [100, 5, 200, 40], { left: 112, top: 8 }],
    ["never below the bottom", [100, 590, 200, 40], { left: 112, top: 552 }],
  ];
  for (const [name, [x, y, w, h], expected] of cases)
    assert.deepEqual(tooltipPosition(x, y, w, h, W, H), expected, name);
});

// The server's own docs and stock groups.yml, when the corpus is there.
const shared = process.env.TOVIK_SHARED_DIR || path.resolve(import.meta.dirname, "../../../../shared");
const docs = path.join(shared, "corpus/rathena/doc");
const stockGroups = path.join(docs, "groups.yml");
const withCorpus = { skip: !fs.existsSync(stockGroups) };

// The @commands atcommands.txt documents: the @ lines stacked at the head of an entry (client
// "/" forms between them), after a blank or rule line and up to the next blank line. An @ line
// inside an entry's text (an example) is not a heading.
function documentedCommands(text) {
  const names = new Set();
  const lines = text.split("\n");
  for (let i = 1; i < lines.length; i++) {
    if (lines[i - 1].trim() && !/^[-=]{5,}/.test(lines[i - 1])) continue;
    let end = i;
    while (end < lines.length && /^[@/]/.test(lines[end])) end++;
    if (end === i || lines[end]?.trim()) continue;
    for (const line of lines.slice(i, end)) {
      const command = /^@([a-z0-9_]+)/i.exec(line);
      if (command) names.add(command[1]);
    }
  }
  return names;
}

test(
  "every documented command and every command the stock groups grant is offered, nothing else",
  withCorpus,
  () => {
    const documented = documentedCommands(fs.readFileSync(path.join(docs, "atcommands.txt"), "utf8"));
    for (const stacked of ["agitend", "pvpoff", "gvgoff", "night", "refreshall", "reloadscript", "hommutate"])
      assert.ok(documented.has(stacked), `the reading of the doc finds ${stacked}`);
    const granted = yaml
      .load(fs.readFileSync(stockGroups, "utf8"))
      .Body.flatMap((group) => [
        ...Object.keys(group.Commands ?? {}),
        ...Object.keys(group.CharCommands ?? {}),
      ]);
    assert.deepEqual(gmCommandNames, codeUnitSorted(new Set([...documented, ...granted])));
  },
);

test("the permissions are the doc's entries, not its format line", withCorpus, () => {
  // The entries start at the first section rule; the format line stands before it.
  const text = fs
    .readFileSync(path.join(docs, "permissions.txt"), "utf8")
    .split(/^={5,}$/m)
    .slice(1)
    .join("");
  const entries = [...text.matchAll(/^\*([a-z_]+) \(PC_PERM_[A-Z_]+\)/gm)].map((m) => m[1]);
  assert.deepEqual(gmPermissionNames, codeUnitSorted(entries));
  assert.ok(!gmPermissionNames.includes("permission_name"));
});

// The stock file with the entry of one id replaced by a pasted section.
function replaceGroup(stockText, id, section) {
  const start = stockText.indexOf(`\n  - Id: ${id}\n`) + 1;
  const next = stockText.slice(start + 1).search(/\n {2}- Id: |\n\nFooter:/);
  assert.ok(start > 0 && next > 0, `group ${id} found`);
  return stockText.slice(0, start) + section + stockText.slice(start + 1 + next + 1);
}

// Each group's own keys and its whole chain of inherited group names, as the server resolves them.
function resolveGroups(body) {
  const byName = new Map(body.map((group) => [group.Name, group]));
  const chain = (group, seen = new Set()) => {
    for (const [name, on] of Object.entries(group.Inherit ?? {})) {
      if (!on || seen.has(name)) continue;
      assert.ok(byName.has(name), `${group.Name} inherits ${name}, a group of the file`);
      seen.add(name);
      chain(byName.get(name), seen);
    }
    return [...seen].sort();
  };
  return body.map((group) => ({
    id: group.Id,
    name: group.Name,
    level: group.Level ?? 0,
    logCommands: group.LogCommands ?? false,
    chain: chain(group),
  }));
}

test("a section pasted over any stock group keeps every group's level, chain and logging", withCorpus, () => {
  const stockText = fs.readFileSync(stockGroups, "utf8");
  const stock = resolveGroups(yaml.load(stockText).Body);
  for (const group of gmGroups) {
    const section = buildGroupsSection(state(["warp", "go"], ["can_trade"], group.id, group.name));
    const merged = yaml.load(replaceGroup(stockText, group.id, section)).Body;
    assert.deepEqual(resolveGroups(merged), stock, group.name);
    const pasted = merged.find((entry) => entry.Id === group.id);
    assert.deepEqual([pasted.Commands, pasted.Permissions], [{ go: true, warp: true }, { can_trade: true }]);
    const stockKeys = new Set(yaml.load(stockText).Body.flatMap((entry) => Object.keys(entry)));
    for (const key of Object.keys(pasted))
      assert.ok(stockKeys.has(key), `${key} is a key of the stock groups`);
  }
});
