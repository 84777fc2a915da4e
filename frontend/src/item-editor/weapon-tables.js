// The weapon choices the Options and Jobs dialogs offer, in their order. The constant names are
// the game client's, spelling included (KNUKLE, CATARRH, GRANADE).

// [weapon type, label, subtype chosen with it]
const TYPES = [
  ["WEAPONTYPE_NONE", "None", "Fist"],
  ["WEAPONTYPE_SHORTSWORD", "Dagger", "Dagger"],
  ["WEAPONTYPE_SWORD", "Sword", "1hSword"],
  ["WEAPONTYPE_TWOHANDSWORD", "Two Handed Sword", "2hSword"],
  ["WEAPONTYPE_SPEAR", "Spear", "1hSpear"],
  ["WEAPONTYPE_TWOHANDSPEAR", "Two Handed Spear", "2hSpear"],
  ["WEAPONTYPE_AXE", "Axe", "1hAxe"],
  ["WEAPONTYPE_TWOHANDAXE", "Two Handed Axe", "2hAxe"],
  ["WEAPONTYPE_MACE", "Mace", "Mace"],
  ["WEAPONTYPE_TWOHANDMACE", "Two Handed Mace", "Mace"],
  ["WEAPONTYPE_ROD", "Staff", "Staff"],
  ["WEAPONTYPE_BOW", "Bow", "Bow"],
  ["WEAPONTYPE_KNUKLE", "Knuckle", "Knuckle"],
  ["WEAPONTYPE_INSTRUMENT", "Musical", "Musical"],
  ["WEAPONTYPE_WHIP", "Whip", "Whip"],
  ["WEAPONTYPE_BOOK", "Book", "Book"],
  ["WEAPONTYPE_CATARRH", "Katar", "Katar"],
  ["WPCLASS_GUN_HANDGUN", "Handgun", "Revolver"],
  ["WPCLASS_GUN_RIFLE", "Rifle", "Rifle"],
  ["WPCLASS_GUN_GATLING", "Gatling", "Gatling"],
  ["WPCLASS_GUN_SHOTGUN", "Shotgun", "Shotgun"],
  ["WPCLASS_GUN_GRANADE", "Grenade", "Grenade"],
  ["WPCLASS_SYURIKEN", "Shuriken", "Huuma"],
  ["WPCLASS_TWOHANDROD", "Two Handed Staff", "2hStaff"],
  ["WPCLASS_LAST", "Two Handed Staff", "2hStaff"],
  ["WEAPONTYPE_SHORTSWORD_SHORTSWORD", "Dagger + Dagger", "Dagger"],
  ["WEAPONTYPE_SWORD_SWORD", "Sword + Sword", "1hSword"],
  ["WEAPONTYPE_AXE_AXE", "Axe + Axe", "2hAxe"],
  ["WEAPONTYPE_SHORTSWORD_SWORD", "Dagger + Sword", "1hSword"],
  ["WEAPONTYPE_SHORTSWORD_AXE", "Dagger + Axe", "1hAxe"],
  ["WEAPONTYPE_SWORD_AXE", "Sword + Axe", "1hSword"],
];

// [subtype, label (null: the value itself), weapon type chosen with it]
const SUBTYPES = [
  ["Fist", null, "WEAPONTYPE_NONE"],
  ["Dagger", null, "WEAPONTYPE_SHORTSWORD"],
  ["1hSword", "Sword", "WEAPONTYPE_SWORD"],
  ["2hSword", "Two Handed Sword", "WEAPONTYPE_TWOHANDSWORD"],
  ["1hSpear", "Spear", "WEAPONTYPE_SPEAR"],
  ["2hSpear", "Two Handed Spear", "WEAPONTYPE_TWOHANDSPEAR"],
  ["1hAxe", "Axe", "WEAPONTYPE_AXE"],
  ["2hAxe", "Two Handed Axe", "WEAPONTYPE_TWOHANDAXE"],
  ["Mace", null, "WEAPONTYPE_MACE"],
  ["Staff", null, "WEAPONTYPE_ROD"],
  ["Bow", null, "WEAPONTYPE_BOW"],
  ["Knuckle", null, "WEAPONTYPE_KNUKLE"],
  ["Musical", null, "WEAPONTYPE_INSTRUMENT"],
  ["Whip", null, "WEAPONTYPE_WHIP"],
  ["Book", null, "WEAPONTYPE_BOOK"],
  ["Katar", null, "WEAPONTYPE_CATARRH"],
  ["Revolver", null, "WPCLASS_GUN_HANDGUN"],
  ["Rifle", null, "WPCLASS_GUN_RIFLE"],
  ["Gatling", null, "WPCLASS_GUN_GATLING"],
  ["Shotgun", null, "WPCLASS_GUN_SHOTGUN"],
  ["Grenade", null, "WPCLASS_GUN_GRANADE"],
  ["Huuma", null, "WPCLASS_SYURIKEN"],
  ["2hStaff", "Two Handed Staff", "WPCLASS_TWOHANDROD"],
];

export const weaponTypes = TYPES.map(([type]) => type);
export const weaponTypeLabels = Object.fromEntries(TYPES.map(([type, label]) => [type, label]));
export const subtypeForWeaponType = Object.fromEntries(TYPES.map(([type, , subtype]) => [type, subtype]));
export const weaponSubtypes = SUBTYPES.map(([subtype]) => subtype);
// Only seven subtypes have a label of their own; the others show their value.
export const weaponSubtypeLabels = Object.fromEntries(
  SUBTYPES.filter(([, label]) => label !== null).map(([subtype, label]) => [subtype, label]),
);
export const weaponTypeForSubtype = Object.fromEntries(SUBTYPES.map(([subtype, , type]) => [subtype, type]));

export const weaponLocations = ["Right_Hand", "Both_Hand", "Shadow_Weapon"];
export const weaponLevels = ["1", "2", "3", "4", "5"];

export const weaponJobs = [
  "All",
  "Acolyte",
  "Alchemist",
  "Archer",
  "Assassin",
  "BardDancer",
  "Blacksmith",
  "Crusader",
  "Gunslinger",
  "Hunter",
  "KagerouOboro",
  "Knight",
  "Mage",
  "Merchant",
  "Monk",
  "Ninja",
  "Novice",
  "Priest",
  "Rebellion",
  "Rogue",
  "Sage",
  "SoulLinker",
  "StarGladiator",
  "Summoner",
  "SuperNovice",
  "Swordman",
  "Taekwon",
  "Thief",
  "Wizard",
];
