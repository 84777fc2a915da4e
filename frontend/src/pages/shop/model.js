// The shop list's rules: new shops, addresses on the NPC sprite list site and the item image
// host, the id an item is known by, picker additions, Item Info lines and the parameters of
// generate_shop_npc. Pure: lookups and hosts come in as arguments.
import { stripColourCodes } from "../../item-editor/colour.js";
import { leadingInt as integerOf } from "../../core/rows.js";

export function newShop() {
  return { shopName: "New Shop", map: "prontera", x: 150, y: 150, direction: 0, spriteId: 46, items: [] };
}

// spriteName(id): the sprite's client name, or undefined when the table has no row.
export function npcSpriteUrl(host, spriteId, spriteName) {
  const name = spriteName(spriteId);
  return name !== undefined && name !== null
    ? `https://${host}/dev/npclist/i/${name}.gif`
    : `https://${host}/dev/npclist/npc/${spriteId}.gif`;
}

export function npcListPageUrl(host, spriteId) {
  return `https://${host}/dev/npclist/?${spriteId}`;
}

export function itemIconUrl(host, itemId) {
  return `https://${host}/images/items/item/${itemId}.png`;
}

// The id used for an item: its own, else the first catalogue entry with exactly its AegisName,
// else the item name table's, else 0.
export function resolveShopItemId(item, catalogueByAegis, idByName) {
  if (item.itemId > 0) return item.itemId;
  const entry = catalogueByAegis(item.aegisName);
  if (entry) return entry.id;
  return idByName(item.aegisName) ?? 0;
}

export const nonNegative = (text) => Math.max(0, integerOf(text, 0));
export const directionOf = (value) => {
  const n = integerOf(value, 0);
  return n >= 0 && n <= 5 ? n : 0;
};

const spaced = (aegis) => aegis.replaceAll("_", " ");

export function draftFromRow({ id, aegis, name }, price) {
  return { itemId: id, aegisName: aegis, displayName: name || spaced(aegis), price };
}

// A hand-typed AegisName: the catalogue's entry gives the id and name when it has one.
export function manualDraft(aegis, catalogueByAegis, price) {
  const entry = catalogueByAegis(aegis);
  return {
    itemId: entry ? entry.id : 0,
    aegisName: aegis,
    displayName: entry?.display_name || spaced(aegis),
    price,
  };
}

// A shop sells an item once: a draft for an item the shop holds, or one earlier in the same
// addition, is left out. Items are the same when their ids (known, not 0) are, or their
// AegisNames in any letter case (an item typed by hand gets its id only when generated).
export function withoutShopDuplicates(items, drafts) {
  const ids = new Set();
  const names = new Set();
  const take = (item) => {
    if (item.itemId > 0) ids.add(item.itemId);
    names.add(String(item.aegisName ?? "").toLowerCase());
  };
  for (const item of items) take(item);
  const added = [];
  const duplicates = [];
  for (const draft of drafts) {
    if ((draft.itemId > 0 && ids.has(draft.itemId)) || names.has(String(draft.aegisName ?? "").toLowerCase()))
      duplicates.push(draft);
    else {
      take(draft);
      added.push(draft);
    }
  }
  return { added, duplicates };
}

export const shopDuplicatesText = (duplicates) =>
  duplicates.length === 0
    ? null
    : `Already in the shop, not added again: ${duplicates
        .map((d) => (d.itemId > 0 ? `${d.aegisName} (${d.itemId})` : d.aegisName))
        .join(", ")}`;

export function bulkLines(text) {
  return String(text ?? "")
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

// A bulk line that starts with a number finds that id; any other its AegisName or name,
// ignoring letter case.
export function bulkMatch(entries, line) {
  const id = integerOf(line, null);
  if (id !== null) return entries.find((entry) => entry.id === id);
  const lower = line.toLowerCase();
  return entries.find(
    (entry) =>
      entry.aegis_name.toLowerCase() === lower || String(entry.display_name ?? "").toLowerCase() === lower,
  );
}

// The drafts of the lines that match, and the lines that match nothing (named to the user).
export function bulkDrafts(entries, text, price) {
  const drafts = [];
  const unresolved = [];
  for (const line of bulkLines(text)) {
    const entry = bulkMatch(entries, line);
    if (entry)
      drafts.push({ itemId: entry.id, aegisName: entry.aegis_name, displayName: entry.display_name, price });
    else unresolved.push(line);
  }
  return { drafts, unresolved };
}

export function bulkUnresolvedText(unresolved) {
  return unresolved.length === 0 ? null : `No item in the loaded databases for: ${unresolved.join(", ")}`;
}

// A lookup that never reached its host (no network, no name service) fails in the back end
// with this text; the preview then says so in words and the raw text goes to the status line.
const UNREACHED = "error sending request for url";
export const PREVIEW_OFFLINE = "Preview unavailable offline";

export function spritePreviewFailure(error) {
  const text = String(error);
  return text.startsWith(UNREACHED)
    ? { shown: PREVIEW_OFFLINE, status: `NPC sprite preview: ${text}` }
    : { shown: "The back-end call failed: " + text, status: null };
}

const present = (record, keys) => keys.map((key) => record[key]).find((v) => v !== undefined && v !== null);

// The Item Info title and lines from the item service's record.
export function itemInfoFromRecord(record, fallbackTitle, price) {
  const title = record.name ? String(record.name) : fallbackTitle;
  const lines = [];
  const description = present(record, [
    "description",
    "identifiedDescriptionName",
    "unidentifiedDescriptionName",
  ]);
  if (description !== undefined && description !== "") {
    const text = stripColourCodes(String(description)).replace(/\r\n/g, "\n").replace(/\n+/g, " ").trim();
    if (text !== "") lines.push(text);
  }
  const sell = present(record, ["sellPrice", "price", "sell"]);
  if (sell !== undefined) lines.push(`Sell price: ${sell} zeny`);
  if (record.weight !== undefined && record.weight !== null) lines.push(`Weight: ${record.weight}`);
  lines.push(`Shop price: ${price} zeny`);
  return { title, lines };
}

// The argument object of generate_shop_npc, or the items that still have no id. An item the
// user typed by hand is sent with the id it resolves to; id 0 would sell nothing in game.
export function shopArgs(shops, resolveId) {
  const missing = [];
  const out = shops.map((shop) => ({
    shop_name: shop.shopName,
    map: shop.map,
    x: shop.x,
    y: shop.y,
    direction: shop.direction,
    sprite_id: shop.spriteId,
    items: shop.items.map((item) => {
      const itemId = resolveId(item);
      if (!(itemId > 0)) missing.push({ shop: shop.shopName, aegis: item.aegisName });
      return {
        item_id: itemId,
        aegis_name: item.aegisName,
        display_name: item.displayName,
        price: item.price,
      };
    }),
  }));
  return missing.length > 0 ? { missing } : { args: { params: { shops: out } } };
}

export function missingIdMessage(missing) {
  const named = missing.map(({ shop, aegis }) => `${aegis || "(no AegisName)"} in ${shop}`).join(", ");
  return `No item id for ${named}: load an item database that holds ${missing.length === 1 ? "it" : "them"}, or remove ${
    missing.length === 1 ? "it" : "them"
  }.`;
}

// Moves the item at `from` to the place of `to`.
export function moveItem(items, from, to) {
  const [item] = items.splice(from, 1);
  items.splice(to, 0, item);
}

// Only image data from the services is shown, and only as an image of the expected kind.
export function imageDataUrl(value, type) {
  const text = typeof value === "string" ? value : "";
  const prefix = `data:image/${type};base64,`;
  return text.startsWith(prefix) && /^[A-Za-z0-9+/]*={0,2}$/.test(text.slice(prefix.length)) ? text : null;
}
