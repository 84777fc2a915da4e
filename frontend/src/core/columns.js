// The text-input columns of the list pages and the rules of their cells. A column is `{ input,
// field, head, rule }`: `rule.commit(row, text, column)` stores a committed text and says what
// the page does next ({ rerender, shown, warning }); a rule with `clamp(text)` also normalises the
// row before its first render. Pure: no DOM.
import { displayNameFromSprite, leadingInt } from "./rows.js";

// A text-input column: `input` names the cell in its data attribute, `field` the row member.
export const inputColumn = (input, field, head, extra = {}) => ({
  input,
  field,
  head,
  cls: "col-" + input,
  rule: TEXT,
  ...extra,
});

// The outcome with its warning, when there is one.
export const withWarning = (outcome, warning) => (warning ? { ...outcome, warning } : outcome);

// The text as typed, blanks around it dropped.
export const TEXT = {
  commit(row, text, column) {
    row[column.field] = text;
    return { rerender: false };
  },
};

// The text exactly as typed (the monster and NPC lists keep blanks).
export const AS_TYPED = { ...TEXT, asTyped: true };

// A sprite name that also gives the display name and drops the imported picture.
export const NAME_FROM_SPRITE = {
  commit(row, text) {
    row.sprite_name = text;
    row.display_name = displayNameFromSprite(text);
    delete row.image_path;
    return { rerender: false };
  },
};

export const clampText = (text, fallback, min, max) =>
  String(Math.min(max, Math.max(min, leadingInt(text, fallback))));

// A number cell kept within [min, max]; a text without a leading number reads as `fallback`.
// `refused(value)`, when given, is what Generate says of a kept value.
export function clampRule({ label, fallback, min, max, refused }) {
  const clamp = (text) => clampText(text, fallback, min, max);
  // The stored text, and a warning when the typed number was changed.
  const check = (text) => {
    const value = clamp(text);
    const typed = leadingInt(text, null);
    if (typed === null && text !== "")
      return { value, warning: `${label} "${text}" is not a number: set to ${value}.` };
    if (typed !== null && String(typed) !== value)
      return { value, warning: `${label} ${typed} is outside ${min}-${max}: set to ${value}.` };
    return { value };
  };
  return {
    clamp,
    check,
    commit(row, text, column) {
      const { value, warning } = check(text);
      row[column.field] = value;
      return withWarning({ rerender: false, shown: value }, warning ?? refused?.(value));
    },
  };
}

// The most card slots an item has: the generators refuse more.
export const SLOT = clampRule({ label: "Slot", fallback: 0, min: 0, max: 4 });
export const REFINE = clampRule({ label: "Refine", fallback: 0, min: 0, max: 1 });

// What a committed text of the input column `key` does to the row.
export function commitCell(columns, row, key, typed) {
  const column = columns.find((c) => c.input === key);
  if (!column?.rule) return { rerender: false };
  const text = column.rule.asTyped ? typed : String(typed ?? "").trim();
  return column.rule.commit(row, text, column);
}

// The clamps of the columns applied to a row, which is returned.
export function clampRow(columns, row) {
  for (const column of columns)
    if (column.rule?.clamp) row[column.field] = column.rule.clamp(row[column.field]);
  return row;
}

export const hasClamps = (columns) => columns.some((column) => column.rule?.clamp);
