// What a committed cell edit of an etc row does; see the headgear page's cells for the result.
import { leadingInt } from "../../core/rows.js";
import { applyNameCell } from "../headgear/cells.js";

// Half the buy price, rounded down; a price without leading digits sells for 0.
export const sellFromBuy = (buy) => String(Math.floor(leadingInt(buy, 0) * 0.5));

export function applyEtcCell(row, column, typed) {
  const text = String(typed ?? "").trim();
  const named = applyNameCell(row, column, text);
  if (named) return named;
  switch (column) {
    case "buy":
      row.buy = text;
      row.sell = sellFromBuy(text);
      return { rerender: true };
    case "sell":
    case "weight":
      row[column] = text;
      return { rerender: false };
    default:
      return { rerender: false };
  }
}

// Only flags the generator writes as "true": DropEffect takes an effect name, so it is not offered.
export const etcItemFlags = [
  "BuyingStore",
  "DeadBranch",
  "Container",
  "UniqueId",
  "BindOnEquip",
  "DropAnnounce",
  "NoConsume",
];
export const tradeRestrictions = [
  "NoDrop",
  "NoTrade",
  "NoSell",
  "NoCart",
  "NoStorage",
  "NoGuildStorage",
  "NoMail",
  "NoAuction",
];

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

// The page's members in AppState, for the row-list rules; every etc run writes its files anew.
export const ETC_FIELDS = {
  rows: "etcRows",
  descriptions: "etcDescriptions",
  itemStart: "etcItemIdStart",
  starts: ["etcItemIdStart"],
  written: "etcWritten",
};
