// What names the "Add Etc" page (see table.js): pure, no DOM.
import { COMBO_HINTS } from "./combo-hints.js";

export default {
  key: "costume-etc",
  label: "Add Etc",
  prefix: "etc",
  // Its members in AppState, for the row-list rules; every etc run writes its files anew.
  fields: {
    rows: "etcRows",
    descriptions: "etcDescriptions",
    itemStart: "etcItemIdStart",
    starts: ["etcItemIdStart"],
    written: "etcWritten",
  },
  kind: "etc",
  editor: {
    title: "Etc Item Description",
    hasScript: true,
    descLabel: "Description",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combosHint: COMBO_HINTS.garments,
    costume: null,
    rerender: true,
  },
  generate: "generate_etc",
  noun: ["etc item", "etc items"],
  ids: { space: "item" },
};
