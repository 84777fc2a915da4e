// The item-info preview's lines and colour codes, and the combo matching behind its combo blocks.
import assert from "node:assert/strict";
import test from "node:test";

import { colourPieces, stripColourCodes } from "../../../frontend/src/item-editor/colour.js";
import {
  comboCount,
  comboPreviewLines,
  completeComboText,
  matchItemCombo,
  normaliseComboName,
} from "../../../frontend/src/item-editor/combos.js";
import {
  fixedLines,
  positionName,
  previewLines,
  SEPARATOR_LINE,
} from "../../../frontend/src/item-editor/preview-lines.js";

// A stand-in translator: one line per statement, so the tests see where script lines go.
const translate = (script) =>
  script
    .split(";")
    .map((s) => s.trim())
    .filter(Boolean)
    .map((s) => `T(${s})`);

const COMBOS = [
  {
    combos: [
      ["Dragon_Slayer", "Dragon_Breath"],
      ["Gae_Bolg", "Dragon_Breath"],
    ],
    script: "  bonus bStr,5;\n  bonus bAgi,2;\n",
  },
  { combos: [["Poring_Card", "Lunatic_Card", "Fabre_Card"]], script: "bonus bLuk,3;" },
  { combos: [["Fabre_Card", "Poring_Card"]], script: "bonus bVit,1;" },
];

test("colour codes are stripped and cut into coloured pieces", () => {
  const cases = [
    ["plain <b>", [[null, "plain <b>"]], "plain <b>"],
    [
      "^FF0000red",
      [
        [null, ""],
        ["#FF0000", "red"],
      ],
      "red",
    ],
    [
      "a^00ff00b^000000c",
      [
        [null, "a"],
        ["#00ff00", "b"],
        ["#000000", "c"],
      ],
      "abc",
    ],
    ["^12345 too short", [[null, "^12345 too short"]], "^12345 too short"],
    ["^GGGGGG not hex", [[null, "^GGGGGG not hex"]], "^GGGGGG not hex"],
    [
      "x^000000",
      [
        [null, "x"],
        ["#000000", ""],
      ],
      "x",
    ],
  ];
  for (const [text, pieces, stripped] of cases) {
    assert.deepEqual(
      colourPieces(text).map((p) => [p.colour, p.text]),
      pieces,
      text,
    );
    assert.equal(stripColourCodes(text), stripped, text);
  }
});

test("combo names are keyed without case, blanks or padding", () => {
  assert.equal(normaliseComboName("  Dragon  Slayer "), "dragon_slayer");
  assert.equal(normaliseComboName("DRAGON_SLAYER"), "dragon_slayer");
  assert.equal(comboCount(COMBOS), 4);
  assert.equal(comboCount([]), 0);
});

test("a combo matches only a name list of the same size holding every name", () => {
  const cases = [
    [["dragon slayer", "DRAGON_BREATH"], "bonus bStr,5;\n  bonus bAgi,2;"],
    [["Dragon_Breath", "Gae_Bolg"], "bonus bStr,5;\n  bonus bAgi,2;"],
    [["Poring_Card", "Fabre_Card"], "bonus bVit,1;"], // the three-name list never matches two names
    [["Poring_Card", "Lunatic_Card", "Fabre_Card"], "bonus bLuk,3;"],
    [["Dragon_Slayer"], null],
    [["Dragon_Slayer", "Dragon_Slayer"], null],
    [["Dragon_Slayer", "Gae_Bolg"], null],
  ];
  for (const [names, script] of cases) assert.equal(matchItemCombo(names, COMBOS), script, names.join(","));
  assert.equal(matchItemCombo(["Dragon_Slayer", "Dragon_Breath"], []), null);
});

test("combo lines are completed with the combo's script on one line", () => {
  const cases = [
    [" Dragon Slayer , dragon_breath ", "Dragon Slayer , dragon_breath|bonus bStr,5; bonus bAgi,2;", true],
    ["Dragon_Slayer,Dragon_Breath|own script", "Dragon_Slayer,Dragon_Breath|own script", false],
    ["Dragon_Slayer", "Dragon_Slayer", false],
    ["Unknown_A,Unknown_B", "Unknown_A,Unknown_B", false],
    [
      "Fabre_Card,Poring_Card\r\n\r\nGae_Bolg,Dragon_Breath",
      "Fabre_Card,Poring_Card|bonus bVit,1;\n\nGae_Bolg,Dragon_Breath|bonus bStr,5; bonus bAgi,2;",
      true,
    ],
  ];
  for (const [text, completed, changed] of cases) {
    assert.deepEqual(completeComboText(text, COMBOS), { text: completed, changed }, text);
  }
  assert.deepEqual(completeComboText("Dragon_Slayer,Dragon_Breath", []), {
    text: "Dragon_Slayer,Dragon_Breath",
    changed: false,
  });
});

test("combo blocks: a header naming the items, then the script's lines", () => {
  assert.deepEqual(comboPreviewLines("  \n ", translate, COMBOS), []);
  assert.deepEqual(
    comboPreviewLines("dragon slayer,Dragon_Breath\n|bonus bStr,1;\nA_B,C|bonus bInt,1;", translate, COMBOS),
    [
      "^6699FF[ dragon slayer + Dragon Breath ]^000000",
      "T(bonus bStr,5)",
      "T(bonus bAgi,2)",
      "^6699FF[ A B + C ]^000000",
      "T(bonus bInt,1)",
    ],
  );
  assert.deepEqual(comboPreviewLines("Lone_Item", translate, COMBOS), ["^6699FF[ Lone Item ]^000000"]);
});

const headgear = {
  sprite_name: "hat",
  display_name: "Hat",
  position: "UM",
  slot: "0",
  defense: "0",
  weight: "",
  armor_level: "1",
  refineable: "1",
};

test("the preview puts description, a blank, script and combo lines, the separator, then the fixed lines", () => {
  const lines = previewLines({
    kind: "headgear",
    row: headgear,
    record: { description: "stored", script: "bonus bStr,9;", combos: "" },
    overrides: {
      desc: "  One line \n\n",
      scriptOverride: "bonus bStr,1;",
      combosOverride: "A_B,C|bonus bInt,1;",
    },
    translate,
    combos: COMBOS,
  });
  assert.deepEqual(lines, [
    "One line",
    " ",
    "T(bonus bStr,1)",
    "^6699FF[ A B + C ]^000000",
    "T(bonus bInt,1)",
    SEPARATOR_LINE,
    "Class:^6666CC Headgear^000000",
    "Position:^6666CC Upper & Middle^000000",
    "Weight:^009900 0^000000",
    "Refine:^009900 Refineable^000000",
  ]);
  // No script or combo lines: no blank line; the stored record fills what is not overridden.
  assert.deepEqual(
    previewLines({
      kind: "headgear",
      row: undefined,
      record: { description: " stored \n more ", script: "" },
      translate,
    }),
    ["stored", "more"],
  );
});

test("fixed lines of each kind", () => {
  const cases = [
    [
      "headgear costume by the page toggle",
      "headgear",
      headgear,
      {},
      true,
      [
        "Class:^6666CC Costume^000000",
        "Position:^6666CC Upper & Middle^000000",
        "Weight:^009900 0^000000",
        "Refine:^CC0000Not Refineable^000000",
      ],
    ],
    [
      "headgear costume override off, defense shown",
      "headgear",
      { ...headgear, defense: "5", position: "", weight: "3" },
      { costume: false },
      true,
      [
        "Class:^6666CC Headgear^000000",
        "Defense:^CC0000 5^000000",
        "Position:^6666CC Upper^000000",
        "Weight:^009900 3^000000",
        "Refine:^009900 Refineable^000000",
      ],
    ],
    [
      "weapon with a labelled subtype",
      "weapon",
      { weapon_subtype: "2hSword", attack: "", weight: "", weapon_level: "", jobs: "", refineable: "1" },
      {},
      false,
      [
        "Class:^6666CC Two Handed Sword^000000",
        "Attack:^CC0000 0^000000",
        "Weight:^009900 0^000000",
        "Weapon Level:^009900 1^000000",
        "Jobs:^6666CC —^000000",
        "Refine:^009900 Refineable^000000",
      ],
    ],
    [
      "weapon costume by its location; the editor's toggle does not count",
      "weapon",
      {
        weapon_subtype: "Bow",
        attack: "90",
        weight: "50",
        weapon_level: "3",
        jobs: "Archer,Hunter",
        refineable: "1",
        weapon_location: "Shadow_Weapon",
      },
      { costume: false },
      false,
      [
        "Class:^6666CC Bow^000000",
        "Attack:^CC0000 90^000000",
        "Weight:^009900 50^000000",
        "Weapon Level:^009900 3^000000",
        "Jobs:^6666CC Archer,Hunter^000000",
        "Refine:^CC0000Not Refineable^000000",
      ],
    ],
    [
      "weapon without subtype",
      "weapon",
      { weapon_subtype: "", refineable: "0" },
      {},
      false,
      [
        "Class:^6666CC —^000000",
        "Attack:^CC0000 0^000000",
        "Weight:^009900 0^000000",
        "Weapon Level:^009900 1^000000",
        "Jobs:^6666CC —^000000",
        "Refine:^CC0000Not Refineable^000000",
      ],
    ],
    [
      "garment costume by its own flag",
      "garment",
      { defense: "2", weight: "", costume_garment: true },
      {},
      false,
      ["Class:^6666CC Costume^000000", "Defense:^CC0000 2^000000", "Weight:^009900 0^000000"],
    ],
    [
      "etc with an empty weight reads 10",
      "etc",
      { buy: "15", sell: "7", weight: "", flags: " ", trade: "NoDrop" },
      {},
      false,
      [
        "Class:^6666CC Etc^000000",
        "Buy:^009900 15^000000",
        "Sell:^009900 7^000000",
        "Weight:^009900 10^000000",
        "Trade:^6666CC NoDrop^000000",
      ],
    ],
  ];
  for (const [name, kind, row, overrides, pageCostume, expected] of cases) {
    assert.deepEqual(fixedLines(kind, row, overrides, pageCostume), expected, name);
  }
});

test("position codes name the slots", () => {
  const cases = [
    ["1", "Upper"],
    ["U", "Upper"],
    ["2", "Middle"],
    ["L", "Lower"],
    ["UML", "Upper, Middle & Lower"],
    ["ML", "Middle & Lower"],
    ["", "Upper"],
    ["X9", "X9"],
    ["u", "u"],
  ];
  for (const [code, name] of cases) assert.equal(positionName(code), name, code);
});
