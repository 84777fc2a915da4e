// What names the "Add GM Commands" page (see table.js): pure, no DOM.
export default {
  key: "add-gm-commands",
  label: "Add GM Commands",
};
