// The GRF sprite browser's rules without the page: the folder tree of the sprite pairs, the
// folders and their pairs, the list under a search, action names and the import's texts.

export const KIND_NOUNS = { npc: "NPC", garment: "garment", mob: "mob" };
const ACTION_NAMES = [
  "Idle",
  "Walk",
  "Sit",
  "Look",
  "Damage",
  "Dead",
  "Atk1",
  "Atk2",
  "Cast",
  "Win",
  "Dead2",
  "Atk3",
];

export function actionLabel(index) {
  return index < ACTION_NAMES.length ? `${ACTION_NAMES[index]}  (${index})` : `Action ${index}`;
}

// `folder` keeps the stored bytes one character each, so a Korean folder reads as Latin-1
// noise; `label` is the same component taken from the decoded `act_path`, for display.
export function buildSpriteFolderTree(rootName, pairs) {
  const root = {
    name: rootName,
    label: rootName,
    fullPath: "",
    children: new Map(),
    pairs: [],
    expanded: true,
  };
  for (const pair of pairs) {
    let at = root;
    const parts = String(pair.folder)
      .split("\\")
      .filter((c) => c !== "");
    const decoded = String(pair.act_path ?? "")
      .split("\\")
      .slice(0, -1)
      .filter((c) => c !== "");
    const labels = decoded.length === parts.length ? decoded : parts;
    for (let i = 0; i < parts.length; i++) {
      let child = at.children.get(parts[i]);
      if (!child) {
        child = {
          name: parts[i],
          label: labels[i],
          fullPath: parts.slice(0, i + 1).join("\\"),
          labelPath: labels.slice(0, i + 1).join("\\"),
          children: new Map(),
          pairs: [],
          expanded: false,
        };
        at.children.set(parts[i], child);
      }
      at = child;
    }
    at.pairs.push(pair);
  }
  sortChildren(root, new Intl.Collator().compare);
  return root;
}

// The tree draws each node's children by their shown name; sorted here, once, so that a redraw
// (the preview's animation among them) costs no comparison.
function sortChildren(node, compare) {
  node.sorted = [...node.children.values()].sort((a, b) => compare(a.label, b.label));
  for (const child of node.sorted) sortChildren(child, compare);
}

// Opens the way to the first folder (depth first, first-met order) that holds pairs.
export function expandFirstWithPairs(root) {
  const walk = (node, trail) => {
    if (node.pairs.length > 0) {
      for (const n of [...trail, node]) n.expanded = true;
      return true;
    }
    for (const child of node.children.values()) if (walk(child, [...trail, node])) return true;
    return false;
  };
  walk(root, []);
}

// The listing's columns ({ names, folder, paths, folders }) as the pairs the records would be.
export function pairsOfColumns({ names, folder, paths, folders }) {
  const pairs = new Array(names.length);
  for (let i = 0; i < names.length; i++) {
    const act = paths[i];
    pairs[i] = {
      name: names[i],
      folder: folders[folder[i]],
      act_path: act,
      spr_path: `${act.slice(0, -3)}spr`,
    };
  }
  return pairs;
}

export function groupPairs(pairs) {
  const byFolder = new Map();
  for (const pair of pairs) {
    const list = byFolder.get(pair.folder);
    if (list) list.push(pair);
    else byFolder.set(pair.folder, [pair]);
  }
  // Plain character order, not the locale's.
  const folders = [...byFolder.keys()].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return { byFolder, folders };
}

export function visiblePairs(folderPairs, searchText) {
  const needle = String(searchText).toLowerCase();
  if (needle === "") return folderPairs;
  return folderPairs.filter((pair) => String(pair.name).toLowerCase().includes(needle));
}

export function importTitle(kind) {
  return `LOADING ${KIND_NOUNS[kind].toUpperCase()}S FROM GRF`;
}

// The pair a page declined (a name it lists already) or that did not read, with the reason.
export const SKIPPED_LISTED = "already in the list";

// `skipped`: [{ name, reason }], each named as the monster page's bulk add names its skips.
export function importStatus(kind, total, skipped) {
  const loaded = total - skipped.length;
  const noun = KIND_NOUNS[kind] + (loaded === 1 ? "" : "s");
  if (skipped.length === 0) return `Loaded ${loaded} ${noun} from GRF.`;
  const reasons = skipped.map((s) => `${s.name}: ${s.reason}`).join("; ");
  return `Loaded ${loaded} ${noun} from GRF (${skipped.length} skipped — ${reasons}).`;
}

export function frameLine(frame, count) {
  return count > 1 ? `Frame ${frame + 1} / ${count}` : "";
}
