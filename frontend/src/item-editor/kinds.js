// The four item kinds the editors and the preview serve: where each kind's rows, description map,
// item id start and page-wide costume toggle live in AppState.
import { AppState } from "../core/state.js";

const KINDS = {
  headgear: {
    rows: "headgearRows",
    descriptions: "headgearDescriptions",
    itemIdStart: "headgearItemIdStart",
    costume: "costumeHeadgear",
  },
  weapon: {
    rows: "weaponRows",
    descriptions: "weaponDescriptions",
    itemIdStart: "weaponItemIdStart",
    costume: null,
  },
  garment: {
    rows: "garmentRows",
    descriptions: "garmentDescriptions",
    itemIdStart: "garmentItemIdStart",
    costume: "costumeGarment",
  },
  etc: { rows: "etcRows", descriptions: "etcDescriptions", itemIdStart: "etcItemIdStart", costume: null },
};

export function kindState(kind) {
  const fields = KINDS[kind];
  return {
    rows: () => AppState[fields.rows],
    descriptions: () => AppState[fields.descriptions],
    itemIdStart: () => AppState[fields.itemIdStart],
    pageCostume: () => (fields.costume ? Boolean(AppState[fields.costume]) : false),
  };
}
