// The etc rows' input columns; see the headgear page's cells for what a commit returns.
import { leadingInt } from "../../core/rows.js";
import { commitCell, inputColumn, NAME_FROM_SPRITE } from "../../core/columns.js";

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
  inputColumn("display", "display_name", "Display Name"),
  inputColumn("buy", "buy", "Buy", { rule: BUY }),
  inputColumn("sell", "sell", "Sell"),
  inputColumn("weight", "weight", "Weight", { placeholder: "10" }),
];

export const applyEtcCell = (row, column, typed) => commitCell(ETC_COLUMNS, row, column, typed);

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
