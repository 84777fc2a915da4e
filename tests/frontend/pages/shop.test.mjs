// The shop page's rules: addresses, the id an item is known by, picker and bulk additions,
// Item Info lines, image data checks, the generate_shop_npc arguments and what Generate sends.
import assert from "node:assert/strict";
import test from "node:test";

import {
  bulkDrafts,
  bulkUnresolvedText,
  shopDuplicatesText,
  withoutShopDuplicates,
  spritePreviewFailure,
  directionOf,
  draftFromRow,
  imageDataUrl,
  itemIconUrl,
  itemInfoFromRecord,
  manualDraft,
  missingIdMessage,
  moveItem,
  newShop,
  nonNegative,
  npcListPageUrl,
  npcSpriteUrl,
  resolveShopItemId,
  shopArgs,
} from "../../../frontend/src/pages/shop/model.js";
import { generateShopFile } from "../../../frontend/src/pages/shop/generate.js";
import { AppState } from "../../../frontend/src/core/state.js";
import { fakeStatusLine } from "../catalogue/fake-status.mjs";

const entry = (id, aegis_name, display_name = "", item_type = "Etc") => ({
  id,
  aegis_name,
  display_name,
  item_type,
});
const sprites = new Map([
  [46, "1_ETC_01"],
  [720, "ORC_LORD"],
]);
const spriteName = (id) => sprites.get(id);

test("addresses on the NPC sprite list site and the image host", () => {
  const cases = [
    [npcSpriteUrl("nn.ai4rei.net", 46, spriteName), "https://nn.ai4rei.net/dev/npclist/i/1_ETC_01.gif"],
    [npcSpriteUrl("nn.ai4rei.net", 31, spriteName), "https://nn.ai4rei.net/dev/npclist/npc/31.gif"],
    [npcSpriteUrl("127.0.0.1:9", 720, spriteName), "https://127.0.0.1:9/dev/npclist/i/ORC_LORD.gif"],
    [npcListPageUrl("nn.ai4rei.net", 46), "https://nn.ai4rei.net/dev/npclist/?46"],
    [
      itemIconUrl("static.divine-pride.net", 501),
      "https://static.divine-pride.net/images/items/item/501.png",
    ],
  ];
  for (const [got, expected] of cases) assert.equal(got, expected);
});

test("a new shop and the detail readings", () => {
  assert.deepEqual(newShop(), {
    shopName: "New Shop",
    map: "prontera",
    x: 150,
    y: 150,
    direction: 0,
    spriteId: 46,
    items: [],
  });
  const cases = [
    [nonNegative, "-5", 0],
    [nonNegative, "", 0],
    [nonNegative, "120z", 120],
    [directionOf, "5", 5],
    [directionOf, "6", 0],
    [directionOf, "-1", 0],
  ];
  for (const [read, text, expected] of cases) assert.equal(read(text), expected, `${read.name} ${text}`);
});

test("the id of an item: own, catalogue (exact case), name table, 0", () => {
  const catalogue = new Map([["Red_Potion", entry(501, "Red_Potion")]]);
  const byAegis = (aegis) => catalogue.get(aegis);
  const names = (aegis) => ({ RED_POTION: 501, JELLOPY: 909 })[aegis.toUpperCase()];
  const cases = [
    [{ itemId: 1201, aegisName: "Red_Potion" }, 1201],
    [{ itemId: 0, aegisName: "Red_Potion" }, 501],
    [{ itemId: 0, aegisName: "jellopy" }, 909],
    [{ itemId: 0, aegisName: "Unknown_Thing" }, 0],
  ];
  for (const [item, expected] of cases)
    assert.equal(resolveShopItemId(item, byAegis, names), expected, item.aegisName);
});

test("additions from a row, by hand and in bulk", () => {
  assert.deepEqual(draftFromRow({ id: 501, aegis: "Red_Potion", name: "" }, 50), {
    itemId: 501,
    aegisName: "Red_Potion",
    displayName: "Red Potion",
    price: 50,
  });
  assert.deepEqual(
    draftFromRow({ id: 501, aegis: "Red_Potion", name: "Red Potion!" }, 0).displayName,
    "Red Potion!",
  );
  const catalogue = [
    entry(501, "Red_Potion", "Red Potion"),
    entry(502, "Orange_Potion", ""),
    entry(1101, "Sword", "Sword"),
  ];
  const byAegis = (aegis) => catalogue.find((e) => e.aegis_name === aegis);
  assert.deepEqual(manualDraft("Red_Potion", byAegis, 10), {
    itemId: 501,
    aegisName: "Red_Potion",
    displayName: "Red Potion",
    price: 10,
  });
  assert.deepEqual(manualDraft("Orange_Potion", byAegis, 10).displayName, "Orange Potion");
  assert.deepEqual(
    manualDraft("red_potion", () => undefined, 10),
    { itemId: 0, aegisName: "red_potion", displayName: "red potion", price: 10 },
  );

  const bulk = bulkDrafts(catalogue, "501\r\n  sword \n\nNo_Such_Thing\nORANGE_POTION\n", 7);
  assert.deepEqual(bulk, {
    drafts: [
      { itemId: 501, aegisName: "Red_Potion", displayName: "Red Potion", price: 7 },
      { itemId: 1101, aegisName: "Sword", displayName: "Sword", price: 7 },
      { itemId: 502, aegisName: "Orange_Potion", displayName: "", price: 7 },
    ],
    unresolved: ["No_Such_Thing"],
  });
  const none = bulkDrafts(catalogue, "nothing\n999", 1);
  assert.deepEqual(none, { drafts: [], unresolved: ["nothing", "999"] });
  assert.equal(bulkUnresolvedText(none.unresolved), "No item in the loaded databases for: nothing, 999");
  assert.equal(bulkUnresolvedText([]), null);
});

test("the sprite preview names a site it could not reach in words, other failures as they are", () => {
  const cases = [
    [
      "error sending request for url (https://h/dev/npclist/i/x.gif): Couldn't resolve host name",
      "Preview unavailable offline",
      "NPC sprite preview: error sending request for url (https://h/dev/npclist/i/x.gif): Couldn't resolve host name",
    ],
    ["HTTP 404 Not Found", "The back-end call failed: HTTP 404 Not Found", null],
  ];
  for (const [error, shown, status] of cases)
    assert.deepEqual(spritePreviewFailure(error), { shown, status }, error);
});

test("Item Info lines from the item service's record", () => {
  const cases = [
    [{}, { title: "Fallback", lines: ["Shop price: 10 zeny"] }],
    [
      {
        name: "Red Potion",
        description: "^000088Heals^000000 a bit.\r\n\r\nDrink it.",
        sellPrice: 25,
        weight: 7,
      },
      {
        title: "Red Potion",
        lines: ["Heals a bit. Drink it.", "Sell price: 25 zeny", "Weight: 7", "Shop price: 10 zeny"],
      },
    ],
    [
      { identifiedDescriptionName: "  ", price: 0 },
      { title: "Fallback", lines: ["Sell price: 0 zeny", "Shop price: 10 zeny"] },
    ],
    [
      { description: null, unidentifiedDescriptionName: "Unknown", sell: 3 },
      { title: "Fallback", lines: ["Unknown", "Sell price: 3 zeny", "Shop price: 10 zeny"] },
    ],
  ];
  for (const [record, expected] of cases)
    assert.deepEqual(itemInfoFromRecord(record, "Fallback", 10), expected, JSON.stringify(record));
});

test("only image data of the expected kind is shown", () => {
  const cases = [
    ["data:image/png;base64,iVBORw0KGgo=", "png", true],
    ["data:image/gif;base64,R0lGODlh", "gif", true],
    ["data:image/gif;base64,R0lGODlh", "png", false],
    ["data:text/html;base64,PHNjcmlwdD4=", "png", false],
    ["javascript:alert(1)", "png", false],
    ['data:image/png;base64,AAAA" onerror="x', "png", false],
    [42, "png", false],
  ];
  for (const [value, type, shown] of cases)
    assert.equal(imageDataUrl(value, type), shown ? value : null, String(value));
});

test("generate_shop_npc arguments: key order, ids resolved, items without an id named", () => {
  const shops = [
    {
      shopName: "Potions",
      map: "prontera",
      x: 150,
      y: 151,
      direction: 2,
      spriteId: 46,
      items: [
        { itemId: 501, aegisName: "Red_Potion", displayName: "Red Potion", price: 50 },
        { itemId: 0, aegisName: "Jellopy", displayName: "Jellopy", price: 3 },
      ],
    },
    { shopName: "Empty", map: "izlude", x: 1, y: 2, direction: 0, spriteId: 0, items: [] },
  ];
  const resolve = (item) => (item.itemId > 0 ? item.itemId : item.aegisName === "Jellopy" ? 909 : 0);
  assert.equal(
    JSON.stringify(shopArgs(shops, resolve)),
    JSON.stringify({
      args: {
        params: {
          shops: [
            {
              shop_name: "Potions",
              map: "prontera",
              x: 150,
              y: 151,
              direction: 2,
              sprite_id: 46,
              items: [
                { item_id: 501, aegis_name: "Red_Potion", display_name: "Red Potion", price: 50 },
                { item_id: 909, aegis_name: "Jellopy", display_name: "Jellopy", price: 3 },
              ],
            },
            { shop_name: "Empty", map: "izlude", x: 1, y: 2, direction: 0, sprite_id: 0, items: [] },
          ],
        },
      },
    }),
  );
  const { missing } = shopArgs(shops, () => 0);
  assert.deepEqual(missing, [
    { shop: "Potions", aegis: "Red_Potion" },
    { shop: "Potions", aegis: "Jellopy" },
  ]);
  assert.equal(
    missingIdMessage(missing.slice(0, 1)),
    "No item id for Red_Potion in Potions: load an item database that holds it, or remove it.",
  );
  assert.equal(
    missingIdMessage(missing),
    "No item id for Red_Potion in Potions, Jellopy in Potions: load an item database that holds them, or remove them.",
  );
});

test("dragging an item to another row's place", () => {
  const cases = [
    [0, 2, ["b", "c", "a"]],
    [2, 0, ["c", "a", "b"]],
    [1, 1, ["a", "b", "c"]],
  ];
  for (const [from, to, expected] of cases) {
    const items = ["a", "b", "c"];
    moveItem(items, from, to);
    assert.deepEqual(items, expected, `${from} -> ${to}`);
  }
});

test("a shop takes an item once: by id, or by AegisName in any case when an id is not known", () => {
  const item = (itemId, aegisName) => ({ itemId, aegisName, displayName: aegisName, price: 100 });
  const held = [item(505, "Blue_Potion"), item(0, "Red_Potion")];
  const { added, duplicates } = withoutShopDuplicates(held, [
    item(505, "Blue_Potion"),
    item(501, "RED_POTION"),
    item(0, "blue_potion"),
    item(502, "Orange_Potion"),
    item(502, "Orange_Potion"),
    item(0, "Custom_Thing"),
  ]);
  assert.deepEqual(
    added.map((d) => d.aegisName),
    ["Orange_Potion", "Custom_Thing"],
  );
  assert.equal(
    shopDuplicatesText(duplicates),
    "Already in the shop, not added again: Blue_Potion (505), RED_POTION (501), blue_potion, Orange_Potion (502)",
  );
  assert.equal(shopDuplicatesText([]), null);
});

// Generate sends the list's identity, the same on every run of the page's list; a rewrite
// question the user answered Add to them before, over no more rows, adds again without asking.
test("Generate sends the shops with the list's identity and adds where the user chose so", async () => {
  const line = fakeStatusLine();
  const question = {
    question: "shop_npc.txt holds 1 row that is not in this list.",
    ask: "rewrite",
    summary: "1 file holds rows that are not in this list",
    files: [{ file: "shop_npc.txt", rows: 1 }],
  };
  const sent = [];
  let answers = [];
  globalThis.window = {
    tovik: {
      invokeCommand: async (name, args) => {
        sent.push({ name, params: args.params });
        return answers.shift() ?? { written: {} };
      },
    },
  };
  AppState.shops = [
    { ...newShop(), items: [{ itemId: 501, aegisName: "Red_Potion", displayName: "", price: 5 }] },
  ];
  AppState.shopWritten = {};
  await generateShopFile();
  await generateShopFile();
  assert.equal(sent.length, 2);
  assert.equal(sent[0].name, "generate_shop_npc");
  assert.match(sent[0].params.list, /^[0-9a-f]{32}$/);
  assert.equal(sent[1].params.list, sent[0].params.list);
  assert.equal(sent[0].params.append, undefined);
  assert.equal(line.text, "Shop NPC file generated successfully!");

  AppState.shopWritten.added = { "shop_npc.txt": 1 };
  answers = [question];
  sent.length = 0;
  await generateShopFile();
  assert.deepEqual(
    sent.map((s) => s.params.append),
    [undefined, true],
  );
  assert.equal(line.text, "Shop NPC file generated successfully!");
});
