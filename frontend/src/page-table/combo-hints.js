// The combo boxes' placeholders of the description editors.
export const COMBO_HINTS = {
  items:
    "Dragon_Slayer,Dragon_Breath\nGae_Bolg,Dragon_Breath\n(script auto-fills from item_combos.yml if loaded)",
  garments: "Item_A,Item_B\nItem_C,Item_D\n(script auto-fills from item_combos.yml if loaded)",
};
