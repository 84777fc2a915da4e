// The one TSV reader of the front end's tables.
import assert from "node:assert/strict";
import test from "node:test";

import { tsvRows } from "../../../frontend/src/core/tsv.js";

test("rows come without the heading line, each cut at every tab", () => {
  const cases = [
    [
      "id\tname\n1\tPoring\n2\tA\tB\n",
      [
        ["1", "Poring"],
        ["2", "A", "B"],
      ],
    ],
    [
      "id\tname\r\n1\tPoring\r\n2\t\r\n",
      [
        ["1", "Poring"],
        ["2", ""],
      ],
    ],
    ["id\n\n  \nx\n\t\n", [["x"]]],
    ["id\tname", []],
    ["", []],
  ];
  for (const [text, rows] of cases) assert.deepEqual(tsvRows(text), rows, JSON.stringify(text));
});
