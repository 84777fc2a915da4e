// Folder tree, glossary, saved state and path order of the GRF content browser.
import assert from "node:assert/strict";
import test from "node:test";

import { buildGrfFolderTree, filterGrfFolderTree } from "../../../frontend/src/grf/tree.js";
import { glossaryLookup, grfFolderGlossary, translateGrfPath } from "../../../frontend/src/grf/glossary.js";
import {
  GRF_STATE_KEY,
  loadGrfContentsState,
  MAX_STATE_CHARS,
  saveGrfContentsState,
} from "../../../frontend/src/grf/saved-state.js";

const file = (path) => ({ path, path_translated: null, uncompressed_size: 1 });
const shape = (node) => ({
  name: node.name,
  fullPath: node.fullPath,
  files: node.files.map((f) => f.path),
  children: [...node.children.values()].map(shape),
});

test("tree: folders in first-met order, files where they lie, empty components dropped", () => {
  const tree = buildGrfFolderTree([
    file("data\\b\\x.spr"),
    file("a.bmp"),
    file("data//x.spr"),
    file("data\\a\\y.act"),
    file("data/b/z"),
  ]);
  assert.equal(tree.expanded, true);
  assert.deepEqual(shape(tree), {
    name: "",
    fullPath: "",
    files: ["a.bmp"],
    children: [
      {
        name: "data",
        fullPath: "data",
        files: ["data//x.spr"],
        children: [
          { name: "b", fullPath: "data\\b", files: ["data\\b\\x.spr", "data/b/z"], children: [] },
          { name: "a", fullPath: "data\\a", files: ["data\\a\\y.act"], children: [] },
        ],
      },
    ],
  });
  assert.equal(tree.children.get("data").expanded, false);
});

test("tree filter by shown path", () => {
  const tree = buildGrfFolderTree([file("data\\old.spr"), file("data\\sub\\keep.act"), file("top.txt")]);
  tree.children.get("data").expanded = true;
  const renames = new Map([["data\\old.spr", "data\\new.spr"]]);
  const cases = [
    ["  ", (t) => assert.equal(t, tree)],
    ["nothing", (t) => assert.equal(t, null)],
    ["old", (t) => assert.equal(t, null)],
    [
      "NEW",
      (t) =>
        assert.deepEqual(shape(t), {
          name: "",
          fullPath: "",
          files: [],
          children: [{ name: "data", fullPath: "data", files: ["data\\old.spr"], children: [] }],
        }),
    ],
    [
      "keep",
      (t) =>
        assert.deepEqual(
          shape(t).children[0].children.map((c) => c.files),
          [["data\\sub\\keep.act"]],
        ),
    ],
  ];
  for (const [search, check] of cases) check(filterGrfFolderTree(tree, search, renames));
  const copy = filterGrfFolderTree(tree, "new", renames);
  assert.equal(copy.children.get("data").expanded, true);
  copy.children.get("data").expanded = false;
  assert.equal(tree.children.get("data").expanded, true, "copies share no nodes");
});

test("glossary: 28 words, whole components only", () => {
  assert.equal(grfFolderGlossary.size, 28);
  assert.equal(glossaryLookup("몬스터"), "Monster");
  assert.equal(glossaryLookup("몬스터2"), "몬스터2");
  assert.equal(translateGrfPath("data/sprite\\몬스터\\poring.act"), "data\\sprite\\Monster\\poring.act");
  assert.equal(translateGrfPath("data\\이펙트\\효과"), "data\\Effect\\Effect");
});

function memoryStorage(initial, { quota = Infinity } = {}) {
  const map = new Map(initial === undefined ? [] : [[GRF_STATE_KEY, initial]]);
  return {
    getItem: (k) => (map.has(k) ? map.get(k) : null),
    setItem: (k, v) => {
      if (v.length > quota) throw new Error("QuotaExceededError");
      map.set(k, v);
    },
    text: () => map.get(GRF_STATE_KEY),
  };
}

test("saved state: load", () => {
  const stored = (entry) =>
    JSON.stringify({ "C:\\a.grf": entry, other: { renames: [["x", "y"]], excluded: [] } });
  const cases = [
    [undefined, []],
    ["not json", []],
    ["[1,2]", []],
    [
      stored({
        renames: [
          ["a", "b"],
          ["c", "d"],
        ],
        excluded: ["e"],
      }),
      [
        ["a", "b"],
        ["c", "d"],
      ],
    ],
    [stored({ excluded: [] }), []],
    [stored({ renames: [["a"]], excluded: [] }), []],
    [stored({ renames: [["a", "b"]], excluded: "e" }), []],
    [stored({ renames: "a", excluded: [] }), []],
  ];
  for (const [text, want] of cases)
    assert.deepEqual([...loadGrfContentsState(memoryStorage(text), "C:\\a.grf")], want, String(text));
});

test("saved state: save keeps other archives, replaces a broken value, never throws", () => {
  const store = memoryStorage(JSON.stringify({ other: { renames: [], excluded: ["q"] } }));
  assert.equal(saveGrfContentsState(store, "C:\\a.grf", new Map([["a", "b"]]), ["x"]), true);
  assert.deepEqual(JSON.parse(store.text()), {
    other: { renames: [], excluded: ["q"] },
    "C:\\a.grf": { renames: [["a", "b"]], excluded: ["x"] },
  });

  const broken = memoryStorage("{oops");
  assert.equal(saveGrfContentsState(broken, "p", new Map(), []), true);
  assert.deepEqual(JSON.parse(broken.text()), { p: { renames: [], excluded: [] } });

  const full = memoryStorage(JSON.stringify({ keep: { renames: [], excluded: [] } }), { quota: 10 });
  assert.equal(saveGrfContentsState(full, "p", new Map(), []), false);
  assert.deepEqual(JSON.parse(full.text()), { keep: { renames: [], excluded: [] } });
});

test("saved state stays within its bound: oldest archives first, then the excluded tail", () => {
  const big = Array.from({ length: 40000 }, (_, i) => `data\\texture\\some_long_folder_name\\file_${i}.bmp`);
  const store = memoryStorage();
  saveGrfContentsState(store, "old.grf", new Map(), big.slice(0, 3000));
  saveGrfContentsState(store, "mid.grf", new Map(), big.slice(0, 3000));
  assert.deepEqual(Object.keys(JSON.parse(store.text())), ["old.grf", "mid.grf"]);
  saveGrfContentsState(store, "new.grf", new Map([["a", "b"]]), big);
  const saved = JSON.parse(store.text());
  assert.ok(store.text().length <= MAX_STATE_CHARS);
  assert.deepEqual(Object.keys(saved), ["new.grf"]);
  assert.deepEqual(saved["new.grf"].renames, [["a", "b"]]);
  assert.ok(saved["new.grf"].excluded.length > 1000);
  assert.deepEqual(saved["new.grf"].excluded, big.slice(0, saved["new.grf"].excluded.length));
});
