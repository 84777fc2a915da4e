// The four item kinds the editors and the preview serve, from the page table: where each kind's
// rows, description map, item id start and page-wide costume toggle live in AppState, and its
// description editor (texts from the page, element ids from the page's prefix).
import { AppState } from "../core/state.js";
import { idPrefix, PAGE_TABLE } from "../page-table/table.js";

const ITEM_PAGES = PAGE_TABLE.filter((page) => page.kind);

const KINDS = Object.fromEntries(ITEM_PAGES.map((page) => [page.kind, page]));

// The editor's element ids: "modalWeaponDesc", "combosDbStatusWeapon", …; the headgear page's
// ids have no prefix, and its buttons no "Desc" ("modalCancel").
export function editorIds(prefix) {
  const buttons = prefix ? `modal${prefix}Desc` : "modal";
  return {
    desc: `modal${prefix}Desc`,
    script: `modal${prefix}Script`,
    combos: `modal${prefix}Combos`,
    comboStatus: `combosDbStatus${prefix}`,
    bonus: `modal${prefix}BonusPreview`,
    card: `modal${prefix}DescPreview`,
    cancel: `${buttons}Cancel`,
    ok: `${buttons}Ok`,
    costume: `modal${prefix}DescCostume`,
    hasScript: `modal${prefix}HasScript`,
    scriptWrap: `modal${prefix}ScriptWrap`,
  };
}

function editorConfig(page) {
  const { toggle, hasScript, costume: _pageCostume, ...texts } = page.editor;
  const { costume, hasScript: hasScriptId, scriptWrap, ...ids } = editorIds(idPrefix(page));
  return {
    ...texts,
    ...ids,
    ...(toggle ? { toggle: { ...toggle, id: costume } } : {}),
    ...(hasScript ? { hasScript: { id: hasScriptId, wrap: scriptWrap } } : {}),
  };
}

export const EDITOR_CONFIG = Object.fromEntries(ITEM_PAGES.map((page) => [page.kind, editorConfig(page)]));

export function kindState(kind) {
  const { fields, editor } = KINDS[kind];
  return {
    rows: () => AppState[fields.rows],
    descriptions: () => AppState[fields.descriptions],
    itemIdStart: () => AppState[fields.itemStart],
    pageCostume: () => (editor.costume ? Boolean(AppState[editor.costume]) : false),
  };
}
