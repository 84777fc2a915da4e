// What names the "Add Mob" page (see table.js): pure, no DOM.
export default {
  key: "add-mob",
  label: "Add Mob",
  prefix: "mob",
  fields: { rows: "mobRows", idStart: "mobIdStart", append: "mobAppend", written: "mobWritten" },
  generate: "generate_mob",
  noun: ["mob", "mobs"],
  ids: { space: "sprite", subject: "Monster" },
};
