import assert from "node:assert/strict";
import test from "node:test";

import { KEYS, SettingsStore, parseWindowSize, useStorage } from "../../../frontend/src/core/settings.js";

function memoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    getItem: (k) => (data.has(k) ? data.get(k) : null),
    setItem: (k, v) => data.set(k, String(v)),
    removeItem: (k) => data.delete(k),
    data,
  };
}

test("costume and spacing prefixes and the default description", () => {
  for (const [stored, want] of [
    [{}, "[C] : "],
    [{ [KEYS.costumePrefix]: "C. " }, "C. "],
    [{ [KEYS.costumePrefix]: "" }, "[C] : "],
    [{ [KEYS.costumePrefix]: "__custom__", [KEYS.costumePrefixCustom]: "Costume" }, "Costume "],
    [{ [KEYS.costumePrefix]: "__custom__", [KEYS.costumePrefixCustom]: "  Cos " }, "Cos "],
    [{ [KEYS.costumePrefix]: "__custom__", [KEYS.costumePrefixCustom]: "   " }, "[C] : "],
    [{ [KEYS.costumePrefix]: "__custom__" }, "[C] : "],
  ]) {
    useStorage(() => memoryStorage(stored));
    assert.equal(SettingsStore.costumePrefix(), want, JSON.stringify(stored));
  }
  useStorage(() => memoryStorage());
  assert.equal(SettingsStore.spacingPrefix(), " ");
  assert.equal(SettingsStore.defaultDescriptionText(), "Effects will be added soon");
  useStorage(() => {
    throw new Error("storage refused");
  });
  assert.equal(SettingsStore.costumePrefix(), "[C] : ");
  assert.equal(SettingsStore.spacingPrefix(), " ");
});

test("stored window sizes", () => {
  for (const [text, want] of [
    ["1366,768", [1366, 768]],
    ["0,768", null],
    ["1366", null],
    ["a,b", null],
    [",768", null],
    [null, null],
    ["1024,600", [1024, 600]],
  ])
    assert.deepEqual(parseWindowSize(text), want, String(text));
});
