// What names the "Add Garment" page (see table.js): pure, no DOM.
import { COMBO_HINTS } from "./combo-hints.js";

export default {
  key: "costume-garment",
  label: "Add Garment",
  prefix: "garment",
  // Its members in AppState, for the row-list rules.
  fields: {
    rows: "garmentRows",
    descriptions: "garmentDescriptions",
    itemStart: "garmentItemIdStart",
    starts: ["garmentItemIdStart", "spriterobeIdStart"],
    append: "garmentAppend",
    written: "garmentWritten",
  },
  kind: "garment",
  editor: {
    title: "Garment Description",
    toggle: { label: "Costume Garment", field: "costume_garment" },
    descLabel: "Item Description",
    scriptPlaceholder: "Ex: bonus bVit,1;",
    combosHint: COMBO_HINTS.garments,
    costume: "costumeGarment",
    rerender: true,
  },
  generate: "generate_garments",
  noun: ["garment", "garments"],
  ids: { space: "item" },
};
