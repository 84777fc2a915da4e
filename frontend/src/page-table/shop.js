// What names the "Add Shop NPC" page (see table.js): pure, no DOM.
export default {
  key: "add-shop-npc",
  label: "Add Shop NPC",
  fields: { rows: "shops", written: "shopWritten" },
  generate: "generate_shop_npc",
  noun: ["shop", "shops"],
};
