import assert from "node:assert/strict";
import test from "node:test";

import { fakeStatusLine } from "../catalogue/fake-status.mjs";
import { runGenerate } from "../../../frontend/src/core/generate-run.js";
import { AppState } from "../../../frontend/src/core/state.js";

// A list of two rows generated through the etc command; the shell's bridge answers `reply`.
const PAGE = {
  key: "test-list",
  fields: { rows: "testRows", written: "testWritten" },
  generate: "generate_etc",
};

function setUp(reply) {
  const line = fakeStatusLine();
  const sent = [];
  globalThis.window = {
    tovik: {
      invokeCommand: async (name, args) => {
        sent.push({ name, args });
        return reply();
      },
    },
  };
  AppState.skipSuccessModal = true;
  AppState.testRows = [{ name: "a" }, { name: "b" }];
  AppState.testWritten = {};
  return { line, sent };
}

const TEXTS = { empty: "Add a row.", working: "Generating...", success: "Written." };

test("Generate refuses, asks, sends and reports in the order the pages rely on", async () => {
  const cases = [
    { name: "an empty list is refused first", rows: [], fault: "Bad.", want: ["Add a row.", true], sends: 0 },
    {
      name: "a fault refuses before any question",
      fault: "Row 1 is bad.",
      want: ["Row 1 is bad.", true],
      sends: 0,
    },
    { name: "a cancelled question sends nothing", confirm: false, want: ["Ready", false], sends: 0 },
    { name: "the success text", want: ["Written.", false], sends: 1 },
    {
      name: "what the run left out follows it",
      answer: { note: "1 skipped." },
      want: ["Written. 1 skipped."],
    },
    { name: "a status text of the page's own", texts: { done: "All written!" }, want: ["All written!"] },
    {
      name: "a refusal on the status line keeps its lines",
      reject: "Entry 1: no id.\nNothing was written.",
      refusals: "status",
      texts: { refused: "Error: " },
      want: ["Error: Entry 1: no id.\nNothing was written.", true],
    },
    {
      name: "a one-line refusal of the list shows on the status line and brings the fault into view",
      reject: "The list has no rows to write.",
      texts: { refused: "Error: " },
      want: ["Error: The list has no rows to write.", true],
      revealed: 1,
    },
    {
      name: "a refusal that names its row leaves the view alone",
      reject: "Etc row 2: no name.",
      want: ["Etc row 2: no name.", true],
      revealed: 0,
    },
  ];
  for (const c of cases) {
    const { line, sent } = setUp(() => (c.reject ? Promise.reject(c.reject) : (c.answer ?? { written: {} })));
    if (c.rows) AppState.testRows = c.rows;
    const asked = [];
    let revealed = 0;
    await runGenerate({
      page: PAGE,
      action: "test:generate",
      fault: () => c.fault ?? null,
      ids: {
        confirm: async (rows) => {
          asked.push(rows.length);
          // A question may rename a row: what is sent is read after it.
          rows[0].name = "renamed";
          return c.confirm ?? true;
        },
      },
      params: () => ({ names: AppState.testRows.map((row) => row.name) }),
      texts: { ...TEXTS, ...c.texts },
      refusals: c.refusals,
      revealFault: () => revealed++,
    });
    const [text, error] = c.want;
    assert.equal(line.text, text, c.name);
    if (error !== undefined) assert.equal(line.error, error, c.name);
    const questioned = !c.rows && !c.fault;
    assert.deepEqual(asked, questioned ? [2] : [], c.name);
    if (c.sends !== undefined) assert.equal(sent.length, c.sends, c.name);
    if (sent.length > 0) {
      assert.equal(sent[0].name, "generate_etc", c.name);
      assert.deepEqual(sent[0].args.params.names, ["renamed", "b"], c.name);
      assert.match(sent[0].args.params.list, /^[0-9a-f]{32}$/, "the list's identity goes with it");
    }
    if (c.revealed !== undefined) assert.equal(revealed, c.revealed, c.name);
  }
});
