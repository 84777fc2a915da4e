// Loading bonus_templates.yml through the shell and filling its phrases.
import { test, describe, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import { loadBonusTemplates, bonusPhrase, setBonusTemplates } from "../../../frontend/src/preview/index.js";

let answer;
let warnings;
const realWarn = console.warn;

beforeEach(() => {
  setBonusTemplates({});
  warnings = [];
  console.warn = (...args) => warnings.push(args.map(String).join(" "));
  globalThis.window = { tovik: { invokeCommand: (name, args) => answer(name, args) } };
});
afterEach(() => {
  console.warn = realWarn;
  delete globalThis.window;
});

describe("loadBonusTemplates", () => {
  test("a good file replaces the phrases and reports success", async () => {
    let called;
    answer = async (name, args) => {
      called = [name, args];
      return "# phrases\nbonus1:\n  bStr: 'Strength V'\n";
    };
    assert.equal(await loadBonusTemplates(), true);
    assert.deepEqual(called, ["load_bonus_templates", {}]);
    assert.equal(bonusPhrase("bonus1", "bStr", { V: "5" }), "Strength 5");
    assert.deepEqual(warnings, []);
  });

  const failures = [
    [
      "a command error",
      async () => Promise.reject("resource directory not found"),
      "resource directory not found",
    ],
    ["a YAML syntax error", async () => "bonus1: [unclosed", "YAMLException"],
  ];
  for (const [name, reply, said] of failures) {
    test(`${name} keeps the last phrases, warns and reports failure`, async () => {
      answer = async () => "bonus1:\n  bStr: 'Kept V'\n";
      await loadBonusTemplates();
      answer = reply;
      assert.equal(await loadBonusTemplates(), false);
      assert.equal(bonusPhrase("bonus1", "bStr", { V: "1" }), "Kept 1");
      assert.equal(warnings.length, 1);
      assert.ok(warnings[0].startsWith("bonus_templates.yml load failed:"), warnings[0]);
      assert.ok(warnings[0].includes(said), warnings[0]);
    });
  }

  for (const [name, text] of [
    ["an empty file", ""],
    ["comments only", "# nothing\n"],
    ["a list", "- a\n- b\n"],
    ["a text", "hello"],
  ]) {
    test(`${name} gives no phrases and no error`, async () => {
      setBonusTemplates({ bonus1: { bStr: "old" } });
      answer = async () => text;
      assert.equal(await loadBonusTemplates(), true);
      assert.equal(bonusPhrase("bonus1", "bStr"), undefined);
      assert.deepEqual(warnings, []);
    });
  }

  test("without the shell it fails quietly", async () => {
    delete globalThis.window;
    assert.equal(await loadBonusTemplates(), false);
  });
});

describe("bonusPhrase", () => {
  const store = {
    bonus1: {
      a: "X + V",
      b: "V% chance",
      c: "VIT V",
      d: "v V",
      e: "ARG2ARG ARG2 ARG",
      f: "",
      g: 7,
      h: "PCT INNER DUR EFF",
      i: "Vms ARGument ARG msx Vmsx",
      j: "by V%. V",
      k: "STR +V, AGI + V%",
      l: "SP cost - V.",
      m: "cooldown + Vms.",
      n: "against ^009900ARG^000000 and ^FF0000V% ^009900ARGx",
    },
    bonus2: ["not", "a", "mapping"],
  };
  const cases = [
    ["bonus1", "a", {}, "X + "],
    ["bonus1", "b", { V: "5" }, "5% chance"],
    ["bonus1", "c", { V: "5" }, "VIT 5"],
    ["bonus1", "d", { V: "5" }, "v 5"],
    ["bonus1", "e", { ARG: "Fire", ARG2: "never" }, "ARG2ARG  Fire"],
    ["bonus1", "f", { V: "5" }, undefined],
    ["bonus1", "g", { V: "5" }, undefined],
    ["bonus1", "missing", {}, undefined],
    ["bonus2", "0", {}, undefined],
    ["nogroup", "a", {}, undefined],
    // A value that holds a placeholder word stays as it was given.
    [
      "bonus1",
      "h",
      { PCT: "DUR", INNER: "V and EFF", DUR: "5", EFF: "^CC5500Stun^000000" },
      "DUR V and EFF 5 ^CC5500Stun^000000",
    ],
    ["bonus1", "a", { V: "$& $1" }, "X + ($& $1)"],
    ["bonus1", "i", { V: "500", ARG: "Heal" }, "500ms ARGument Heal msx Vmsx"],
    ["bonus1", "j", { V: "10%" }, "by 10%. 10%"],
    // A sign of the phrase reads with the value: a negative number turns it, an expression is
    // grouped and readable, a duration in ms reads as written.
    ["bonus1", "a", { V: "-5" }, "X - 5"],
    ["bonus1", "k", { V: "-5%" }, "STR -5%, AGI - 5%"],
    ["bonus1", "k", { V: "3" }, "STR +3, AGI + 3%"],
    ["bonus1", "l", { V: "-10" }, "SP cost + 10."],
    ["bonus1", "l", { V: "35" }, "SP cost - 35."],
    ["bonus1", "a", { V: "5+getrefine()" }, "X + (5+Refine Rate)"],
    ["bonus1", "a", { V: "-20-(5*getrefine())%" }, "X + (-20-(5*Refine Rate))%"],
    ["bonus1", "m", { V: "-500" }, "cooldown + -500ms."],
    // A colour code right before a placeholder leaves it a placeholder (the shipped class phrase).
    ["bonus1", "n", { ARG: "Boss", V: "5" }, "against ^009900Boss^000000 and ^FF00005% ^009900ARGx"],
  ];
  for (const [group, key, values, expected] of cases) {
    test(`${group}.${key} ${JSON.stringify(values)}`, () => {
      setBonusTemplates(store);
      assert.equal(bonusPhrase(group, key, values), expected);
    });
  }
});
