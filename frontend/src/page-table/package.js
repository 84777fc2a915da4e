// What names the "Add Item Package" page (see table.js): pure, no DOM.
export default {
  key: "item-package",
  label: "Add Item Package",
  fields: { rows: "packageEntries", append: "packageAppend", written: "packageWritten" },
  generate: "generate_package",
  noun: ["package", "packages"],
  // Each entry names its own item id and AegisName.
  ids: { space: "item", id: "item_id", name: "aegis_name" },
};
