// The content browser's rules: listing, headings, renames, undo, save, Save As and extraction
// arguments.
import assert from "node:assert/strict";
import test from "node:test";

import {
  filesOfColumns,
  filesOfFirstRows,
  GrfContentsModel,
  wholeListingOfFirstRows,
} from "../../../frontend/src/grf/contents-model.js";
import { sizeText } from "../../../frontend/src/grf/names.js";
import { visibleRange } from "../../../frontend/src/core/virtual-list.js";

const files = () =>
  [
    "data\\Test.spr",
    "data\\sprite\\Test.act",
    "data\\texture\\abc_wall.bmp",
    "data\\texture\\ABC\\floor.bmp",
    "data\\README",
    "top.txt",
    "data\\sprite\\몬스터\\poring.act",
  ].map((path, i) => ({
    path,
    path_translated: null,
    uncompressed_size: [10, 1024, 1536, 3 * 1048576, 0, 1023, 5][i],
  }));

const model = (stored) =>
  new GrfContentsModel({ files: files(), grfPath: "C:\\x.grf", mtime: 1234, storedRenames: stored });
const names = (m) => m.listed().map((rec) => rec.shown);

test("listing: all, by folder (with sub-folders), by search over the whole archive", () => {
  const m = model();
  assert.equal(m.heading(), "FILES — (all)");
  assert.equal(m.listed().length, 7);
  m.chooseFolder("data\\texture");
  assert.deepEqual(names(m), ["data\\texture\\abc_wall.bmp", "data\\texture\\ABC\\floor.bmp"]);
  assert.equal(m.heading(), "FILES — data\\texture");
  m.searchText = " abc ";
  assert.deepEqual(names(m), ["data\\texture\\abc_wall.bmp", "data\\texture\\ABC\\floor.bmp"]);
  assert.equal(m.heading(), 'FILES — Search: "abc" (2 matches)');
  m.searchText = "poring";
  assert.equal(m.heading(), 'FILES — Search: "poring" (1 match)');
  assert.equal(m.showSelectSearched, true);
  m.searchText = "   ";
  assert.equal(m.listed().length, 7, "blanks list every file, whatever the folder");
  assert.equal(m.heading(), "FILES — data\\texture");
  assert.equal(m.showSelectSearched, false);
  assert.equal(m.canBulkRename, false);
  m.searchText = "zzz";
  assert.deepEqual(m.treeRows(), []);
  assert.equal(m.heading(), 'FILES — Search: "zzz" (0 matches)');
});

test("rows: sizes, extensions, the glossary's translation", () => {
  assert.deepEqual([0, 1023, 1024, 1536, 1048575, 1048576, 3 * 1048576].map(sizeText), [
    "0 B",
    "1023 B",
    "1.0 KB",
    "1.5 KB",
    "1024.0 KB",
    "1.00 MB",
    "3.00 MB",
  ]);
  const m = model();
  const byPath = Object.fromEntries(m.listed().map((rec) => [rec.file.path, m.row(rec)]));
  assert.equal(byPath["data\\README"].ext, "—");
  assert.equal(byPath["data\\Test.spr"].ext, "spr");
  assert.equal(byPath["data\\sprite\\몬스터\\poring.act"].translation, "data\\sprite\\Monster\\poring.act");
  assert.equal(byPath["top.txt"].translation, "");
  m.toggleSelected("top.txt", true);
  assert.deepEqual(m.counter(), { text: "1 / 7 selected", title: "1 file(s) will be extracted" });
});

test("tree rows: all files, top level open, toggles kept during a search", () => {
  const m = model();
  const view = () =>
    m
      .treeRows()
      .map((r) =>
        r.all
          ? `(all)${r.active ? "*" : ""}`
          : `${"  ".repeat(r.depth)}${r.name}${r.expanded ? "-" : "+"}${r.translation ? ">" + r.translation : ""}${r.active ? "*" : ""}`,
      );
  assert.deepEqual(view(), ["(all)*", "data-", "  sprite+", "  texture+"]);
  m.chooseFolder("data\\sprite");
  assert.deepEqual(view(), ["(all)", "data-", "  sprite-*", "    몬스터+>Monster", "  texture+"]);
  m.searchText = "poring";
  m.toggleFolder("data\\sprite\\몬스터");
  assert.deepEqual(view(), ["(all)", "data-", "  sprite-*", "    몬스터->Monster"]);
});

test("inline rename field: the whole name, the base name or the search's occurrence selected", () => {
  const m = model();
  assert.deepEqual(m.renameField("data\\Test.spr"), { value: "Test.spr", start: 0, end: 4 });
  assert.deepEqual(m.renameField("data\\README"), { value: "README", start: 0, end: 6 });
  m.searchText = "WALL";
  assert.deepEqual(m.renameField("data\\texture\\abc_wall.bmp"), { value: "abc_wall.bmp", start: 4, end: 8 });
});

test("inline renames", () => {
  const cases = [
    { name: "blank changes nothing", search: "", path: "data\\Test.spr", text: "  ", renames: [], undo: 0 },
    {
      name: "base name across folders, extensions kept",
      search: "",
      path: "data\\Test.spr",
      text: "New.bmp",
      renames: [
        ["data\\Test.spr", "data\\New.spr"],
        ["data\\sprite\\Test.act", "data\\sprite\\New.act"],
      ],
      undo: 1,
    },
    {
      name: "no extension",
      search: "",
      path: "data\\README",
      text: "READ.ME",
      renames: [["data\\README", "data\\READ"]],
      undo: 1,
    },
    {
      name: "only an extension typed",
      search: "",
      path: "top.txt",
      text: ".cfg",
      renames: [["top.txt", ".cfg.txt"]],
      undo: 1,
    },
    {
      name: "search mode renames that file alone, to the whole name typed",
      search: "abc",
      path: "data\\texture\\abc_wall.bmp",
      text: "xyz_wall.png",
      renames: [["data\\texture\\abc_wall.bmp", "data\\texture\\xyz_wall.png"]],
      undo: 1,
    },
  ];
  for (const c of cases) {
    const m = model();
    m.searchText = c.search;
    m.renamingPath = c.path;
    m.commitInlineRename(c.path, c.text);
    assert.deepEqual([...m.pendingRenames], c.renames, c.name);
    assert.equal(m.renameUndoStack.length, c.undo, c.name);
    assert.equal(m.renamingPath, null, c.name);
  }
  const m = model();
  m.renamingPath = "top.txt";
  assert.equal(
    m.commitInlineRename("data\\Test.spr", "x"),
    false,
    "a commit for a field that is no longer current",
  );
  assert.equal(m.pendingRenames.size, 0);
});

test("renamed files are found by their new name and move to their place in the order", () => {
  const m = model();
  m.renamingPath = "top.txt";
  m.commitInlineRename("top.txt", "aaa");
  assert.equal(names(m)[0], "aaa.txt");
  m.searchText = "aaa";
  assert.deepEqual(names(m), ["aaa.txt"]);
  m.searchText = "top";
  assert.deepEqual(names(m), ["aaa.txt"], "a pending rename is found by the archive's name too");
  m.searchText = "";
  assert.equal(m.undoRename(), true);
  assert.equal(names(m).at(-1), "top.txt");
  assert.equal(m.undoRename(), false);
});

test("a file renamed during a search stays listed, its tree stays drawn, and the row shows the old name", () => {
  const m = model();
  m.searchText = "wall";
  m.renamingPath = "data\\texture\\abc_wall.bmp";
  m.commitInlineRename("data\\texture\\abc_wall.bmp", "stone.bmp");
  assert.deepEqual(names(m), ["data\\texture\\stone.bmp"]);
  assert.equal(m.heading(), 'FILES — Search: "wall" (1 match)');
  assert.ok(m.treeRows().some((r) => r.name === "texture"));
  const [renamed] = m.listed();
  assert.deepEqual([m.row(renamed).name, m.row(renamed).renamedFrom], ["stone.bmp", "abc_wall.bmp"]);
  m.searchText = "";
  const plain = m.listed().find((rec) => rec.file.path === "top.txt");
  assert.equal(m.row(plain).renamedFrom, null);
  // Once saved the archive holds the new name: the old one no longer finds it.
  m.applySaved({ "data\\texture\\abc_wall.bmp": "data\\texture\\stone.bmp" });
  m.searchText = "wall";
  assert.deepEqual(names(m), []);
});

test("bulk rename counts folder-only matches and keeps the replacement literal", () => {
  const m = model();
  m.searchText = "Abc";
  assert.equal(m.bulkRename("$&-x"), 2);
  assert.deepEqual(
    [...m.pendingRenames.values()],
    ["data\\texture\\$&-x_wall.bmp", "data\\texture\\ABC\\floor.bmp"],
  );
  assert.equal(m.renameUndoStack.length, 1);
});

test("save: the map sent, the time, force only when forced, and what follows a success", () => {
  const m = model(new Map([["data/Test.spr", "data/Neu.spr"]]));
  m.files.push({ path: "data/Test.spr", path_translated: null, uncompressed_size: 1 });
  const again = new GrfContentsModel({
    files: m.files,
    grfPath: "C:\\x.grf",
    mtime: 99,
    storedRenames: m.pendingRenames,
  });
  again.toggleSelected("data/Test.spr", true);
  const { renameMap, excluded } = again.saveRequest();
  assert.deepEqual({ ...renameMap }, { "data\\test.spr": "data\\Neu.spr" });
  assert.equal(excluded.length, 7);
  assert.ok(!excluded.includes("data/Test.spr"));
  assert.deepEqual(again.saveArgs(renameMap, false), { grfPath: "C:\\x.grf", renameMap, expectedMtime: 99 });
  assert.deepEqual(again.saveArgs(renameMap, true), {
    grfPath: "C:\\x.grf",
    renameMap,
    expectedMtime: 99,
    force: true,
  });
  again.pushUndo();
  again.applySaved(renameMap);
  // Both entries whose key matches take the new name; the checked file stays checked.
  assert.deepEqual(again.files.filter((f) => f.path === "data\\Neu.spr").length, 2);
  assert.equal(again.pendingRenames.size, 0);
  assert.deepEqual([...again.selectedPaths], ["data\\Neu.spr"]);
  assert.equal(again.renameUndoStack.length, 1, "a save keeps the undo history");
  again.undoRename();
  assert.equal(again.pendingRenames.size, 0, "undo drops renames of paths no file has now");
  assert.deepEqual(
    names(again).filter((n) => n.includes("Neu")),
    ["data\\Neu.spr", "data\\Neu.spr"],
  );
});

test("Save As and extraction arguments", () => {
  const m = model();
  m.renamingPath = "top.txt";
  m.commitInlineRename("top.txt", "new");
  m.toggleSelected("data\\README", true);
  assert.deepEqual(m.extractArgs("/out"), {
    grfPath: "C:\\x.grf",
    outputDir: "/out",
    paths: ["data\\README"],
  });
  m.toggleSelected("top.txt", true);
  assert.deepEqual(m.extractArgs("/out"), {
    grfPath: "C:\\x.grf",
    outputDir: "/out",
    paths: ["data\\README", "top.txt"],
    renameMap: { "top.txt": "new.txt" },
  });
  assert.deepEqual(m.saveAsArgs("/o"), {
    grfPath: "C:\\x.grf",
    outputDir: "/o",
    paths: ["top.txt"],
    renameMap: { "top.txt": "new.txt" },
  });
  m.selectSearched();
  assert.equal(m.selectedPaths.size, 7);
  m.deselectAll();
  assert.equal(m.selectedPaths.size, 0);
});

test("visible rows of the virtual list", () => {
  const cases = [
    [[0, 600, 30, 250000, 0], { first: 0, last: 20 }],
    [[0, 600, 30, 5, 8], { first: 0, last: 5 }],
    [[30 * 249990, 600, 30, 250000, 8], { first: 249982, last: 250000 }],
    [[0, 600, 30, 0, 8], { first: 0, last: 0 }],
  ];
  for (const [args, want] of cases) assert.deepEqual(visibleRange(...args), want, JSON.stringify(args));
});

test("the first rows come in order before the whole sort", () => {
  const many = Array.from({ length: 500 }, (_, i) => ({
    path: `f\\${String((i * 7919) % 500).padStart(3, "0")}.bmp`,
    path_translated: null,
    uncompressed_size: 1,
  }));
  const m = new GrfContentsModel({ files: many, grfPath: "g", mtime: 0 });
  const want = many.map((f) => f.path).sort((a, b) => a.localeCompare(b));
  assert.deepEqual(names(m).slice(0, 64), want.slice(0, 64));
  assert.equal(m.listed().length, 500);
  assert.equal(m.finishSort(), true);
  assert.deepEqual(names(m), want);
  assert.equal(m.finishSort(), false);
});

test("a longer search narrows the last one's result and gives what a fresh search gives", () => {
  const m = model();
  const fresh = (text) => {
    const other = model();
    other.searchText = text;
    return [names(other), other.treeRows()];
  };
  for (const text of [
    "d",
    "da",
    "dat",
    "data\\t",
    "data\\te",
    "data\\tex",
    "zz",
    "zzz",
    "d",
    "bmp",
    " bmp ",
  ]) {
    m.searchText = text;
    assert.deepEqual([names(m), m.treeRows()], fresh(text), JSON.stringify(text));
  }
  // A rename between two searches is seen by the next one, even one that narrows.
  m.searchText = "top";
  m.renamingPath = "data\\README";
  m.commitInlineRename("data\\README", "topic");
  m.searchText = "topi";
  assert.deepEqual(names(m), ["data\\topic"]);
});

test("extraction by listing index: the selection's first places, in selection order", () => {
  const listed = files();
  listed.push({ ...listed[0] }); // data\Test.spr listed twice
  const m = new GrfContentsModel({ files: listed, grfPath: "C:\\x.grf", mtime: 1234, token: "77:ab" });
  m.renamingPath = "top.txt";
  m.commitInlineRename("top.txt", "new");
  for (const path of ["top.txt", "data\\Test.spr", "data\\README"]) m.toggleSelected(path, true);
  assert.deepEqual(m.extractIndexArgs("/out"), {
    grfPath: "C:\\x.grf",
    outputDir: "/out",
    indices: [5, 0, 4],
    listingToken: "77:ab",
    renameMap: { "top.txt": "new.txt" },
  });
  m.toggleSelected("top.txt", false);
  assert.equal(m.extractIndexArgs("/out").renameMap, undefined, "no renameMap key without a renamed file");
  // A saved rename moves the file's path: its place follows it.
  m.toggleSelected("data\\README", false);
  m.toggleSelected("top.txt", true);
  m.applySaved({ "top.txt": "new.txt" });
  assert.deepEqual(m.extractIndexArgs("/out").indices, [0, 5]);
  // A save's new token is taken when the table lists as many files, else the paths go.
  m.adoptToken({ token: "77:cd", total: listed.length });
  assert.equal(m.extractIndexArgs("/out").listingToken, "77:cd");
  m.adoptToken({ token: "78:ef", total: listed.length + 1 });
  assert.deepEqual(m.extractIndexArgs("/out"), m.extractArgs("/out"));
  m.adoptToken({ token: "77:ab", total: listed.length });
  // A selected path no file carries is left to the paths, as before.
  m.toggleSelected("gone.txt", true);
  assert.deepEqual(m.extractIndexArgs("/out"), m.extractArgs("/out"));
  // Without the listing's token the places would stand for nothing checked: the paths go.
  const untokened = new GrfContentsModel({ files: files(), grfPath: "C:\\x.grf", mtime: 1234 });
  untokened.toggleSelected("top.txt", true);
  assert.deepEqual(untokened.extractIndexArgs("/out"), untokened.extractArgs("/out"));
});

test("the listing's columns give the records", () => {
  const columns = {
    folders: ["a\\", "", "a\\d\\"],
    folder: [0, 1, 2, 0],
    names: ["b.bmp", "c", "", "e"],
    sizes: [3, 0, 7, 1],
  };
  assert.deepEqual(filesOfColumns(columns), [
    { path: "a\\b.bmp", path_translated: null, uncompressed_size: 3 },
    { path: "c", path_translated: null, uncompressed_size: 0 },
    { path: "a\\d\\", path_translated: null, uncompressed_size: 7 },
    { path: "a\\e", path_translated: null, uncompressed_size: 1 },
  ]);
});

test("the listing's first piece: its rows in order, and the whole listing when it holds every file", () => {
  const first = { token: "9:ab", total: 3, indices: [2, 0, 1], paths: ["a", "b", "c"], sizes: [1, 2, 3] };
  const record = (path, size) => ({ path, path_translated: null, uncompressed_size: size });
  assert.deepEqual(filesOfFirstRows(first), [record("a", 1), record("b", 2), record("c", 3)]);
  assert.deepEqual(wholeListingOfFirstRows(first), [record("b", 2), record("c", 3), record("a", 1)]);
  assert.equal(wholeListingOfFirstRows({ ...first, total: 4 }), null);
  // Shown while the rest comes: the archive's count, not the piece's.
  const m = new GrfContentsModel({
    files: filesOfFirstRows(first),
    grfPath: "x.grf",
    mtime: null,
    total: 250000,
  });
  assert.equal(m.partial, true);
  assert.equal(m.counter().text, "0 / 250000 selected");
  assert.deepEqual(names(m), ["a", "b", "c"]);
});
