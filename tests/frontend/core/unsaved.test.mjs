import assert from "node:assert/strict";
import test from "node:test";

import { closeQuestion, trackGenerated, unsavedWork } from "../../../frontend/src/core/unsaved.js";

const emptyState = () => ({
  headgearRows: [],
  headgearDescriptions: new Map(),
  weaponRows: [],
  weaponDescriptions: new Map(),
  garmentRows: [],
  garmentDescriptions: new Map(),
  etcRows: [],
  etcDescriptions: new Map(),
  packageEntries: [],
  mobRows: [],
  npcRows: [],
  shops: [],
});
const noEditor = { querySelector: () => null };
const withEditor = { querySelector: (css) => (css === "[data-floating-modal]" ? {} : null) };

test("the question names every list with rows and an open editor", () => {
  const cases = [
    [{ lists: [], editorOpen: false }, null],
    [
      { lists: [{ noun: "headgear", count: 1 }], editorOpen: false },
      "You have 1 headgear that is not generated. Close anyway?",
    ],
    [
      {
        lists: [
          { noun: "headgears", count: 3 },
          { noun: "mobs", count: 2 },
          { noun: "shop", count: 1 },
        ],
        editorOpen: false,
      },
      "You have 3 headgears, 2 mobs and 1 shop that are not generated. Close anyway?",
    ],
    [
      { lists: [{ noun: "weapons", count: 2 }], editorOpen: true },
      "You have 2 weapons that are not generated, and an editor open. Close anyway?",
    ],
    [{ lists: [], editorOpen: true }, "You have an editor open. Close anyway?"],
  ];
  for (const [work, want] of cases) assert.equal(closeQuestion(work), want, JSON.stringify(work));
});

test("a list counts until it is generated, and again once it changes", async () => {
  const state = emptyState();
  assert.deepEqual(unsavedWork(state, noEditor), { lists: [], editorOpen: false });
  state.headgearRows.push({ sprite_name: "hat" }, { sprite_name: "cap" });
  state.npcRows.push({ sprite_name: "guard", spr: { frames: [new Uint8Array(4)] } });
  assert.deepEqual(unsavedWork(state, withEditor), {
    lists: [
      { noun: "headgears", count: 2 },
      { noun: "NPC", count: 1 },
    ],
    editorOpen: true,
  });

  await trackGenerated("generate_all", async () => null, state);
  await trackGenerated("generate_npc", async () => null, state);
  assert.deepEqual(unsavedWork(state, noEditor).lists, []);

  // A parsed sprite is no change; a description, a cell or a row is.
  state.npcRows[0].spr = { frames: [] };
  assert.deepEqual(unsavedWork(state, noEditor).lists, []);
  state.headgearDescriptions.set(40068, { description: "new", script: "", combos: "" });
  assert.deepEqual(unsavedWork(state, noEditor).lists, [{ noun: "headgears", count: 2 }]);
  await trackGenerated("generate_all", async () => null, state);
  state.npcRows[0].sprite_name = "guard2";
  assert.deepEqual(unsavedWork(state, noEditor).lists, [{ noun: "NPC", count: 1 }]);
});

test("a failed or other command marks nothing generated", async () => {
  const state = emptyState();
  state.shops.push({ shop_name: "Tools" });
  await assert.rejects(
    trackGenerated("generate_shop_npc", () => Promise.reject("disk full"), state),
    (error) => error === "disk full",
  );
  assert.equal(await trackGenerated("read_last_ids", async () => 7, state), 7);
  assert.deepEqual(unsavedWork(state, noEditor).lists, [{ noun: "shop", count: 1 }]);
  // What was sent is what counts: rows added while the run was out stay unsaved.
  await trackGenerated(
    "generate_shop_npc",
    async () => {
      state.shops.push({ shop_name: "Arms" });
    },
    state,
  );
  assert.deepEqual(unsavedWork(state, noEditor).lists, [{ noun: "shops", count: 2 }]);
});
