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

test("271 commands and 32 permissions, in code-unit order, each with a description", () => {
  assert.equal(gmCommandNames.length, 271);
  assert.equal(gmPermissionNames.length, 32);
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

test("the section: example, order, only the lists chosen, nothing when nothing is chosen", () => {
  const cases = [
    [
      "group 99 with warp, go and can_trade",
      state(["warp", "go"], ["can_trade"]),
      "  - Id: 99\n    Name: Admin\n    Commands:\n      go: true\n      warp: true\n    Permissions:\n      can_trade: true\n",
    ],
    [
      "only permissions",
      state([], ["can_trade_bounded", "can_trade"], 0, "Player"),
      "  - Id: 0\n    Name: Player\n    Permissions:\n      can_trade: true\n      can_trade_bounded: true\n",
    ],
    [
      "only commands",
      state(["agitstart2", "agitstart"], [], 1, "Super Player"),
      "  - Id: 1\n    Name: Super Player\n    Commands:\n      agitstart: true\n      agitstart2: true\n",
    ],
    ["nothing chosen", state([], []), ""],
  ];
  for (const [name, input, expected] of cases) assert.equal(buildGroupsSection(input), expected, name);
});

test("search, shares and tooltip placement", () => {
  assert.deepEqual(filterNames(gmCommandNames, "KAMI"), ["kami", "kamib", "kamic", "lkami"]);
  assert.deepEqual(filterNames(gmCommandNames, "zzz"), []);
  assert.equal(filterNames(gmPermissionNames, "").length, 32);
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

// The stock groups.yml of the server, when the corpus is there.
const stockGroups = path.resolve(import.meta.dirname, "../../../../shared/corpus/rathena/doc/groups.yml");

test("the section reads beside the stock groups as one more group of the same shape", {
  skip: !fs.existsSync(stockGroups),
}, () => {
  const stockText = fs.readFileSync(stockGroups, "utf8");
  const stock = yaml.load(stockText);
  const section = buildGroupsSection(state(["warp", "go"], ["can_trade"], 5, "VIP"));
  // Pasted at the end of the group list, before the footer.
  const merged = yaml.load(stockText.replace("\nFooter:", "\n" + section + "\nFooter:"));
  assert.equal(merged.Body.length, stock.Body.length + 1);
  const added = merged.Body.at(-1);
  assert.deepEqual(added, {
    Id: 5,
    Name: "VIP",
    Commands: { go: true, warp: true },
    Permissions: { can_trade: true },
  });
  const stockKeys = new Set(stock.Body.flatMap((group) => Object.keys(group)));
  for (const key of Object.keys(added)) assert.ok(stockKeys.has(key), `${key} is a key of the stock groups`);
  // Every command the stock groups grant that the page offers is spelled the same way.
  const stockCommands = new Set(stock.Body.flatMap((group) => Object.keys(group.Commands ?? {})));
  const offered = new Set(gmCommandNames);
  assert.ok([...stockCommands].filter((name) => offered.has(name)).length > 80);
  const stockPermissions = new Set(stock.Body.flatMap((group) => Object.keys(group.Permissions ?? {})));
  for (const name of stockPermissions) assert.ok(gmPermissionNames.includes(name), name);
});
