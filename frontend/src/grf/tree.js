// The folder tree of an archive listing, built once, and its pruned copies for a search.

function node(name, fullPath) {
  return { name, fullPath, children: new Map(), files: [], expanded: false };
}

export function pathComponents(path) {
  return String(path)
    .replace(/\//g, "\\")
    .split("\\")
    .filter((c) => c !== "");
}

export function buildGrfFolderTree(files) {
  const root = node("", "");
  root.expanded = true;
  // Files of one folder mostly come together: each folder text is walked once.
  const byFolder = new Map();
  let lastText = null;
  let last = null;
  for (const file of files) {
    const path = String(file.path);
    const cut = Math.max(path.lastIndexOf("\\"), path.lastIndexOf("/"));
    const folderText = cut < 0 ? "" : path.slice(0, cut);
    if (folderText === lastText) {
      last.files.push(file);
      continue;
    }
    let at = byFolder.get(folderText);
    if (!at) {
      at = root;
      for (const part of pathComponents(folderText)) {
        let child = at.children.get(part);
        if (!child) {
          child = node(part, at.fullPath === "" ? part : `${at.fullPath}\\${part}`);
          at.children.set(part, child);
        }
        at = child;
      }
      byFolder.set(folderText, at);
    }
    lastText = folderText;
    last = at;
    at.files.push(file);
  }
  return root;
}

// `lowerShown(file)` gives the file's shown path lower-cased; the browser passes its cache.
export function filterGrfFolderTree(tree, searchText, pendingRenames, lowerShown) {
  const needle = String(searchText ?? "")
    .trim()
    .toLowerCase();
  if (needle === "") return tree;
  const shown = lowerShown ?? ((file) => (pendingRenames?.get(file.path) ?? file.path).toLowerCase());
  const prune = (at) => {
    const copy = {
      name: at.name,
      fullPath: at.fullPath,
      children: new Map(),
      files: [],
      expanded: at.expanded,
    };
    for (const file of at.files) if (shown(file).includes(needle)) copy.files.push(file);
    for (const [key, child] of at.children) {
      const kept = prune(child);
      if (kept) copy.children.set(key, kept);
    }
    return copy.files.length > 0 || copy.children.size > 0 ? copy : null;
  };
  return prune(tree);
}
