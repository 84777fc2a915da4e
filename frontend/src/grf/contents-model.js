// The GRF content browser's state and rules, without the page: the listing with its pending
// renames, selection and undo history, the table's rows, the tree's rows, and the arguments of
// the save and extraction commands. Built for archives of a few hundred thousand entries: the
// order by shown path is kept sorted across renames, and the listed rows are cached per search,
// folder and renames.
import { buildGrfFolderTree, filterGrfFolderTree, pathComponents } from "./tree.js";
import { glossaryLookup, translateGrfPath } from "./glossary.js";
import { baseNameOf, extensionOf, fileNameOf, folderPartOf, joinFolder, sizeText } from "./names.js";

const RESORT_ABOVE = 256;
const FIRST_ROWS = 64;

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

const backslashes = (path) => String(path).replace(/\//g, "\\");
export const renameKey = (path) => backslashes(path).toLowerCase();
// What a search looks in, lower-cased, made when a search first needs it: the shown path and,
// for a file with a pending rename, its name in the archive too, so that a file renamed during
// a search stays listed. A typed search never holds the NUL between them.
const lowerOfRec = (rec) =>
  (rec.lowerText ??=
    rec.shown === rec.file.path
      ? rec.shown.toLowerCase()
      : `${rec.shown.toLowerCase()}\u0000${rec.file.path.toLowerCase()}`);

export function buildFolderTranslations(files) {
  const out = new Map();
  for (const file of files) {
    if (!file.path_translated) continue;
    const own = backslashes(file.path).split("\\");
    const translated = backslashes(file.path_translated).split("\\");
    for (let i = 0; i < Math.min(own.length, translated.length); i++) {
      if (own[i] === translated[i]) continue;
      const prefix = own.slice(0, i + 1).join("\\");
      if (!out.has(prefix)) out.set(prefix, translated[i]);
    }
  }
  return out;
}

// The listing's records from its columns answer ({ folders, folder, names, sizes }, in table
// order): file i is named folders[folder[i]] + names[i].
export function filesOfColumns({ folders, folder, names, sizes }) {
  // Pushed, not preallocated: the web view's engine keeps a long array made with a length as a
  // sparse one.
  const files = [];
  for (let i = 0; i < names.length; i++)
    files.push({ path: folders[folder[i]] + names[i], path_translated: null, uncompressed_size: sizes[i] });
  return files;
}

// The records of the listing's first piece ({ paths, sizes }, in the order the browser shows them).
export function filesOfFirstRows({ paths, sizes }) {
  return paths.map((path, i) => ({ path, path_translated: null, uncompressed_size: sizes[i] }));
}

// The whole listing in table order when the first piece holds every file (its `indices` are the
// files' places), else null.
export function wholeListingOfFirstRows(first) {
  if (first.paths.length !== first.total) return null;
  const rows = filesOfFirstRows(first);
  const files = new Array(rows.length);
  first.indices.forEach((at, i) => {
    files[at] = rows[i];
  });
  return files;
}

export class GrfContentsModel {
  // `token` is the listing's (what the files' places stand for); `total` the archive's file
  // count when `files` is only the listing's first piece, shown while the rest comes.
  constructor({
    files,
    grfPath,
    mtime,
    token = null,
    total = null,
    storedRenames = new Map(),
    collator = new Intl.Collator(),
  }) {
    this.files = files;
    this.grfPath = grfPath;
    this.knownMtime = mtime;
    this.listingToken = token;
    this.partial = total !== null;
    this.total = total ?? files.length;
    this.compare = collator.compare;
    // localeCompare has a fast path for ASCII in the web view's engine that a collator's compare
    // lacks; both give the same order.
    this.byShown = (a, b) => a.shown.localeCompare(b.shown);
    this.pendingRenames = new Map(storedRenames);
    this.selectedPaths = new Set();
    this.renameUndoStack = [];
    this.searchText = "";
    this.currentFolder = "";
    this.renamingPath = null;
    this.version = 0;
    this.memos = {};

    const renamed = this.pendingRenames.size > 0;
    this.recs = files.map((file) => {
      const shown = (renamed && this.pendingRenames.get(file.path)) || file.path;
      return { file, shown, lowerText: null, bs: null };
    });
    this.byPathIndex = null;
    this.lowerIndex = null;
    this.tableIndex = null;
    // The full order is made by `finishSort`; until then the first rows are in order and the
    // rest as listed, so the window can show its first rows before the long sort.
    this.sorted = null;
    this.provisional = this.firstInOrder(FIRST_ROWS);

    // The folder tree is made when first needed, so the table's first rows need not wait for it.
    this.folders = null;
  }

  get tree() {
    return this.folderIndex().tree;
  }

  get nodesByPath() {
    return this.folderIndex().nodesByPath;
  }

  get folderTranslations() {
    return this.folderIndex().translations;
  }

  folderIndex() {
    if (this.folders) return this.folders;
    const tree = buildGrfFolderTree(this.files);
    for (const child of tree.children.values()) child.expanded = true;
    const nodesByPath = new Map();
    const walk = (node) => {
      nodesByPath.set(node.fullPath, node);
      for (const child of node.children.values()) walk(child);
    };
    walk(tree);
    this.folders = { tree, nodesByPath, translations: buildFolderTranslations(this.files) };
    return this.folders;
  }

  // Built when first needed (a rename, a search), not at opening.
  get byPath() {
    if (!this.byPathIndex) {
      this.byPathIndex = new Map();
      for (const rec of this.recs) {
        const list = this.byPathIndex.get(rec.file.path);
        if (list) list.push(rec);
        else this.byPathIndex.set(rec.file.path, [rec]);
      }
    }
    return this.byPathIndex;
  }

  get lowerOf() {
    if (!this.lowerIndex) this.lowerIndex = new Map(this.recs.map((rec) => [rec.file, lowerOfRec(rec)]));
    return this.lowerIndex;
  }

  indexPaths() {
    this.byPathIndex = null;
    this.lowerIndex = null;
    this.tableIndex = null;
  }

  // Listed path -> its first place in the archive's listing, built when first needed.
  get indexOfPath() {
    if (!this.tableIndex) {
      this.tableIndex = new Map();
      // From the end, so the first place of a path listed twice is the one kept.
      for (let i = this.files.length - 1; i >= 0; i--) this.tableIndex.set(this.files[i].path, i);
    }
    return this.tableIndex;
  }

  // The `count` first records in order, then all the others as listed.
  firstInOrder(count) {
    const top = [];
    for (const rec of this.recs) {
      if (top.length === count && this.byShown(rec, top[count - 1]) >= 0) continue;
      let lo = 0;
      let hi = top.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (this.byShown(top[mid], rec) <= 0) lo = mid + 1;
        else hi = mid;
      }
      top.splice(lo, 0, rec);
      if (top.length > count) top.pop();
    }
    // One array, not a filtered copy and a joined one: the first rows wait for it.
    const first = new Set(top);
    const order = top.slice();
    for (const rec of this.recs) if (!first.has(rec)) order.push(rec);
    return order;
  }

  get ordered() {
    return this.sorted ?? this.provisional;
  }

  finishSort() {
    if (this.sorted) return false;
    this.sorted = this.sortRecs(this.recs);
    this.provisional = null;
    this.changed();
    return true;
  }

  shownPath(path) {
    return this.pendingRenames.get(path) ?? path;
  }

  // Replaces the pending renames and moves the files whose shown path changed to their place.
  setRenames(next) {
    this.finishSort();
    const touched = new Set();
    for (const key of new Set([...this.pendingRenames.keys(), ...next.keys()]))
      for (const rec of this.byPath.get(key) ?? []) touched.add(rec);
    this.pendingRenames = next;
    const moved = [];
    for (const rec of touched) {
      const shown = next.get(rec.file.path) ?? rec.file.path;
      if (shown === rec.shown) continue;
      this.setShown(rec, shown);
      moved.push(rec);
    }
    this.reorder(moved);
    this.changed();
  }

  sortRecs(recs) {
    return recs.slice().sort(this.byShown);
  }

  setShown(rec, shown) {
    rec.shown = shown;
    rec.lowerText = null;
    this.lowerIndex?.set(rec.file, lowerOfRec(rec));
  }

  // Few moved files are taken out and put back by binary search; many mean one sort.
  reorder(moved) {
    if (moved.length > RESORT_ABOVE) {
      this.sorted = this.sortRecs(this.sorted);
      return;
    }
    if (moved.length === 0) return;
    const out = new Set(moved);
    this.sorted = this.sorted.filter((rec) => !out.has(rec));
    for (const rec of moved) {
      let lo = 0;
      let hi = this.sorted.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (this.byShown(this.sorted[mid], rec) <= 0) lo = mid + 1;
        else hi = mid;
      }
      this.sorted.splice(lo, 0, rec);
    }
  }

  changed() {
    this.version++;
    this.memos = {};
  }

  // One remembered result per kind, for the current search, folder and renames. `make` gets the
  // previous result of the kind when the renames are the same, so a longer search can narrow it.
  memo(kind, key, make) {
    const last = this.memos[kind];
    if (last && last.key === key) return last.value;
    const value = make(last ?? null);
    this.memos[kind] = { key, value, needle: this.searchText !== "" ? this.needle : null };
    return value;
  }

  // Whether the previous result was for a search the current one narrows (its text inside).
  narrows(last) {
    return (
      last !== null &&
      last.needle !== null &&
      last.needle !== "" &&
      this.searchText !== "" &&
      this.needle.includes(last.needle)
    );
  }

  get needle() {
    return this.searchText.trim().toLowerCase();
  }

  // The table's files (as records with `file` and `shown`), in shown-path order.
  listed() {
    return this.memo("listed", `${this.searchText}\u0000${this.currentFolder}`, (last) => {
      if (this.searchText !== "") {
        const needle = this.needle;
        const from = this.narrows(last) ? last.value : this.ordered;
        return needle === "" ? this.ordered : from.filter((rec) => lowerOfRec(rec).includes(needle));
      }
      if (this.currentFolder !== "") {
        const prefix = backslashes(this.currentFolder).replace(/[\\/]+$/, "") + "\\";
        return this.ordered.filter((rec) => (rec.bs ??= backslashes(rec.file.path)).startsWith(prefix));
      }
      return this.ordered;
    });
  }

  heading() {
    const search = this.searchText.trim();
    if (search !== "") {
      const n = this.listed().length;
      return `FILES — Search: "${search}" (${n} ${n === 1 ? "match" : "matches"})`;
    }
    return this.currentFolder !== "" ? `FILES — ${this.currentFolder}` : "FILES — (all)";
  }

  get showSelectSearched() {
    return this.searchText.trim() !== "" && this.listed().length > 0;
  }

  get canBulkRename() {
    return this.searchText.trim() !== "";
  }

  counter() {
    const n = this.selectedPaths.size;
    return { text: `${n} / ${this.total} selected`, title: `${n} file(s) will be extracted` };
  }

  // The cells of one table row.
  row(rec) {
    const file = rec.file;
    let translation = "";
    const source = file.path_translated ?? file.path;
    const translated = translateGrfPath(source);
    if (translated !== backslashes(source)) translation = translated;
    return {
      path: file.path,
      checked: this.selectedPaths.has(file.path),
      name: fileNameOf(rec.shown),
      // A rename not yet saved shows the name the archive still holds.
      renamedFrom: rec.shown !== file.path ? fileNameOf(file.path) : null,
      translation,
      size: sizeText(file.uncompressed_size),
      ext: extensionOf(file.path) ?? "—",
      renaming: this.renamingPath === file.path,
    };
  }

  filteredTree() {
    return this.memo("tree", this.searchText, (last) => {
      // A pruned copy for a search that this one narrows holds every file that can still match.
      if (this.narrows(last) && last.value === null) return null;
      const from = this.narrows(last) ? last.value : this.tree;
      return filterGrfFolderTree(
        from,
        this.searchText,
        this.pendingRenames,
        (file) => this.lowerOf.get(file) ?? file.path.toLowerCase(),
      );
    });
  }

  // The tree panel's rows: "(All files)" then each drawn folder. The expanded state is always
  // the full tree's, so a folder opened during a search stays open.
  treeRows() {
    const root = this.filteredTree();
    if (!root) return [];
    const rows = [{ all: true, active: this.currentFolder === "", depth: 0 }];
    const draw = (node, depth) => {
      const children = [...node.children.values()].sort((a, b) => this.compare(a.name, b.name));
      for (const child of children) {
        const expanded = this.nodesByPath.get(child.fullPath)?.expanded ?? child.expanded;
        const source = this.folderTranslations.get(child.fullPath) ?? child.name;
        const word = glossaryLookup(source);
        rows.push({
          fullPath: child.fullPath,
          name: child.name,
          depth,
          expanded,
          translation: word !== child.name ? word : "",
          active: child.fullPath === this.currentFolder,
        });
        if (expanded) draw(child, depth + 1);
      }
    };
    draw(root, 0);
    return rows;
  }

  toggleFolder(fullPath) {
    const node = this.nodesByPath.get(fullPath);
    if (node) node.expanded = !node.expanded;
  }

  chooseFolder(fullPath) {
    const node = this.nodesByPath.get(fullPath);
    if (node && !node.expanded) node.expanded = true;
    this.currentFolder = fullPath;
  }

  toggleSelected(path, on) {
    if (on) this.selectedPaths.add(path);
    else this.selectedPaths.delete(path);
  }

  selectSearched() {
    for (const rec of this.listed()) this.selectedPaths.add(rec.file.path);
  }

  deselectAll() {
    this.selectedPaths.clear();
  }

  // Text and selection of the inline rename field: the whole name, with the searched text
  // selected when it occurs in it, else the part before the extension.
  renameField(path) {
    const name = fileNameOf(this.shownPath(path));
    const search = this.searchText.trim();
    if (search !== "") {
      const at = name.toLowerCase().indexOf(search.toLowerCase());
      if (at >= 0) return { value: name, start: at, end: at + search.length };
    }
    const dot = name.lastIndexOf(".");
    return { value: name, start: 0, end: dot > 0 ? dot : name.length };
  }

  pushUndo() {
    this.renameUndoStack.push(new Map(this.pendingRenames));
  }

  // Leaving the field: true when the renames changed.
  commitInlineRename(path, text) {
    if (this.renamingPath !== path) return false;
    this.renamingPath = null;
    const typed = String(text).trim();
    if (typed === "") return false;
    this.pushUndo();
    // During a search the field holds this file's whole name, and only this file takes it;
    // replacing the searched text in every name is the toolbar's Rename.
    if (this.searchText.trim() !== "") {
      const next = new Map(this.pendingRenames);
      next.set(path, joinFolder(folderPartOf(this.shownPath(path)), typed));
      this.setRenames(next);
      return true;
    }
    const base = baseNameOf(this.shownPath(path)).toLowerCase();
    const stem = baseNameOf(typed) === "" ? typed : baseNameOf(typed);
    const next = new Map(this.pendingRenames);
    for (const rec of this.recs) {
      if (baseNameOf(rec.shown).toLowerCase() !== base) continue;
      const ext = extensionOf(rec.file.path);
      next.set(rec.file.path, joinFolder(folderPartOf(rec.shown), ext === null ? stem : `${stem}.${ext}`));
    }
    this.setRenames(next);
    return true;
  }

  // Every file whose shown path holds `search` gets it replaced in its file name; the count of
  // files recorded, including those matched only in their folder part.
  replaceAcrossArchive(search, replacement) {
    const needle = search.toLowerCase();
    const pattern = new RegExp(escapeRegExp(search), "giu");
    const next = new Map(this.pendingRenames);
    let count = 0;
    for (const rec of this.recs) {
      if (!rec.shown.toLowerCase().includes(needle)) continue;
      const name = fileNameOf(rec.shown).replace(pattern, () => replacement);
      next.set(rec.file.path, joinFolder(folderPartOf(rec.shown), name));
      count++;
    }
    this.setRenames(next);
    return count;
  }

  bulkRename(replacement) {
    this.pushUndo();
    return this.replaceAcrossArchive(this.searchText.trim(), replacement);
  }

  // Takes back the last rename operation; renames keyed by a path no file has any more (the
  // file was saved under its new name since) are dropped.
  undoRename() {
    const previous = this.renameUndoStack.pop();
    if (!previous) return false;
    for (const key of previous.keys()) if (!this.byPath.has(key)) previous.delete(key);
    this.setRenames(previous);
    return true;
  }

  saveRequest() {
    // Own properties even for a name like __proto__.
    const renameMap = Object.fromEntries(
      [...this.pendingRenames].map(([from, to]) => [renameKey(from), backslashes(to)]),
    );
    const excluded = this.files.filter((file) => !this.selectedPaths.has(file.path)).map((file) => file.path);
    return { renameMap, excluded };
  }

  saveArgs(renameMap, force) {
    const args = { grfPath: this.grfPath, renameMap, expectedMtime: this.knownMtime };
    if (force) args.force = true;
    return args;
  }

  // After a successful save: the renamed files carry their new names; the selection follows them.
  applySaved(renameMap) {
    this.finishSort();
    const moved = new Map();
    for (const rec of this.recs) {
      const key = renameKey(rec.file.path);
      if (!Object.hasOwn(renameMap, key)) continue;
      moved.set(rec.file.path, renameMap[key]);
      rec.file.path = renameMap[key];
      rec.bs = null;
      rec.lowerText = null;
    }
    this.selectedPaths = new Set([...this.selectedPaths].map((path) => moved.get(path) ?? path));
    this.pendingRenames = new Map();
    this.indexPaths();
    const shifted = this.recs.filter((rec) => rec.shown !== rec.file.path);
    for (const rec of shifted) this.setShown(rec, rec.file.path);
    this.reorder(shifted);
    this.changed();
  }

  // The token of the archive's table read after a save (renames keep every file at its place):
  // taken when it lists as many files, else extraction names the files by their paths.
  adoptToken({ token, total }) {
    this.listingToken = total === this.files.length ? token : null;
  }

  saveAsArgs(outputDir) {
    return {
      grfPath: this.grfPath,
      outputDir,
      paths: [...this.pendingRenames.keys()],
      renameMap: Object.fromEntries(this.pendingRenames),
    };
  }

  // The pending renames of the selected files, as an extraction's renameMap (left out when none).
  withSelectedRenames(args) {
    const renames = [...this.pendingRenames].filter(([from]) => this.selectedPaths.has(from));
    if (renames.length > 0) args.renameMap = Object.fromEntries(renames);
    return args;
  }

  extractArgs(outputDir) {
    return this.withSelectedRenames({ grfPath: this.grfPath, outputDir, paths: [...this.selectedPaths] });
  }

  // The same extraction with the files named by their place in the listing: a short array of
  // numbers to send instead of every path's text, with the listing's token, so the back end
  // refuses it when the archive's table is no longer the one listed. Each index stands for its
  // entry's name, so the back end finds what extractArgs' path would find. A selected path the
  // listing lacks, or a listing without a token, gives extractArgs.
  extractIndexArgs(outputDir) {
    if (this.listingToken === null) return this.extractArgs(outputDir);
    const at = this.indexOfPath;
    const indices = [];
    for (const path of this.selectedPaths) {
      const i = at.get(path);
      if (i === undefined) return this.extractArgs(outputDir);
      indices.push(i);
    }
    return this.withSelectedRenames({
      grfPath: this.grfPath,
      outputDir,
      indices,
      listingToken: this.listingToken,
    });
  }
}

export { pathComponents };
