import assert from "node:assert/strict";
import test from "node:test";

import { rowWindow } from "../../../frontend/src/core/list-rows.js";

// The rows a list draws: those in view of its scroller plus a margin, never an empty window
// while it holds rows, even when the scroll position is past what the assumed height gives.
test("the rows drawn for a scroll position", () => {
  // [scrollTop, view height, body top, row height, count, overscan] -> [first, last)
  for (const [args, want] of [
    [
      [0, 500, 40, 50, 5, 10],
      [0, 5],
    ], // a short list draws every row
    [
      [0, 500, 40, 50, 1000, 10],
      [0, 20],
    ],
    [
      [1040, 500, 40, 50, 1000, 10],
      [10, 40],
    ], // the head above the rows is not a row
    [
      [49990, 500, 40, 50, 1000, 10],
      [980, 1000],
    ], // the end of the list
    [
      [90000, 500, 40, 50, 80, 10],
      [60, 80],
    ], // past the rows (a height assumed too small)
    [
      [0, 500, 40, 50, 0, 10],
      [0, 0],
    ],
  ])
    assert.deepEqual(rowWindow(...args), want, JSON.stringify(args));
});
