// The sprite browser's tree, folders, list and texts.
import assert from "node:assert/strict";
import test from "node:test";

import {
  actionLabel,
  buildSpriteFolderTree,
  expandFirstWithPairs,
  frameLine,
  groupPairs,
  importStatus,
  importTitle,
  pairsOfColumns,
  visiblePairs,
} from "../../../frontend/src/grf/sprite-model.js";

const pair = (folder, name) => ({
  folder,
  name,
  act_path: `${folder}\\${name}.act`,
  spr_path: `${folder}\\${name}.spr`,
});

test("folders, the tree and its first expansion", () => {
  const pairs = [
    pair("data\\sprite\\npc", "guard"),
    pair("", "top"),
    pair("data\\sprite\\몬스터", "poring"),
    pair("data\\sprite\\npc", "Alice"),
    pair("data/x", "slash"),
  ];
  const { byFolder, folders } = groupPairs(pairs);
  assert.deepEqual(folders, ["", "data/x", "data\\sprite\\npc", "data\\sprite\\몬스터"]);
  assert.deepEqual(
    byFolder.get("data\\sprite\\npc").map((p) => p.name),
    ["guard", "Alice"],
  );
  const root = buildSpriteFolderTree("x.grf", pairs);
  assert.equal(root.name, "x.grf");
  assert.deepEqual(
    root.pairs.map((p) => p.name),
    ["top"],
  );
  assert.deepEqual([...root.children.keys()], ["data", "data/x"]);
  // The tree draws children in the locale's order of their shown names, sorted when it is built.
  const named = buildSpriteFolderTree(
    "x.grf",
    ["b", "A", "a", "몬스터", "B"].map((f) => pair(f, "p")),
  );
  assert.deepEqual(
    named.sorted.map((n) => n.label),
    ["a", "A", "b", "B", "몬스터"],
  );
  assert.deepEqual(named.sorted[0].sorted, []);
  const npc = root.children.get("data").children.get("sprite").children.get("npc");
  assert.equal(npc.fullPath, "data\\sprite\\npc");
  // A folder listed as its stored bytes shows the decoded name of its pair's path.
  const stored = buildSpriteFolderTree("x.grf", [
    { folder: "data\\\u00b8\u00f3", name: "p", act_path: "data\\몬\\p.act" },
  ]);
  const mob = stored.children.get("data").children.get("\u00b8\u00f3");
  assert.deepEqual([mob.label, mob.labelPath, mob.fullPath], ["몬", "data\\몬", "data\\\u00b8\u00f3"]);
  const noTop = buildSpriteFolderTree("x.grf", pairs.slice(2));
  expandFirstWithPairs(noTop);
  const data = noTop.children.get("data");
  assert.deepEqual(
    [
      noTop.expanded,
      data.expanded,
      data.children.get("sprite").expanded,
      data.children.get("sprite").children.get("몬스터").expanded,
    ],
    [true, true, true, true],
  );
  assert.equal(data.children.get("sprite").children.get("npc").expanded, false);
});

test("list search, action names, frame line, import texts", () => {
  const list = [pair("a", "Poring"), pair("a", "drops")];
  assert.deepEqual(
    visiblePairs(list, "OR").map((p) => p.name),
    ["Poring"],
  );
  assert.equal(visiblePairs(list, ""), list);
  assert.deepEqual([0, 8, 11, 12].map(actionLabel), ["Idle  (0)", "Cast  (8)", "Atk3  (11)", "Action 12"]);
  assert.deepEqual([frameLine(0, 1), frameLine(0, 4), frameLine(3, 4)], ["", "Frame 1 / 4", "Frame 4 / 4"]);
  assert.deepEqual(["npc", "garment", "mob"].map(importTitle), [
    "LOADING NPCS FROM GRF",
    "LOADING GARMENTS FROM GRF",
    "LOADING MOBS FROM GRF",
  ]);
  const listed = { name: "wings", reason: "already in the list" };
  const broken = { name: "bad", reason: 'SPR: Invalid SPR signature: "XX"' };
  const cases = [
    ["garment", 2, [listed], "Loaded 1 garment from GRF (1 skipped — wings: already in the list)."],
    ["mob", 2, [], "Loaded 2 mobs from GRF."],
    [
      "npc",
      2,
      [listed, broken],
      'Loaded 0 NPCs from GRF (2 skipped — wings: already in the list; bad: SPR: Invalid SPR signature: "XX").',
    ],
    ["npc", 1, [], "Loaded 1 NPC from GRF."],
  ];
  for (const [kind, total, skipped, text] of cases) assert.equal(importStatus(kind, total, skipped), text);
});

test("the listing's columns give the pairs the records give", () => {
  const columns = {
    names: ["top", "Guard", "poring"],
    folder: [0, 1, 2],
    paths: ["top.act", "data\\sprite\\npc\\Guard.ACT", "data\\sprite\\몬스터\\poring.act"],
    folders: ["", "data\\sprite\\npc", "data\\sprite\\\u00b8\u00f3\u00bd\u00ba\u00c5\u00cd"],
  };
  assert.deepEqual(pairsOfColumns(columns), [
    { name: "top", folder: "", act_path: "top.act", spr_path: "top.spr" },
    {
      name: "Guard",
      folder: "data\\sprite\\npc",
      act_path: "data\\sprite\\npc\\Guard.ACT",
      spr_path: "data\\sprite\\npc\\Guard.spr",
    },
    {
      name: "poring",
      folder: "data\\sprite\\\u00b8\u00f3\u00bd\u00ba\u00c5\u00cd",
      act_path: "data\\sprite\\몬스터\\poring.act",
      spr_path: "data\\sprite\\몬스터\\poring.spr",
    },
  ]);
  assert.deepEqual(pairsOfColumns({ names: [], folder: [], paths: [], folders: [] }), []);
});
