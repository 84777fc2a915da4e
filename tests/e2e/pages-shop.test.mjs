// The shop NPC page in the real window against the real back end: the NPC sprite preview, item
// icons and item details come from a loopback HTTPS server standing in for the NPC sprite list
// site and the item service; items come from the corpus rAthena files through the scripted
// dialog; generate_shop_npc's file is read back.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-shop.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { sleep } from "./app-session.mjs";
import { corpusRathenaOrSkip, MARKUP, openWithLoopback } from "./catalogue-loopback.mjs";

const rathena = corpusRathenaOrSkip();

const GIF = Buffer.from("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==", "base64");
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
  "base64",
);
const KEY = "k-secret 1";

const { app, server, status } = await openWithLoopback((url) => {
  if (url === "/dev/npclist/i/1_ETC_01.gif") return { body: GIF, type: "image/gif" };
  if (/^\/images\/items\/item\/\d+\.png$/.test(url)) return { body: PNG, type: "image/png" };
  if (url === `/api/database/Item/501?apiKey=${encodeURIComponent(KEY)}&server=iRO`)
    return {
      type: "application/json",
      body: JSON.stringify({
        name: MARKUP,
        description: "^FF0000Heals^000000\r\n\r\nsome HP.",
        sellPrice: 25,
        weight: 7,
      }),
    };
  return null;
});
const names = () =>
  app.run("return [...document.querySelectorAll('.shop-item-name')].map((s) => s.textContent)");
const prices = () =>
  app.run("return [...document.querySelectorAll('.shop-price-input')].map((i) => i.value)");

test("a new shop, its sprite preview and the npclist link", async () => {
  await app.click("[data-page='add-shop-npc']");
  assert.equal(await app.text(".shop-empty-hint"), "Select or create a shop to edit details.");
  await app.click("#btnShopCreate");
  assert.equal(await app.text(".shop-row-active"), "New Shop");
  assert.deepEqual(
    await app.run(
      "return ['shopMapInput', 'shopXInput', 'shopYInput', 'shopSpriteIdInput'].map((id) => document.getElementById(id).value)",
    ),
    ["prontera", "150", "150", "46"],
  );
  const url = await app.run("return document.getElementById('shopSpritePreview').dataset.spriteUrl");
  assert.equal(url, `https://${server.host}/dev/npclist/i/1_ETC_01.gif`);
  assert.equal(
    await app.run("return document.querySelector('.shop-sprite-link').getAttribute('href')"),
    `https://${server.host}/dev/npclist/?46`,
  );
  await app.waitFor("return document.getElementById('shopSpriteDebug').textContent === 'OK'");
  assert.match(
    await app.run("return document.getElementById('shopSpritePreview').src"),
    /^data:image\/gif;base64,/,
  );
  assert.equal(
    await app.run("return getComputedStyle(document.getElementById('shopSpritePlaceholder')).display"),
    "none",
  );

  // An id without a sprite name is addressed by number; the site has nothing there.
  await app.type("#shopSpriteIdInput", "31");
  assert.equal(
    await app.run("return document.getElementById('shopSpritePreview').dataset.spriteUrl"),
    `https://${server.host}/dev/npclist/npc/31.gif`,
  );
  await app.waitFor("return /failed/.test(document.getElementById('shopSpriteDebug').textContent)");
  assert.equal(
    await app.run("return getComputedStyle(document.getElementById('shopSpritePreview')).display"),
    "none",
  );
  assert.equal(await status(), "Ready", "the preview never reports in the status line");

  // The link opens in the system browser; the window keeps the page.
  const pageUrl = await app.run("return location.href");
  await app.click(".shop-sprite-link");
  await app.waitFor("return true");
  for (let i = 0; i < 50 && app.xdgOpenCalls().length === 0; i++) await sleep(100);
  assert.deepEqual(app.xdgOpenCalls(), [[`https://${server.host}/dev/npclist/?31`]]);
  assert.equal(await app.run("return location.href"), pageUrl);
  assert.equal((await app.session.handles()).length, 1);

  await app.type("#shopNameInput", "   ");
  await app.type("#shopMapInput", "");
  await app.click(".shop-dir-pill:nth-child(3)");
  assert.equal(await app.text(".shop-row-active"), "New Shop");
  assert.equal(await app.value("#shopMapInput"), "prontera");
  assert.equal(
    await app.run("return document.querySelector('input[name=shopDirection]:checked').value"),
    "2",
  );
  await app.type("#shopNameInput", "Potion Shop");
  await app.type("#shopSpriteIdInput", "-4");
  assert.equal(await app.value("#shopSpriteIdInput"), "0");
  await app.type("#shopSpriteIdInput", "46");
});

test("items by hand, from the catalogue and in bulk", async () => {
  await app.click("#btnShopAddItem");
  assert.match(await app.text("#shopSearchResults"), /No item_db\.yml loaded/);
  // By hand with an empty catalogue: no id of its own; the name table gives one for its icon.
  await app.type("#shopManualAegis", "Red_Potion", { commit: false });
  await app.type("#shopManualPrice", "50", { commit: false });
  await app.click("#btnShopManualAdd");
  assert.deepEqual(await names(), ["Red Potion"]);
  assert.equal(await app.run("return document.querySelector('td.col-item-icon').dataset.itemId"), "501");
  await app.waitFor("return /^data:image\\/png;base64,/.test(document.querySelector('.shop-item-icon').src)");

  await app.click("#btnShopAddItem");
  await app.queuePicks([path.join(rathena, "re", "item_db_usable.yml")]);
  await app.click("#btnShopLoadDbModal");
  await app.waitFor("return document.querySelector('#shopDbTabs')", { timeoutMs: 30000 });
  assert.match(await status(), /^Loaded \d+ items from 1 file$/);
  await app.type("#shopItemPriceInput", "-3", { commit: false });
  await app.type("#shopSearchInput", "potion", { commit: false });
  await app.click(".pkg-filter-btn[data-type='Healing']");
  const types = await app.run(
    "return [...document.querySelectorAll('#shopSearchResults .pkg-search-type')].map((s) => s.textContent)",
  );
  assert.ok(types.length > 0 && types.every((t) => t === "Healing"), types.join());
  assert.equal(await app.value("#shopSearchInput"), "potion");
  await app.run(
    `[...document.querySelectorAll('#shopSearchResults .pkg-search-row')].find((r) => r.dataset.aegis === 'White_Potion').click()`,
  );
  assert.deepEqual(await names(), ["Red Potion", "White Potion"]);
  assert.deepEqual(await prices(), ["50", "0"], "a negative price is stored as 0");

  await app.click("#btnShopAddItem");
  await app.type("#shopItemPriceInput", "20", { commit: false });
  await app.type("#shopBulkInput", "No_Such_Item", { commit: false });
  await app.click("#btnShopBulkAdd");
  assert.equal(await app.exists(".modal-shop-search"), true, "nothing matched: the dialog stays");
  assert.equal(await status(), "No item in the loaded databases for: No_Such_Item");
  await app.type("#shopBulkInput", "501\nblue_potion\nNo_Such_Item\nNo_Such_Item_Xyz", { commit: false });
  await app.click("#btnShopBulkAdd");
  assert.equal(await app.exists(".modal-shop-search"), false);
  // The shop holds Red_Potion already (typed by hand): 501 is not added a second time.
  assert.equal(
    await status(),
    "No item in the loaded databases for: No_Such_Item, No_Such_Item_Xyz. " +
      "Already in the shop, not added again: Red_Potion (501)",
  );
  assert.deepEqual(await names(), ["Red Potion", "White Potion", "Blue Potion"]);
  assert.deepEqual(await prices(), ["50", "0", "20"]);
});

test("prices, keys and dragging", async () => {
  await app.type("[data-shop-item-price='1']", "-5");
  assert.deepEqual(
    await app.run("return window.__tovikTest.AppState.shops[0].items.map((i) => i.price)"),
    [50, 0, 20],
  );
  await app.click("[data-shop-item-price='2']");
  await app.keys("\uE015"); // ArrowDown in the last row keeps the focus there
  assert.equal(await app.run("return document.activeElement.dataset.shopItemPrice"), "2");
  await app.keys("\uE013");
  assert.equal(await app.run("return document.activeElement.dataset.shopItemPrice"), "1");

  const box = (selector) =>
    app.run(
      "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };",
      selector,
    );
  const from = await box("[data-shop-drag-handle][data-shop-item-idx='0']");
  const to = await box("tr[data-shop-item-idx='2'] .shop-item-name");
  await app.pointer([
    { type: "pointerMove", x: from.x, y: from.y },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", x: to.x, y: to.y, duration: 100 },
    { type: "pointerUp", button: 0 },
  ]);
  assert.deepEqual(await names(), ["White Potion", "Blue Potion", "Red Potion"]);
  assert.deepEqual(await prices(), ["0", "20", "50"], "the first item is now the third");
  assert.equal(await app.run("return document.querySelector('tr.shop-row-active').dataset.shopItemIdx"), "2");
});

test("Item Info without and with the item service key", async () => {
  const openInfo = async (index) => {
    await app.run(
      `document.querySelector("tr[data-shop-item-idx='${index}'] .shop-item-name").dispatchEvent(new MouseEvent("dblclick", { bubbles: true }))`,
    );
    await app.waitFor("return document.querySelector('.modal-shop-iteminfo')", { timeoutMs: 15000 });
  };
  const lines = () =>
    app.run("return [...document.querySelectorAll('.iteminfo-preview-line')].map((l) => l.textContent)");
  await openInfo(2);
  assert.equal(await app.text(".iteminfo-preview-name"), "Red Potion");
  assert.deepEqual(await lines(), ["Price: 50 zeny"]);
  assert.match(
    await app.run("return document.querySelector('.iteminfo-preview-img img').src"),
    /^data:image\/png;base64,/,
  );
  assert.equal(await app.text(".modal-shop-iteminfo p"), "ID: 0 | Aegis: Red_Potion");
  await app.click("#btnShopItemInfoClose");

  const stored = await app.invoke("api_key_store", { key: KEY });
  assert.ok(stored.ok, stored.error);
  await openInfo(2);
  assert.equal(await app.text(".iteminfo-preview-name"), MARKUP, "the service's text is shown as text");
  assert.equal(await app.exists("#injected"), false);
  assert.deepEqual(await lines(), [
    "Heals some HP.",
    "Sell price: 25 zeny",
    "Weight: 7",
    "Shop price: 50 zeny",
  ]);
  await app.click("#btnShopItemInfoClose");
  assert.ok(server.requests.some((u) => u.startsWith("/api/database/Item/501?")));
  assert.doesNotMatch(await status(), /secret/);
});

test("Generate: items by hand get their ids, an item without one is named", async () => {
  await app.click("#btnShopAddItem");
  await app.type("#shopManualAegis", "Custom_Thing", { commit: false });
  await app.click("#btnShopManualAdd");
  await app.click("#btnShopGenerate");
  assert.equal(
    await status(),
    "No item id for Custom_Thing in Potion Shop: load an item database that holds it, or remove it.",
  );
  await app.click("[data-shop-remove-item='3']");

  await app.click("#btnShopCreate");
  await app.type("#shopNameInput", "Second");
  await app.type("#shopXInput", "12");
  await app.type("#shopYInput", "34");
  // The back end's refusal of a shop without items reaches the status line.
  await app.click("#btnShopGenerate");
  assert.match(
    await app.waitFor(
      "const t = document.getElementById('status').textContent; return t.startsWith('Error: ') && t",
    ),
    /shop 2/,
  );
  await app.click("#btnShopAddItem");
  await app.type("#shopItemPriceInput", "7", { commit: false });
  await app.type("#shopBulkInput", "Red_Potion", { commit: false });
  await app.click("#btnShopBulkAdd");
  await app.click("#btnShopGenerate");
  await app.waitFor(
    "return document.getElementById('status').textContent === 'Shop NPC file generated successfully!'",
    { timeoutMs: 10000 },
  );
  const written = fs.readFileSync(path.join(app.resourceDir, "generated", "shop_npc.txt"), "utf8");
  assert.equal(
    written,
    "prontera,150,150,2\tshop\tPotion Shop\t46,504:0,505:20,501:50\nprontera,12,34,0\tshop\tSecond\t46,501:7\n",
  );

  // Delete asks first; the choice moves to the new last shop.
  await app.click("#btnShopDelete");
  assert.equal(await app.text(".modal-confirm p"), "Delete this shop?");
  await app.click(".modal-confirm [data-modal-button='0']");
  assert.equal(await app.count(".shop-row"), 2);
  await app.click("#btnShopDelete");
  await app.click(".modal-confirm [data-modal-button='1']");
  assert.equal(await app.count(".shop-row"), 1);
  assert.equal(await app.text(".shop-row-active"), "Potion Shop");
  await app.screenshot("pages-shop");
});

test("Generate asks before it drops a line added by hand, and Add to them keeps it", async () => {
  const file = path.join(app.resourceDir, "generated", "shop_npc.txt");
  const hand = "geffen,100,100,0\tshop\tHand Shop\t46,501:10";
  fs.appendFileSync(file, hand);
  await app.click("#btnShopGenerate");
  const asked = await app.waitFor(`const box = document.querySelector(".modal-question");
    return box && [...box.querySelectorAll(".question-summary, .question-list li")].map((p) => p.textContent);`);
  assert.deepEqual(asked, ["1 file holds rows that are not in this list.", "shop_npc.txt: 1 row"]);
  assert.equal(await app.run("return document.activeElement.id"), "modalReplaceCancel");
  assert.equal(fs.readFileSync(file, "utf8").endsWith(hand), true, "nothing is written while it asks");
  await app.click("#modalReplaceAdd");
  await app.waitFor(
    "return document.getElementById('status').textContent === 'Shop NPC file generated successfully!'",
    { timeoutMs: 10000 },
  );
  // The list's shop stands once, the shop it no longer has is gone, the hand line stays as it was
  // saved (no row follows it, so it gets no line break).
  assert.equal(
    fs.readFileSync(file, "utf8"),
    `prontera,150,150,2\tshop\tPotion Shop\t46,504:0,505:20,501:50\n${hand}`,
  );
});

test("offline, the sprite preview says so and the status line carries the back end's text", async () => {
  server.close();
  await app.type("#shopSpriteIdInput", "720");
  await app.waitFor(
    "return document.getElementById('shopSpriteDebug').textContent === 'Preview unavailable offline'",
  );
  assert.match(
    await status(),
    new RegExp(`^NPC sprite preview: error sending request for url \\(https://${server.host}/dev/npclist/`),
  );
});
