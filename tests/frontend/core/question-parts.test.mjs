import assert from "node:assert/strict";
import test from "node:test";

import { answeredBefore, countsOf, questionParts } from "../../../frontend/src/core/question-parts.js";

const PROMPT = "Generate gives these rows, written before for the same items, this list's ids. Move them?";

test("a question in parts: one line on what happens, a line per move in the list's order or per file", () => {
  const cases = [
    {
      name: "moves, each row with its files",
      answer: {
        question: "…",
        ask: "moves",
        summary: "2 items move to new ids: each id one higher",
        moves: [
          { row: 1, item: "Zeta_Hat", what: "item", from: "40100", to: "40101", files: ["itemInfo.lua"] },
          {
            row: 2,
            item: "Alpha_Cap",
            what: "view",
            from: "9001",
            to: "9002",
            files: ["accessoryid.txt", "accname.txt", "itemInfo.lua"],
          },
        ],
        prompt: PROMPT,
      },
      want: {
        summary: "2 items move to new ids: each id one higher.",
        lines: [
          "Row 1 · Zeta_Hat: item 40100 becomes 40101 in itemInfo.lua",
          "Row 2 · Alpha_Cap: view 9001 becomes 9002 in accessoryid.txt, accname.txt and itemInfo.lua",
        ],
        prompt: PROMPT,
      },
    },
    {
      name: "the files of a rewrite with their counts",
      answer: {
        summary: "2 files hold rows that are not in this list",
        files: [
          { file: "accessoryid.txt", rows: 2692 },
          { file: "accname.txt", rows: 1 },
        ],
        prompt: "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
      },
      want: {
        summary: "2 files hold rows that are not in this list.",
        lines: ["accessoryid.txt: 2,692 rows", "accname.txt: 1 row"],
        prompt: "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.",
      },
    },
    {
      name: "rows changed by hand, each with its lines as they stand and as the list writes them",
      answer: {
        ask: "edits",
        summary: "2 rows of this list were changed by hand since it wrote them",
        edits: [
          {
            row: 1,
            item: "Tvk_Hat",
            file: "item_db_equip.yml",
            standing: ["ArmorLevel: 7"],
            written: ["ArmorLevel: 1"],
          },
          {
            row: 2,
            item: "Tvk_Cap",
            file: "itemInfo.lua",
            standing: ["-- mine", "slotCount = 1,"],
            written: [],
          },
        ],
        prompt: "Write over …",
      },
      want: {
        summary: "2 rows of this list were changed by hand since it wrote them.",
        lines: [
          'Row 1 · Tvk_Hat in item_db_equip.yml: "ArmorLevel: 7" stands where this list writes "ArmorLevel: 1"',
          'Row 2 · Tvk_Cap in itemInfo.lua: "-- mine" / "slotCount = 1," stands where this list writes nothing',
        ],
        prompt: "Write over …",
      },
    },
    {
      name: "an answer without its parts shows its text",
      answer: { question: "Move them?", ask: "moves" },
      want: { summary: "", lines: [], prompt: "Move them?" },
    },
  ];
  for (const { name, answer, want } of cases) assert.deepEqual(questionParts(answer), want, name);
});

test("after Add to them the rewrite question comes back only for rows that came into the folder since", () => {
  const asked = {
    files: [
      { file: "accessoryid.txt", rows: 3 },
      { file: "accname.txt", rows: 3 },
    ],
  };
  const added = countsOf(asked);
  assert.deepEqual(added, { "accessoryid.txt": 3, "accname.txt": 3 });
  const cases = [
    ["never answered", asked, undefined, false],
    ["the same rows", asked, added, true],
    ["a row of another list went meanwhile", { files: [{ file: "accessoryid.txt", rows: 2 }] }, added, true],
    [
      "a row came into one file since",
      {
        files: [
          { file: "accessoryid.txt", rows: 4 },
          { file: "accname.txt", rows: 3 },
        ],
      },
      added,
      false,
    ],
    ["a file that held none of them then", { files: [{ file: "itemInfo.lua", rows: 1 }] }, added, false],
  ];
  for (const [name, answer, before, want] of cases) assert.equal(answeredBefore(answer, before), want, name);
});
