// The folder tree of an archive listing, built once, and its pruned copies for a search.

function node(name, fullPath) {
  return { name, fullPath, children: new Map(), files: [], expanded: false };
}

export function pathComponents(path) {
  return String(path).replace(/\//g, "\\").split("\\").filter((c) => c !== "");
}

export function buildGrfFolderTree(files) {
  const root = node("", "");
  root.expanded = true;
  for (const file of files) {
    const parts = pathComponents(file.path);
    let at = root;
    for (let i = 0; i < parts.length - 1; i++) {
      let child = at.children.get(parts[i]);
      if (!child) {
        child = node(parts[i], at.fullPath === "" ? parts[i] : `${at.fullPath}\\${parts[i]}`);
        at.children.set(parts[i], child);
      }
      at = child;
    }
    at.files.push(file);
  }
  return root;
}

// `lowerShown(file)` gives the file's shown path lower-cased; the browser passes its cache.
export function filterGrfFolderTree(tree, searchText, pendingRenames, lowerShown) {
  const needle = String(searchText ?? "").trim().toLowerCase();
  if (needle === "") return tree;
  const shown = lowerShown ?? ((file) => (pendingRenames?.get(file.path) ?? file.path).toLowerCase());
  const prune = (at) => {
    const copy = { name: at.name, fullPath: at.fullPath, children: new Map(), files: [], expanded: at.expanded };
    for (const file of at.files) if (shown(file).includes(needle)) copy.files.push(file);
    for (const [key, child] of at.children) {
      const kept = prune(child);
      if (kept) copy.children.set(key, kept);
    }
    return copy.files.length > 0 || copy.children.size > 0 ? copy : null;
  };
  return prune(tree);
}
