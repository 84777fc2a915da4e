// What names the "Add Weapon" page (see table.js): pure, no DOM.
import { COMBO_HINTS } from "./combo-hints.js";

export default {
  key: "costume-weapon",
  label: "Add Weapon",
  prefix: "weapon",
  // Its members in AppState, for the row-list rules; New List also forgets every status.
  fields: {
    rows: "weaponRows",
    descriptions: "weaponDescriptions",
    itemStart: "weaponItemIdStart",
    starts: ["weaponItemIdStart", "weaponIdStart"],
    append: "weaponAppend",
    written: "weaponWritten",
    clearSets: ["weaponJobsVisited", "weaponOptionsVisited", "weaponResetRows"],
  },
  kind: "weapon",
  editor: {
    title: "Weapon Description",
    toggle: { label: "Costume Weapon", field: "costume_weapon" },
    descLabel: "Item Description",
    scriptPlaceholder: "Ex: bonus bStr,1;",
    combosHint: COMBO_HINTS.items,
    costume: null,
    rerender: true,
  },
  generate: "generate_weapons",
  noun: ["weapon", "weapons"],
  ids: { space: "item" },
};
