// The etc rows' input columns; see the headgear page's cells for what a commit returns.
import { leadingInt } from "../../core/rows.js";
import { commitCell, inputColumn, NAME_FROM_SPRITE } from "../../core/columns.js";
import { latinNameNote } from "../../core/cell-faults.js";
import { tsvRows } from "../../core/tsv.js";
import etcNamesText from "../../../../src/commands/generate/data/etc_names.tsv";

// Half the buy price, rounded down; a price without leading digits sells for 0.
export const sellFromBuy = (buy) => String(Math.floor(leadingInt(buy, 0) * 0.5));

const BUY = {
  commit(row, text) {
    row.buy = text;
    row.sell = sellFromBuy(text);
    return { rerender: true };
  },
};

export const ETC_COLUMNS = [
  inputColumn("sprite", "sprite_name", "Sprite Name", { rule: NAME_FROM_SPRITE }),
  inputColumn("display", "display_name", "Display Name", { note: latinNameNote }),
  inputColumn("buy", "buy", "Buy", { rule: BUY }),
  inputColumn("sell", "sell", "Sell"),
  inputColumn("weight", "weight", "Weight", { placeholder: "10" }),
];

export const applyEtcCell = (row, column, typed) => commitCell(ETC_COLUMNS, row, column, typed);

// The keys of the server's Flags and Trade blocks, as the generator checks them (block, name, what
// the key takes, whether the page offers it): only keys that take true are offered.
const ETC_KEYS = tsvRows(etcNamesText).map(([block, name, takes, offered]) => ({
  block,
  name,
  takes,
  offered: offered === "yes",
}));
const offeredIn = (block) =>
  ETC_KEYS.filter((key) => key.block === block && key.offered).map((key) => key.name);
export const etcItemFlags = offeredIn("flag");
export const tradeRestrictions = offeredIn("trade");

const TRUE_FLAGS = ETC_KEYS.filter((key) => key.block === "flag" && key.takes === "true").map(
  (key) => key.name,
);

// Why Generate refuses `name` as an item flag, or null when it takes it.
export function flagFault(name) {
  const key = ETC_KEYS.find((k) => k.name === name && k.block === "flag");
  if (key?.takes === "true") return null;
  if (key) return `"${name}" takes ${key.takes} in rAthena, not true: leave it out of the flags.`;
  if (ETC_KEYS.some((k) => k.name === name && k.block === "trade"))
    return `"${name}" is a trade restriction, not an item flag: choose it under Trade Restrictions.`;
  return `"${name}" is not an item flag rAthena knows (${TRUE_FLAGS.join(", ")}).`;
}

export const splitNames = (text) =>
  String(text ?? "")
    .split(",")
    .map((name) => name.trim())
    .filter(Boolean);

// "2 selected", or "Click here" for a blank cell.
export const namesButtonText = (text) =>
  String(text ?? "").trim() === "" ? "Click here" : splitNames(text).length + " selected";

// The ticked names in the dialog's order, each name once: a flag written twice would give the
// item database a repeated key.
export const joinTicked = (names) => [...new Set(names)].join(",");
