// What names the "Add NPC" page (see table.js): pure, no DOM.
export default {
  key: "add-npc",
  label: "Add NPC",
  prefix: "npc",
  fields: { rows: "npcRows", idStart: "npcIdStart", append: "npcAppend", written: "npcWritten" },
  generate: "generate_npc",
  noun: ["NPC", "NPCs"],
  ids: { space: "sprite", subject: "NPC" },
};
