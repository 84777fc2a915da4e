// What names the "Add Headgears" page (see table.js): pure, no DOM.
import { COMBO_HINTS } from "./combo-hints.js";

export default {
  key: "headgears",
  label: "Add Headgears",
  prefix: "",
  // Its members in AppState, for the row-list rules.
  fields: {
    rows: "headgearRows",
    descriptions: "headgearDescriptions",
    itemStart: "headgearItemIdStart",
    starts: ["headgearViewIdStart", "headgearItemIdStart"],
    append: "headgearAppend",
    written: "headgearWritten",
  },
  kind: "headgear",
  editor: {
    title: "Item Description",
    descLabel: "Description",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combosHint: COMBO_HINTS.items,
    costume: "costumeHeadgear",
    rerender: false,
  },
  generate: "generate_all",
  noun: ["headgear", "headgears"],
  ids: { space: "item" },
};
