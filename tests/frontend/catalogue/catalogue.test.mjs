// The item catalogue: rAthena entry rules, addresses, the picker's search, and the loads'
// statuses (load_item_db and the rAthena fetch with a scripted fetch).
import assert from "node:assert/strict";
import test from "node:test";

import { fakeStatusLine } from "./fake-status.mjs";
import { AppState } from "../../../frontend/src/core/state.js";
import {
  catalogueEntries,
  catalogueEntryByAegis,
  fetchRathenaItemDb,
  loadItemDbFiles,
  loadRathenaItemDb,
} from "../../../frontend/src/catalogue/index.js";
import {
  entriesOfDocument,
  rathenaFileUrl,
  rathenaMode,
  rathenaPartName,
} from "../../../frontend/src/catalogue/rathena.js";
import { PICKER_ROW_CAP, searchEntries } from "../../../frontend/src/catalogue/search.js";

const status = fakeStatusLine();

test("rAthena items: Id and AegisName required, Name and Type fall back", () => {
  const cases = [
    [
      { Id: 501, AegisName: "Red_Potion", Name: "Red Potion", Type: "Healing" },
      { id: 501, aegis_name: "Red_Potion", display_name: "Red Potion", item_type: "Healing" },
    ],
    [
      { Id: 502, AegisName: "No_Name" },
      { id: 502, aegis_name: "No_Name", display_name: "No_Name", item_type: "Etc" },
    ],
    [
      { Id: 503, AegisName: "Empty", Name: "", Type: "" },
      { id: 503, aegis_name: "Empty", display_name: "Empty", item_type: "Etc" },
    ],
    [
      { Id: "abc", AegisName: "Bad_Id" },
      { id: 0, aegis_name: "Bad_Id", display_name: "Bad_Id", item_type: "Etc" },
    ],
    [
      { Id: 0, AegisName: 1234 },
      { id: 0, aegis_name: "1234", display_name: "1234", item_type: "Etc" },
    ],
    [{ Id: null, AegisName: "Null_Id" }, null],
    [{ AegisName: "No_Id" }, null],
    [{ Id: 7, AegisName: "" }, null],
    [{ Id: 8 }, null],
    ["a text", null],
  ];
  for (const [item, expected] of cases) {
    assert.deepEqual(entriesOfDocument({ Body: [item] }), expected ? [expected] : [], JSON.stringify(item));
  }
  for (const document of [null, {}, { Body: {} }, { Body: "x" }, [1, 2]])
    assert.deepEqual(entriesOfDocument(document), []);
});

test("rAthena addresses and file names", () => {
  assert.deepEqual(rathenaMode(true), { folder: "pre-re", label: "Pre-Renewal" });
  assert.deepEqual(rathenaMode(false), { folder: "re", label: "Renewal" });
  assert.equal(
    rathenaFileUrl("raw.githubusercontent.com", "re", "item_db_equip.yml"),
    "https://raw.githubusercontent.com/rathena/rathena/master/db/re/item_db_equip.yml",
  );
  assert.equal(
    rathenaFileUrl("127.0.0.1:8443", "pre-re", "item_db_etc.yml"),
    "https://127.0.0.1:8443/rathena/rathena/master/db/pre-re/item_db_etc.yml",
  );
  assert.equal(rathenaPartName("item_db_usable.yml"), "usable");
});

const entry = (id, aegis_name, display_name = "", item_type = "Etc") => ({
  id,
  aegis_name,
  display_name,
  item_type,
});

test("picker search: query, type, sort and cap", () => {
  const entries = [
    entry(1050, "Zargon", "", "Etc"),
    entry(501, "Red_Potion", "Red Potion", "Healing"),
    entry(909, "Jellopy", "Jellopy", "Etc"),
    entry(50, "apple_50", "Apple", "Healing"),
    entry(1101, "Sword", "Sword", "Weapon"),
  ];
  const ids = (list) => list.map((e) => e.id);
  const cases = [
    ["50", {}, [50, 501, 1050]],
    ["POTION", {}, [501]],
    ["  red potion ", {}, [501]],
    ["", { sort: "id-desc" }, [1101, 1050, 909, 501, 50]],
    ["", { sort: "name-asc" }, [50, 909, 501, 1101, 1050]],
    ["", { sort: "name-desc" }, [1050, 1101, 501, 909, 50]],
    ["", { type: "Healing" }, [50, 501]],
    ["", { type: "healing" }, []],
    ["o", { type: "Weapon" }, [1101]],
    ["nothing", {}, []],
  ];
  for (const [query, options, expected] of cases)
    assert.deepEqual(
      ids(searchEntries(entries, query, options)),
      expected,
      `${query} ${JSON.stringify(options)}`,
    );

  const many = Array.from({ length: 450 }, (_, i) => entry(1000 + i, `Item_${i}`));
  const shown = searchEntries(many, "", { sort: "id-desc" });
  assert.equal(shown.length, PICKER_ROW_CAP);
  assert.equal(shown[0].id, 1449, "the cap applies after sorting");
});

function scriptedFetch(routes, seen = []) {
  return async (url, { signal }) => {
    seen.push(url);
    const file = url.slice(url.lastIndexOf("/") + 1);
    const route = routes[file] ?? { status: 404 };
    if (route.hang) {
      return new Promise((_resolve, reject) =>
        signal.addEventListener("abort", () => reject(new Error("aborted"))),
      );
    }
    if (route.fail) throw new TypeError(route.fail);
    return {
      ok: route.status >= 200 && route.status < 300,
      status: route.status,
      text: async () => route.body,
    };
  };
}

const body = (...items) =>
  "Body:\n" + items.map(([id, aegis]) => `  - Id: ${id}\n    AegisName: ${aegis}\n`).join("");

test("rAthena load: three files in order, named by mode, appended", async () => {
  const seen = [];
  const fetchImpl = scriptedFetch(
    {
      "item_db_equip.yml": { status: 200, body: body([1101, "Sword"], [1102, "Sword_"]) },
      "item_db_etc.yml": { status: 200, body: "Header:\n  Type: ITEM_DB\n" },
      "item_db_usable.yml": { status: 200, body: body([501, "Red_Potion"]) },
    },
    seen,
  );
  AppState.itemCatalogue.push({ name: "mine.yml", entries: [entry(501, "Mine")] });
  const before = AppState.itemCatalogue[0];
  await loadRathenaItemDb(true, { fetchImpl, host: "h:1" });
  assert.deepEqual(
    seen,
    ["equip", "etc", "usable"].map((p) => `https://h:1/rathena/rathena/master/db/pre-re/item_db_${p}.yml`),
  );
  assert.deepEqual(
    AppState.itemCatalogue.map((f) => f.name),
    ["mine.yml", "rAthena Pre-Renewal (equip)", "rAthena Pre-Renewal (usable)"],
  );
  assert.equal(AppState.itemCatalogue[0], before, "what the user loaded stays first and unchanged");
  assert.deepEqual(status, { text: "Loaded 3 items from rAthena Pre-Renewal", error: false });
  assert.equal(catalogueEntries().length, 4);
  assert.equal(catalogueEntryByAegis("Red_Potion").id, 501);
  assert.equal(catalogueEntryByAegis("red_potion"), undefined);
  AppState.itemCatalogue.length = 0;
});

test("rAthena load failures add nothing and say why", async () => {
  const good = { status: 200, body: body([1, "A"]) };
  const cases = [
    [{ "item_db_equip.yml": good }, "Error loading rAthena: Error: Failed to fetch item_db_etc.yml: 404"],
    [
      { "item_db_equip.yml": { fail: "Load failed" } },
      "Error loading rAthena: Error: Failed to fetch item_db_equip.yml: Load failed",
    ],
    [
      { "item_db_equip.yml": { status: 200, body: "Body: [\n" } },
      /^Error loading rAthena: Error: item_db_equip.yml is not valid YAML: /,
    ],
    [
      { "item_db_equip.yml": good, "item_db_etc.yml": { hang: true } },
      "Error loading rAthena: Error: No answer from h within 0 s (item_db_etc.yml)",
    ],
    [
      {
        "item_db_equip.yml": { status: 200, body: "x: 1" },
        "item_db_etc.yml": { status: 200, body: "" },
        "item_db_usable.yml": { status: 200, body: "Body: []" },
      },
      "No items loaded from rAthena.",
    ],
  ];
  for (const [routes, expected] of cases) {
    await loadRathenaItemDb(false, { fetchImpl: scriptedFetch(routes), host: "h", timeoutMs: 20 });
    if (expected instanceof RegExp) assert.match(status.text, expected);
    else assert.equal(status.text, expected);
    assert.equal(status.error, true);
    assert.equal(AppState.itemCatalogue.length, 0);
  }
});

test("the fetch alone returns the files it made", async () => {
  const files = await fetchRathenaItemDb(false, {
    fetchImpl: scriptedFetch({
      "item_db_equip.yml": { status: 200, body: body([2, "B"]) },
      "item_db_etc.yml": { status: 200, body: body([3, "C"]) },
      "item_db_usable.yml": { status: 204, body: "" },
    }),
    host: "h",
  });
  assert.deepEqual(
    files.map((f) => f.name),
    ["rAthena Renewal (equip)", "rAthena Renewal (etc)"],
  );
});

test("picked databases: files without items dropped, every file counted", async () => {
  const cases = [
    [[], "Cancelled.", false, 0],
    [null, "Cancelled.", false, 0],
    [
      [
        { name: "a.yml", entries: [entry(1, "A"), entry(2, "B")] },
        { name: "empty.yml", entries: [] },
      ],
      "Loaded 2 items from 2 files",
      false,
      1,
    ],
    [[{ name: "c.yml", entries: [entry(3, "C")] }], "Loaded 1 items from 1 file", false, 1],
  ];
  for (const [answer, text, error, added] of cases) {
    await loadItemDbFiles({ invoke: async () => answer });
    assert.deepEqual(status, { text, error });
    assert.equal(AppState.itemCatalogue.length, added);
    AppState.itemCatalogue.length = 0;
  }
  await loadItemDbFiles({ invoke: async () => Promise.reject("cannot open x.yml") });
  assert.deepEqual(status, { text: "Error: cannot open x.yml", error: true });
  assert.equal(AppState.itemCatalogue.length, 0);
});

test("loading the same file twice lists it twice", async () => {
  const file = { name: "a.yml", entries: [entry(1, "A")] };
  await loadItemDbFiles({ invoke: async () => [file] });
  await loadItemDbFiles({ invoke: async () => [file] });
  assert.deepEqual(
    AppState.itemCatalogue.map((f) => f.name),
    ["a.yml", "a.yml"],
  );
  assert.equal(catalogueEntries().length, 2);
  AppState.itemCatalogue.length = 0;
});
