// Script -> preview lines, by sentence family, with an empty phrase store unless a case sets one.
import { test, describe, afterEach } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { load } from "js-yaml";
import { translateScriptPreview, setBonusTemplates } from "../../../frontend/src/preview/index.js";

const G = (text) => `^009900${text}^000000`;

function table(name, cases) {
  describe(name, () => {
    for (const [script, expected] of cases) {
      test(JSON.stringify(script), () => assert.deepEqual(translateScriptPreview(script), expected));
    }
  });
}

afterEach(() => setBonusTemplates({}));

// The chains and ranged values both translators read alike, from the table the back end's tests read.
const CHAIN_RANGE_CASES = JSON.parse(
  fs.readFileSync(new URL("../../unit/describe/chain_range_cases.json", import.meta.url), "utf8"),
).cases;
describe("chains and values under ranges of one quantity", () => {
  for (const { what, script, lines } of CHAIN_RANGE_CASES)
    test(what, () => assert.deepEqual(translateScriptPreview(script), lines));
});

table("frame: preparation, conditions, dispatch", [
  ["", []],
  ["  \n\t", []],
  ["{ bonus bStr,5; }", ["STR + 5"]],
  ["{ bonus bStr,5; } bonus bAgi,1;", ["STR + 5"]],
  ["bonus bStr,5; // note", ["STR + 5"]],
  ["bonus bStr,5; /* note\n } */ bonus bAgi,1;", ["STR + 5", "AGI + 1"]],
  [".@r = getrefine(); bonus bAtk,.@r*2;", ["Increases ATK by ^6699FFRefine Rate * 2^000000."]],
  ["if (getrefine() >= 7) bonus bStr,1;", [G("[ Refine Rate +7 or higher ]"), "STR + 1"]],
  ["if (getrefine() >= 07) bonus bStr,1;", [G("[ Refine Rate +07 or higher ]"), "STR + 1"]],
  [
    "IF(getrefine()>6){ bonus bStr,1; bonus bAgi,1; }",
    [G("[ Refine Rate +7 or higher ]"), "STR + 1", "AGI + 1"],
  ],
  ["if (readparam(bDex) > 89) bonus bStr,1;", [G("[ Base Dexterity >= 90 ]"), "STR + 1"]],
  ["if (readparam(bFoo) >= 5) bonus bStr,1;", [G("[ Base bFoo >= 5 ]"), "STR + 1"]],
  [
    "if (Class == Job_Crusader || Class == Job_Knight) bonus bStr,1;",
    [G("[ Knight, Crusader Class ]"), "STR + 1"],
  ],
  [
    ".@r = getequiprefinerycnt(EQI_ARMOR); if (.@r>=10) bonus bStr,3; else if (.@r>=8) bonus bStr,2; else bonus bStr,1;",
    [
      G("[ Armor Refine Rate >= 10 ]"),
      "STR + 3",
      G("[ Armor Refine Rate +8 to +9 ]"),
      "STR + 2",
      G("[ Armor Refine Rate < 8 ]"),
      "STR + 1",
    ],
  ],
  // What always holds comes first; each label's statements stand together.
  [
    "if (getrefine() >= 7) bonus bStr,1; bonus bAgi,1; if (getrefine() >= 7) bonus bVit,1;",
    ["AGI + 1", G("[ Refine Rate +7 or higher ]"), "STR + 1", "VIT + 1"],
  ],
  ['getitem 501,1; set .@a,1; callfunc "F_X"; end; close;', []],
  ["getitem2 501,1;", ["getitem2 501,1"]],
  ["sc_start3 SC_X,1,2,3,4,5;", ["sc_start3 SC_X,1,2,3,4,5"]],
  [`unknownstatement ${"x".repeat(70)};`, []],
  ["BONUS  bStr,5;", ["STR + 5"]],
  ["bonus2 bX,a;", ["bonus2 bX,a"]],
  ["bonus bStr,5; bonus bStr;", ["STR + 5", "STR"]],
  ["if (getrefine() >= 7) bonus bStr,1", [G("[ Refine Rate +7 or higher ]"), "STR + 1"]],
  ["bonus bStr,1; if (getrefine() >= 7 { bonus bAgi,1; }", ["STR + 1"]],
]);

table("frame: grouping of tag lines", [
  [
    "bonus2 bCriticalAddRace,RC_Brute,10; bonus2 bCriticalAddRace,RC_Demon,10;",
    ["CRIT vs Brute and Demon + 10"],
  ],
  ["bonus2 bCriticalAddRace,RC_Brute,-5;", ["CRIT vs Brute + -5"]],
  [
    "bonus2 bCriticalAddRace,RC_Player_Human,5; bonus2 bCriticalAddRace,RC_Goblin_King,5;",
    ["CRIT vs Human and Goblin King + 5"],
  ],
  [
    "bonus2 bSubEle,Ele_Fire,10; bonus2 bSubEle,Ele_Water,10;",
    ["Add a 10% resistance against ^FF4400Fire^000000 and ^4488FFWater^000000 Property attacks."],
  ],
  ["bonus2 bSubEle,Ele_Fire,-10;", ["Receive 10% more damage from ^FF4400Fire^000000 Property attacks."]],
  // A negative added damage lowers the damage against the element.
  [
    "bonus2 bAddEle,Ele_Fire,-10;",
    ["Decrease physical damage on ^FF4400Fire^000000 Property enemies by 10%."],
  ],
  [
    "bonus2 bMagicAddEle,Ele_Water,-5;",
    ["Decrease magical damage on ^4488FFWater^000000 Property enemies by 5%."],
  ],
  [
    "bonus2 bAddEle,Ele_Fire,5; bonus bStr,1; bonus2 bAddEle,Ele_Wind,5; bonus2 bAddEle,Ele_Dark,7;",
    [
      "Increase physical damage on ^FF4400Fire^000000 and ^44BB44Wind^000000 Property enemies by 5%.",
      "STR + 1",
      "Increase physical damage on ^8800AADark^000000 Property enemies by 7%.",
    ],
  ],
  [
    "bonus2 bMagicAddEle,Ele_Holy,3; bonus2 bMagicAddEle,Ele_Ghost,3; bonus2 bMagicAddEle,Ele_Undead,3;",
    [
      "Increase magical damage on ^FFCC00Holy^000000, ^668899Ghost^000000 and ^445566Undead^000000 Property enemies by 3%.",
    ],
  ],
]);

table("one-argument bonuses", [
  ["bonus bStr,5;", ["STR + 5"]],
  ["bonus bMaxHPrate,10;", ["MaxHP + 10%"]],
  ["bonus bBaseExp,10;", ["Base EXP + 10%"]],
  ["bonus bStr,-3;", ["STR - 3"]],
  ["bonus bNonCritAtkRate,15;", ["bNonCritAtkRate + 15%"]],
  ["bonus bAtk2,5;", ["ATK2 + 5"]],
  ["bonus bSTR,5;", ["STR + 5"]],
  ["bonus bMadeUp,5;", ["bMadeUp + 5"]],
  ["bonus bStr,getrefine()*2;", ["Increases STR by ^6699FFRefine Rate * 2^000000."]],
  ["bonus bMaxHP,BaseLevel/2;", ["Increases MaxHP by ^6699FFBase Level / 2^000000."]],
  ["bonus bAtkEle,Ele_Fire;", ["Weapon is endowed with ^009900Fire^000000 element."]],
  ["bonus bDefEle,Ele_Water;", ["An armor that is enchanted with the ^009900Water^000000 Property."]],
  ["bonus bAllStats,5;", ["STR +5, AGI +5, VIT +5, INT +5, DEX +5, LUK +5"]],
  ["bonus bAllStats,-2;", ["STR -2, AGI -2, VIT -2, INT -2, DEX -2, LUK -2"]],
  ["bonus bAgiVit,3;", ["AGI +3, VIT +3"]],
  ["bonus bAllTraitStats,1;", ["POW +1, STA +1, WIS +1, SPL +1, CON +1, CRT +1"]],
  ["bonus bNoRegen,1;", ["Stops natural HP regeneration."]],
  ["bonus bNoRegen,2;", ["Stops natural SP regeneration."]],
  ["bonus bNoRegen,7;", ["Stops natural HP/SP regeneration."]],
  ["bonus bBreakWeaponRate,250;", ["Adds a 2.5% chance to break the enemy's weapon on attack."]],
  ["bonus bBreakWeaponRate,1000;", ["Adds a 10% chance to break the enemy's weapon on attack."]],
  ["bonus bAddStealRate,50;", ["Increases Steal success rate by 0.5%."]],
  ["bonus bSplashRange,1;", ["Splash attack radius + 1 (3×3 cells, highest applied)."]],
  ["bonus bSplashAddRange,2;", ["Splash attack radius + 2 (5×5 cells)."]],
  ["bonus bCastrate,-10;", ["Reduces casting time by 10%."]],
  ["bonus bVariableCastrate,5;", ["Increases casting time by 5%."]],
  ["bonus bDelayrate,-3;", ["Aftercast Delay - 3%."]],
  ["bonus bMatkRate,5;", ["Increases MATK + 5%."]],
  ["bonus bWeaponMatkRate,-5;", ["Decreases Weapon MATK - 5%."]],
  ["bonus bHPDrainValue,-2;", ["Drain 2 HP from its owner on each attack."]],
  ["bonus bIgnoreDefRace,RC_Demon;", ["Disregards DEF against ^009900Demon^000000 enemies."]],
  ["bonus bIgnoreDefClass,Class_Boss;", ["Disregards DEF against ^009900Boss^000000 class enemies."]],
  ["bonus bIgnoreMDefEle,Ele_Fire;", ["Disregards MDEF against ^009900Fire^000000 element enemies."]],
  ["bonus bDefRatioAtkRace,RC_Demon;", ["Deals more damage depending on the target's defense."]],
  ["bonus bHealPower,10;", ["Increases heal amount of all heal skills by 10%."]],
  ["bonus bFixedCast,-500;", ["Increases fixed cast time of all skills by -500ms."]],
  ["bonus bNoKnockback,1;", ["Character cannot be knocked back."]],
  ["bonus bUnstripable;", ["All Equipment Unstripable"]],
  ["bonus bIntravision,0;", ["Always see Hiding and Cloaking characters."]],
  ["bonus bWeaponAtkRate,Ele_Fire;", ["Weapon ATK: ^009900Fire^000000"]],
]);

table("two-argument bonuses", [
  ["bonus2 bAddRace,RC_DemiHuman,10;", ["Increase physical damage against Demi-Human monsters by 10%."]],
  // Constants in any case, as rAthena reads them.
  ["bonus2 bAddSize,Size_ALL,15;", ["Increases physical damage against All Sizes monsters by 15%."]],
  // One monster by its id.
  ["bonus2 bAddDefMonster,2311,30;", ["Physical damage reduction against monster #2311 + 30%."]],
  // A chance to send targeted magic back, not a share of the damage.
  [
    "bonus bMagicDamageReturn,20;",
    ["Adds a 20% chance to reflect targeted magic spells back to the attacker."],
  ],
  [
    "bonus bMagicDamageReturn,-5;",
    ["Reduces the chance to reflect targeted magic spells back to the attacker by 5%."],
  ],
  [
    "bonus bMagicDamageReturn,getrefine();",
    ["Adds a (Refine Rate)% chance to reflect targeted magic spells back to the attacker."],
  ],
  ["bonus2 bSubRace,RC_Dragon,5;", ["Adds 5% tolerance against Dragon monster."]],
  ["bonus2 bMagicAddRace,RC_All,3;", ["Increase magical damage against All Races monsters by 3%."]],
  ["bonus2 bSubEle,Ele_Fire,10;", ["Add a 10% resistance against ^FF4400Fire^000000 Property attacks."]],
  ["bonus2 bAddEff,Eff_Stun,1000;", ["Inflict ^CC5500Stun^000000 on target + 10% chance"]],
  ["bonus2 bAddEff2,Eff_Stun,1000;", ["Inflict ^CC5500Stun^000000 on self + 10% chance"]],
  [
    "bonus2 bAddEffWhenHit,Eff_DPoison,250;",
    ["Inflict ^CC5500Deadly Poison^000000 on attacker + 2.5% chance"],
  ],
  ["bonus2 bResEff,Eff_Stun,10000;", ["Gain immunity to ^CC5500Stun^000000."]],
  ["bonus2 bResEff,Eff_Stun,5000;", ["Add a 50% resistance against ^CC5500Stun^000000."]],
  ["bonus2 bResEff,Eff_Odd_Thing,x;", ["Add a (x / 100)% resistance against ^CC5500Odd Thing^000000."]],
  // An expression is in hundredths of a percent too: getrefine()*100 is the refine in percent.
  [
    "bonus2 bResEff,Eff_Freeze,getrefine()*100;",
    ["Add a ((Refine Rate * 100) / 100)% resistance against ^CC5500Freeze^000000."],
  ],
  // A chance in hundredths of a percent that is an expression is divided as written too.
  [
    "bonus2 bAddEff,Eff_Stun,300*getrefine();",
    ["Inflict ^CC5500Stun^000000 on target + ((300*Refine Rate) / 100)% chance"],
  ],
  [
    "bonus3 bAddMonsterDropItem,7939,RC_Plant,.@val;",
    [
      "Add a (.@val / 100)% chance of gaining '^009900Elder Branch^000000' each time a Plant monster is killed.",
    ],
  ],
  // Tenths of a percent keep the tenth; an expression is divided as written.
  [
    "bonus2 bHPDrainRate,3,15;",
    ["When dealing physical damage there's a 0.3% chance that you'll recover 15% of your damage as HP."],
  ],
  [
    "bonus2 bSPVanishRate,80+(20*getrefine()),50;",
    ["Adds a ((80+(20*Refine Rate)) / 10)% chance to decrease enemy's SP by 50% with normal attack."],
  ],
  ['bonus2 bSkillAtk,"MG_FIREBOLT",20;', ["^009900Fire Bolt^000000 damage increased by 20%."]],
  ["bonus2 bSkillHeal,AL_HEAL,10;", ["^009900Heal^000000 heal amount increased by 10%."]],
  ["bonus2 bCastrate,MG_FIREBOLT,-10;", ["^009900Fire Bolt^000000 cast time - 10%."]],
  ["bonus2 bSkillCooldown,MG_FIREBOLT,-500;", ["^009900Fire Bolt^000000 cooldown + -500ms."]],
  // A duration that is not a number is in parentheses: the unit takes all of it.
  [
    'bonus2 bSkillCooldown,MG_FIREBOLT,-2000*getskilllv("GS_PIERCINGSHOT");',
    ["^009900Fire Bolt^000000 cooldown + (-2000*Piercing Shot Level)ms."],
  ],
  ["bonus bFixedCast,.@val;", ["Increases fixed cast time of all skills by (.@val)ms."]],
  ["bonus2 bAddRace2,RC2_Goblin,5;", ["Damage to Goblin + 5%"]],
  ["bonus2 bMagicAddRace2,RC2_Orc,5;", ["Magic Damage to Orc + 5%"]],
  ["bonus2 bSubRace2,RC2_Orc,5;", ["Adds 5% tolerance against Orc monster."]],
  ["bonus2 bExpAddRace,RC_Brute,5;", ["EXP from Brute + 5%"]],
  ["bonus2 bExpAddClass,Class_Boss,5;", ["EXP from Boss + 5%"]],
  ["bonus2 bIgnoreDefRaceRate,RC_Boss,x;", ["Adds x% defense bypassing on RC_Boss monster."]],
  // A negative bypass keeps its sign: rAthena takes it off the ignored share, raising the defence.
  [
    "bonus2 bIgnoreMdefClassRate,Class_Normal,-20;",
    ["Adds -20% magical defense bypassing on Normal monster."],
  ],
  [
    "bonus2 bAddMonsterDropItem,Red_Potion,100;",
    ["Add a 1% chance of gaining '^009900Item #0^000000' each time a monster is killed."],
  ],
  [
    "bonus2 bAddMonsterDropItem,501,100;",
    ["Add a 1% chance of gaining '^009900Red Potion^000000' each time a monster is killed."],
  ],
  [
    "bonus2 bAddMonsterDropItem,501,-5;",
    [
      "Add a 0.05% per 10 monster levels + 0.01% chance of gaining '^009900Red Potion^000000' each time a monster is killed.",
    ],
  ],
  [
    "bonus2 bAddMonsterDropItem,99999999,100;",
    ["Add a 1% chance of gaining '^009900Item #99999999^000000' each time a monster is killed."],
  ],
  ["bonus2 bDropAddRace,RC_Insect,5;", ["Drop Rate vs Insect + 5%"]],
  ["bonus2 bWeaponAtk,W_SWORD,10;", ["ATK with weapon type W_SWORD + 10"]],
  ["bonus2 bAddItemGroupHealRate,IG_Potion,10;", ["Item Group HP Recovery (group Potion) + 10%"]],
  ["bonus2 bAddSkillBlow,SM_BASH,2;", ["Knockback by 2 cells when using Bash"]],
  ['bonus2 bAutoSpell,"MG_FIREBOLT",3;', ["AutoSpell ^009900Fire Bolt^000000 Lv 3 on attack"]],
  ["bonus2 bMagicAtkEle,Ele_Fire,10;", ["Fire Magic Damage + 10%"]],
  ["bonus2 bComaRace,RC_Undead,100;", ["Coma vs Undead + 1%"]],
  [
    "bonus2 bHPDrainRate,50,5;",
    ["When dealing physical damage there's a 5% chance that you'll recover 5% of your damage as HP."],
  ],
  ["bonus2 bSPVanishRate,25,10;", ["Adds a 2.5% chance to decrease enemy's SP by 10% with normal attack."]],
  ["bonus2 bRegenPercentHP,2,10000;", ["Recover 2% of MaxHP every 10000ms."]],
  [
    "bonus2 bIgnoreMdefRace2Rate,RC2_Golem,30;",
    ["Disregards 30% of the target's MDEF against Golem monsters."],
  ],
  [
    "bonus2 bWeaponComaEle,Ele_Undead,150;",
    ["Adds a 1.5% chance to inflict Coma on Undead element enemies with normal attack."],
  ],
  ["bonus2 bAddDamageClass,1002,10;", ["Physical damage against monster #1002 + 10%."]],
  [
    "bonus2 bAddMonsterDropItemGroup,IG_Jewel,10;",
    ["Adds a 0.1% chance of obtaining an item from group Jewel when killing a monster."],
  ],
  // Names in any case, as rAthena reads them and the back end's list spells them.
  ["bonus2 baddrace,RC_Brute,10;", ["Increase physical damage against Brute monsters by 10%."]],
  ["bonus2 bIgnoreMDefRaceRate,RC_Demon,20;", ["Adds 20% magical defense bypassing on Demon monster."]],
  ["bonus2 bX,a,1,2;", ["bX a (1,2)"]],
  ["bonus2 bMaxHPrate,a,5;", ["bMaxHPrate a + 5%"]],
]);

table("bonus3, bonus4, bonus5, autobonus, skill and sc_start", [
  [
    "bonus3 bAutoSpell,MG_FIREBOLT,3,(50+50*(readparam(bInt)>=99));",
    [
      "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack.",
      "^6699FF[ Base Intelligence >= 99 ]^000000",
      "Add a chance of auto casting Level 3 ^009900Fire Bolt^000000 is increased to 10%.",
    ],
  ],
  [
    'bonus3 bAutoSpellWhenHit,"AL_HEAL",1,(50+50*(readparam(bInt)>=99));',
    [
      "Add a 5% chance of auto casting Level 1 ^009900Heal^000000 on the user when the user receives Physical Damage.",
      "^6699FF[ Base Intelligence >= 99 ]^000000",
      "Add a chance of auto casting Level 1 ^009900Heal^000000 is increased to 10%.",
    ],
  ],
  [
    "bonus3 bAutoSpellOnSkill,MG_FIREBOLT,3,(55 + 5 * (readparam(bDex) > 50));",
    [
      "Add a 5.5% chance of auto casting Level 3 ^009900Fire Bolt^000000 when using MG_FIREBOLT.",
      "^6699FF[ Base Dexterity > 50 ]^000000",
      "Add a chance of auto casting Level 3 ^009900Fire Bolt^000000 is increased to 6%.",
    ],
  ],
  // The back end's auto-spell sentences: the chance in tenths of a percent, the target and the trigger.
  [
    "bonus3 bAutoSpell,MG_FIREBOLT,3,100;",
    ["Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack."],
  ],
  // Without a flag a self or support skill lands on the wearer, any other on the enemy.
  [
    'bonus3 bAutoSpellWhenHit,"AL_HEAL",1,50;',
    [
      "Add a 5% chance of auto casting Level 1 ^009900Heal^000000 on the user when the user receives Physical Damage.",
    ],
  ],
  [
    'bonus3 bAutoSpellWhenHit,"WZ_STORMGUST",5,5;',
    [
      "Add a 0.5% chance of auto casting Level 5 ^009900Storm Gust^000000 on the attacker when the user receives Physical Damage.",
    ],
  ],
  [
    'bonus3 bAutoSpell,"TF_NOSUCH",1,10;',
    ["Add a 1% chance of auto casting Level 1 ^009900TF_NOSUCH^000000 on attack."],
  ],
  [
    "bonus3 bAddMonsterDropItem,501,RC_Plant,100;",
    ["Add a 1% chance of gaining '^009900Red Potion^000000' each time a Plant monster is killed."],
  ],
  [
    "bonus3 bAddClassDropItem,501,Class_Boss,100;",
    ["Add a 1% chance of gaining '^009900Red Potion^000000' each time a Boss monster is killed."],
  ],
  [
    "bonus3 bAddMonsterIdDropItem,501,1002,100;",
    ["Add a 1% chance of gaining '^009900Red Potion^000000' each time monster #1002 is killed."],
  ],
  [
    "bonus3 bStateNoRecoverRace,RC_Demon,500,3000;",
    ["Adds a 5% chance to prevent HP/SP recovery of Demon enemies for 3000ms."],
  ],
  [
    "bonus3 bAddEffOnSkill,SM_BASH,Eff_Stun,500;",
    ["5% chance to inflict ^CC5500Stun^000000 on the target when using ^009900Bash^000000."],
  ],
  [
    "bonus3 bAddClassDropItemGroup,IG_Jewel,Class_Boss,10;",
    ["Adds a 0.1% chance of obtaining an item from group Jewel when killing a Boss monster."],
  ],
  ["bonus3 bOther,a,b,-4;", ["bOther a, b - 4"]],
  ["bonus3 bOther,a,b,c;", ["bonus3 bOther,a,b,c"]],
  [
    "bonus4 bAutoSpellOnSkill,MG_FIREBOLT,MG_COLDBOLT,3,200;",
    ["Add a 20% chance of auto casting Level 3 ^009900Cold Bolt^000000 when using ^009900Fire Bolt^000000."],
  ],
  [
    "bonus5 bAutoSpellOnSkill,MG_FIREBOLT,MG_COLDBOLT,3,200,3;",
    [
      "Add a 20% chance of auto casting Level 1~3 (random) ^009900Cold Bolt^000000 on the user when using ^009900Fire Bolt^000000.",
    ],
  ],
  [
    // Too few arguments to say what it casts: the bonus as written.
    "bonus4 bAutoSpellOnSkill,MG_FIREBOLT,MG_COLDBOLT;",
    ["bAutoSpellOnSkill MG_FIREBOLT, MG_COLDBOLT"],
  ],
  [
    "bonus4 bAddEff,Eff_Stun,500,ATF_SHORT,3000;",
    [
      "Adds a 5% chance to inflict ^CC5500Stun^000000 for 3000ms on the target when dealing melee physical damage.",
    ],
  ],
  [
    "bonus4 bAddEffWhenHit,Eff_Heat,50,ATF_SELF|ATF_MAGIC,3000;",
    [
      "Adds a 0.5% chance to inflict ^CC5500Heat^000000 for 3000ms on yourself when receiving magical damage.",
    ],
  ],
  [
    "bonus4 bAddEffOnSkill,SM_BASH,Eff_Stun,500,ATF_TARGET;",
    ["5% chance to inflict ^CC5500Stun^000000 when using ^009900Bash^000000."],
  ],
  [
    "bonus5 bAddEffOnSkill,SM_BASH,Eff_Stun,500,ATF_SELF,3000;",
    ["5% chance to inflict ^CC5500Stun^000000 on yourself when using ^009900Bash^000000."],
  ],
  [
    "bonus5 bAutoSpell,MG_FIREBOLT,3,100,BF_WEAPON,1;",
    [
      "Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing physical damage from normal attacks.",
    ],
  ],
  [
    "bonus5 bAutoSpell,MG_FIREBOLT,3,100,BF_MAGIC,0;",
    [
      "Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the user when dealing magical damage.",
    ],
  ],
  // An auto-spell's own defaults: a weapon attack without BF_NORMAL or BF_SKILL is a normal attack,
  // and magic added to it brings in skills of every kind.
  [
    'bonus5 bAutoSpell,"PR_LEXAETERNA",1,50,BF_LONG,1;',
    [
      "Add a 5% chance of auto casting Level 1 ^009900Lex Aeterna^000000 on the enemy when dealing ranged physical damage from normal attacks.",
    ],
  ],
  [
    "bonus5 bAutoSpell,MG_FIREBOLT,3,50,BF_SHORT|BF_WEAPON,1;",
    [
      "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing melee physical damage from normal attacks.",
    ],
  ],
  [
    "bonus5 bAutoSpellWhenHit,MG_FIREBOLT,3,50,0,1;",
    [
      "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the attacker when receiving physical damage from normal attacks.",
    ],
  ],
  [
    "bonus5 bAutoSpell,MG_FIREBOLT,3,50,BF_WEAPON|BF_MAGIC,1;",
    [
      "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing physical or magical damage.",
    ],
  ],
  [
    "bonus5 bAutoSpell,MG_FIREBOLT,3,50,BF_WEAPON|BF_NORMAL|BF_SKILL,1;",
    [
      "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing physical damage.",
    ],
  ],
  [
    "bonus5 bAutoSpellWhenHit,MG_FIREBOLT,3,100,BF_SHORT|BF_MISC,1;",
    [
      "Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the attacker when receiving melee misc damage.",
    ],
  ],
  [
    'bonus4 bAutoSpellWhenHit,"AL_DECAGI",1,30,1;',
    [
      "Add a 3% chance of auto casting Level 1 ^009900Decrease AGI^000000 on the attacker when the user receives Physical Damage.",
    ],
  ],
  [
    "bonus4 bAutoSpellWhenHit,AL_HEAL,1,25,0;",
    [
      "Add a 2.5% chance of auto casting Level 1 ^009900Heal^000000 on the user when the user receives Physical Damage.",
    ],
  ],
  ["bonus5 bX,1,2;", ["bX 1, 2"]],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage."],
  ],
  // The inner script's statements only: its own assignment is no use of the outer variable, and a
  // missing closing brace leaves no "{" (Fallen Angel Shield's and Vicious Mind staff's shapes).
  [
    '.@r = getrefine(); if (.@r >=7) autobonus2 "{ .@r = getrefine(); bonus bDelayrate,-10-(5*(.@r-6)); }",50,5000,BF_MAGIC; else autobonus2 "{ bonus bDelayrate,-10; }",50,5000,BF_MAGIC;',
    [
      G("[ Refine Rate +7 or higher ]"),
      "Adds a 5% chance Increases After-cast Delay by ^6699FF- 10 - (5 * (Refine Rate - 6))^000000%. for 5 seconds when receiving magical damage.",
      G("[ Refine Rate < 7 ]"),
      "Adds a 5% chance Aftercast Delay - 10%. for 5 seconds when receiving magical damage.",
    ],
  ],
  [
    'autobonus "{ .@r = getrefine(); bonus bMatk,100; if (.@r>=7) { bonus bMatk,50; }",1,10000,BF_WEAPON;',
    [
      `Adds a 0.1% chance MATK + 100, ${G("[ Refine Rate +7 or higher ]")}, MATK + 50 for 10 seconds when dealing physical damage.`,
    ],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5500,BF_WEAPON;',
    ["Adds a 10% chance STR + 5 for 5.5 seconds when dealing physical damage."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",105,5000,BF_WEAPON;',
    ["Adds a 10.5% chance STR + 5 for 5 seconds when dealing physical damage."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON|BF_MAGIC;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical or magical damage."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_SHORT;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing melee physical damage."],
  ],
  [
    'autobonus "{ bonus bStr,5; bonus bAgi,1; }",100,5000,BF_LONG;',
    ["Adds a 10% chance STR + 5, AGI + 1 for 5 seconds when dealing ranged physical damage."],
  ],
  [
    'autobonus "{ getitem 501,1; }",100,5000,BF_MISC;',
    ["Adds a 10% chance getitem 501,1; for 5 seconds when dealing misc damage."],
  ],
  // Without flags rAthena takes BF_WEAPON; autobonus3 cannot go without its skill.
  [
    'autobonus "{ bonus bStr,5; }",100,5000;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage."],
  ],
  ['autobonus3 "{ bonus bStr,5; }",100,5000;', ["Autobonus on skill use"]],
  // BF_NORMAL alone is normal attacks only: rAthena adds skills only where neither is named (Dark
  // Knight Glove's shape); both ranges are any attack.
  [
    'autobonus "{ bonus bAspdRate,2; }",10,5000,BF_NORMAL,"{ specialeffect2 EF_ENHANCE; }";',
    ["Adds a 1% chance ASPD + 2% for 5 seconds when dealing physical damage from normal attacks."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON|BF_SKILL;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage from skills."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_NORMAL|BF_SKILL;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage."],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_SHORT|BF_LONG;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage."],
  ],
  [
    'autobonus2 "{ bonus bStr,5; }",100,5000,BF_SHORT|BF_NORMAL;',
    ["Adds a 10% chance STR + 5 for 5 seconds when receiving melee physical damage from normal attacks."],
  ],
  [
    'autobonus2 "{ bonus bStr,5; }",100,5000,BF_NORMAL|BF_MAGIC;',
    [
      "Adds a 10% chance STR + 5 for 5 seconds when receiving magical damage from normal attacks, which never happens.",
    ],
  ],
  [
    'autobonus "{ bonus bStr,5; }",100,5000,BF_WEPAON;',
    ["Adds a 10% chance STR + 5 for 5 seconds when dealing damage (BF_WEPAON)."],
  ],
  ['autobonus "{ bonus bStr,5; }",100,5000*getrefine();', ["Autobonus on attack"]],
  ["skill AL_HEAL,3;", ["Enables use of Level 3 ^009900Heal^000000."]],
  ['skill "AL_HEAL",3;', ["Enables use of Level 3 ^009900Heal^000000."]],
  ["skill MY_NEW_SKILL,1;", ["Enables use of Level 1 ^009900MY NEW SKILL^000000."]],
  // The third argument is how the skill is given, by number or name: 1 (the default) while worn,
  // 0 and 3 for good, 2 as levels added to the character's own (Heavenly Order's shape).
  [
    'skill "MC_IDENTIFY",1,0;',
    ["Enables use of Level 1 ^009900Item Appraisal^000000, kept after the item is removed."],
  ],
  ['skill "AL_TELEPORT",1,SKILL_TEMP;', ["Enables use of Level 1 ^009900Teleport^000000."]],
  [
    "skill AL_HEAL,1,skill_perm_grant;",
    [
      "Enables use of Level 1 ^009900Heal^000000, kept after the item is removed and through skill resets and job changes.",
    ],
  ],
  ["skill AL_HEAL,3,2;", ["Increases ^009900Heal^000000 by 3 levels (Level 3 when not learned)."]],
  [
    "skill AL_HEAL,1,SKILL_TEMPLEVEL;",
    ["Increases ^009900Heal^000000 by 1 level (Level 1 when not learned)."],
  ],
  ["skill AL_HEAL,1,4;", ["skill AL_HEAL,1,4"]],
  // The strength and the duration the statement gives; the rate in hundredths of a percent.
  ["sc_start SC_STUN,1000,0;", ["Grants: STUN for 1 second"]],
  ["sc_start SC_ARMOR_ELEMENT_FIRE,1000,0;", ["Grants: ARMOR ELEMENT FIRE for 1 second"]],
  ["sc_start SC_FLEEFOOD,300000,10;", ["Grants: FLEEFOOD (strength 10) for 5 minutes"]],
  ["sc_start SC_ENDURE,1500,1,2500,0;", ["Grants: ENDURE (strength 1) for 1.5 seconds, a 25% chance"]],
  ["sc_start SC_HAT_EFFECT,INFINITE_TICK,0;", ["Grants: HAT EFFECT with no time limit"]],
  ["sc_start SC_STUN;", ["Grants: STUN"]],
  // The longer forms put their further values before the rate, as the file's line says.
  [
    "sc_start4 SC_LIMIT_POWER_BOOSTER,1800000,30,1,5,0;",
    ["Grants: LIMIT POWER BOOSTER (strength 30, 1, 5, 0) for 30 minutes"],
  ],
  ["sc_start2 SC_M_LIFEPOTION,600000,-4,3;", ["Grants: M LIFEPOTION (strength -4, 3) for 10 minutes"]],
  ["sc_start2 SC_X,1000,0,0,5000;", ["Grants: X for 1 second, a 50% chance"]],
  ["sc_start4 SC_X,1000,1,2;", ["Grants: X"]],
]);

describe("phrases in the sentences", () => {
  const cases = [
    [{ bonus1: { bStr: "Strength grows by V" } }, "bonus bStr,5;", ["Strength grows by 5"]],
    [{ bonus1: { bStr: "STR + V" } }, "bonus bStr;", ["STR + "]],
    [{ bonus1: { bMaxHPrate: "MaxHP PCT" } }, "bonus bMaxHPrate,7;", ["MaxHP 7%"]],
    [{ bonus1: { bStr: "" } }, "bonus bStr,5;", ["STR + 5"]],
    [{ bonus1: { bStr: 5 } }, "bonus bStr,5;", ["STR + 5"]],
    [
      { bonus1_special: { bCastrate_neg: "Cast V% faster" } },
      "bonus bVariableCastrate,-8;",
      ["Cast 8% faster"],
    ],
    [{ bonus1_special: { bNoRegen_2: "No SP regen" } }, "bonus bNoRegen,2;", ["No SP regen"]],
    [
      { bonus1_special: { bMagicDamageReturn_neg: "Reflects magic V% less often" } },
      "bonus bMagicDamageReturn,-5;",
      ["Reflects magic 5% less often"],
    ],
    [
      { bonus1_special: { bAtkEle: "Element ARG" } },
      "bonus bAtkEle,Ele_Fire;",
      ["Element ^009900Fire^000000"],
    ],
    [{ bonus1: { bNoKnockback: "Stands firm" } }, "bonus bNoKnockback;", ["Stands firm"]],
    [{ bonus2: { bAddRace: "ARG: +V ARG2" } }, "bonus2 bAddRace,RC_Brute,10;", ["Brute: +10% "]],
    [
      { bonus2: { bResEff_imm: "Immune to EFF" } },
      "bonus2 bResEff,Eff_Stun,10000;",
      ["Immune to ^CC5500Stun^000000"],
    ],
    [
      { bonus2: { bAddMonsterDropItem: "Drops ARG" } },
      "bonus2 bAddMonsterDropItem,501,1;",
      ["Drops ^009900Red Potion^000000"],
    ],
    [
      { autobonus: { default: "Chance PCT: INNER (DUR s)" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON;',
      ["Chance 10%: STR + 5 (5 s)"],
    ],
    [
      { autobonus: { default: "D PCT", physical: "P PCT" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON;',
      ["P 10%"],
    ],
    // A phrase names the attack type only: flags of normal attacks or physical skills alone keep
    // the built-in line, which says so; magic is always a skill.
    [
      { autobonus: { default: "D PCT", physical: "P PCT" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_NORMAL;',
      ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage from normal attacks."],
    ],
    [
      { autobonus: { default: "D PCT", physical: "P PCT" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON|BF_SKILL;',
      ["Adds a 10% chance STR + 5 for 5 seconds when dealing physical damage from skills."],
    ],
    [
      { autobonus: { default: "D PCT", magical: "M PCT" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_MAGIC|BF_SKILL;',
      ["M 10%"],
    ],
    [
      { autobonus: { default: "D PCT", melee: "S PCT" } },
      'autobonus "{ bonus bStr,5; }",100,5000,BF_SHORT|BF_LONG;',
      ["D 10%"],
    ],
    // Values put in are never read for placeholders again.
    [
      { autobonus: { default: "INNER PCT" } },
      'autobonus "{ foo PCT; }",100,5000,BF_WEAPON;',
      ["foo PCT 10%"],
    ],
    [
      { bonus2: { bAddMonsterDropItem: "ARG V" } },
      "bonus2 bAddMonsterDropItem,501,1;",
      ["^009900Red Potion^000000 0.01%"],
    ],
    [
      { bonus2: { bAddRace: "V more on ARG monsters" } },
      "bonus2 bAddRace,RC_Player_Doram,4;",
      ["4% more on Doram players"],
    ],
    // Phrases that would state the opposite of rAthena's meaning are not used.
    [
      { bonus2: { bSkillUseSP: "ARG SP cost + V." } },
      "bonus2 bSkillUseSP,AL_HEAL,35;",
      ["^009900Heal^000000 SP cost - 35."],
    ],
    [
      { bonus2: { bHPRegenRate: "Gain V HP every ARGms" } },
      "bonus2 bHPRegenRate,10,5000;",
      ["Gain 10 HP every 5000ms"],
    ],
  ];
  for (const [templates, script, expected] of cases) {
    test(`${JSON.stringify(templates)} ${script}`, () => {
      setBonusTemplates(templates);
      assert.deepEqual(translateScriptPreview(script), expected);
    });
  }
});

// Where a sentence of the preview contradicted rAthena's meaning, or the preparation lost a
// statement or a value, the preview follows rAthena.
// The app loads the shipped phrases: they give the back end's lines (what the generated files get).
const shipped = load(
  fs.readFileSync(new URL("../../../Resources/bonus_templates.yml", import.meta.url), "utf8"),
);
describe("the shipped phrases", () => {
  for (const [script, expected] of [
    ["bonus bStr,-5;", ["STR - 5"]],
    ["bonus bUseSPrate,-10;", ["SP Consumption - 10%"]],
    ['bonus2 bVariableCastrate,"GS_TRACKING",-25;', [`${G("Tracking")} variable cast time - 25%.`]],
    ["bonus2 bSkillCooldown,AL_HEAL,-500;", [`${G("Heal")} cooldown + -500ms.`]],
    ["bonus2 bAddRace,RC_Brute,10;", ["Increase physical damage against Brute monsters by 10%."]],
    ["bonus2 bAddRace,RC_Player_Human,95;", ["Increase physical damage against Human players by 95%."]],
    ["bonus2 bSubRace,RC_Player_Doram,5;", ["Adds 5% tolerance against Doram players."]],
    ["bonus2 bHPLossRate,getrefine(),5000;", ["Lose Refine Rate HP every 5000ms"]],
    ['bonus2 bSkillUseSP,"AL_HEAL",35;', [`${G("Heal")} SP cost - 35.`]],
    ["bonus2 bSkillUseSPrate,AL_HEAL,-10;", [`${G("Heal")} SP cost + 10%.`]],
    ["bonus2 bSubSkill,MG_FIREBOLT,20;", ["Damage from skill Fire Bolt - 20%"]],
    [
      "bonus2 bAddMonsterDropItem,519,100;",
      [`Add a 1% chance of gaining '${G("Milk")}' each time a monster is killed.`],
    ],
    ["bonus bUnbreakableArmor;", ["Indestructible (except in upgrade attempts)."]],
    // What the descriptions were mended to say, on the app's path.
    [
      'bonus4 bAutoSpellWhenHit,"AL_DECAGI",1,30,1;',
      [
        `Add a 3% chance of auto casting Level 1 ${G("Decrease AGI")} on the attacker when the user receives Physical Damage.`,
      ],
    ],
    [
      'bonus5 bAutoSpell,"NPC_WIDESOULDRAIN",1,5,BF_MAGIC,0;',
      [
        `Add a 0.5% chance of auto casting Level 1 ${G("NPC_WIDESOULDRAIN")} on the user when dealing magical damage.`,
      ],
    ],
    [
      '.@r = getrefine(); if (.@r>=5) .@val = .@r; bonus5 bAutoSpell,"NPC_WIDESTONE",2,5+.@val,BF_SHORT,0;',
      [
        G("[ Refine Rate +5 or higher ]"),
        `Add a ((5 + Refine Rate) / 10)% chance of auto casting Level 2 ${G("NPC_WIDESTONE")} on the user when dealing melee physical damage from normal attacks.`,
        G("[ Refine Rate < 5 ]"),
        `Add a 0.5% chance of auto casting Level 2 ${G("NPC_WIDESTONE")} on the user when dealing melee physical damage from normal attacks.`,
      ],
    ],
    ["bonus2 bAddItemGroupHealRate,IG_Potion,20;", ["Item Group HP Recovery (group Potion) + 20%"]],
    ["bonus bIgnoreDefClass,Class_Boss;", [`Disregards DEF against ${G("Boss")} class enemies.`]],
    [
      "bonus2 bResEff,Eff_Freeze,getrefine()*100;",
      ["Add a ((Refine Rate * 100) / 100)% resistance against ^CC5500Freeze^000000."],
    ],
    ["bonus2 bGetZenyNum,100,40;", ["Gain 1~100 Zeny on kill + 40%"]],
    [
      'autobonus "{ bonus bStr,5; }",100,5000,BF_WEAPON|BF_MAGIC;',
      ["Adds a 10% chance STR + 5 for 5 seconds when attacking."],
    ],
    ["sc_start SC_FLEEFOOD,300000,10;", ["Grants: FLEEFOOD (strength 10) for 5 minutes"]],
    ["sc_start2 SC_M_LIFEPOTION,600000,-4,3;", ["Grants: M LIFEPOTION (strength -4, 3) for 10 minutes"]],
    [
      "if (getenchantgrade(EQI_SHOES) && getenchantgrade(EQI_GARMENT) >= ENCHANTGRADE_A) bonus bPAtk,10;",
      [G("[ Shoes Enchant Grade >= D and Garment Enchant Grade >= A ]"), "PAtk + 10"],
    ],
    // Phrases whose ARG is a skill or a second race group get its name.
    ['bonus2 bAddSkillBlow,"MC_MAMMONITE",5;', ["Knockback by 5 cells when using Mammonite"]],
    ["bonus2 bSubRace2,RC2_BioLab,5;", ["Adds 5% tolerance against BioLab monster."]],
  ]) {
    test(JSON.stringify(script), () => {
      setBonusTemplates(shipped);
      assert.deepEqual(translateScriptPreview(script), expected);
    });
  }
});

// Real scripts of the back end's regression table, as the preview reads them: the lines whose
// meaning both translators now share (auto-spell triggers, names, cases a chain leaves).
const REGRESSION_SCRIPTS = JSON.parse(
  fs.readFileSync(new URL("../../unit/describe/regression_scripts.json", import.meta.url), "utf8"),
).scripts;
describe("real scripts of the regression table", () => {
  const byId = (id) => REGRESSION_SCRIPTS.find((entry) => entry.id === id);
  for (const [id, expected] of [
    [
      19111,
      [
        "DEX + 2",
        "Ranged Damage + 10%",
        `Add a 5% chance of auto casting Level 1 ${G("Lex Aeterna")} on the enemy when dealing ranged physical damage from normal attacks.`,
      ],
    ],
    [
      21038,
      [
        "Increases Basic ATK by ^6699FF10 * (Refine Rate / 2)^000000.",
        `${G("Sonic Wave")} damage increased by (Refine Rate/3*10)%.`,
        G("[ Refine Rate +9 or higher ]"),
        `Add a 10% chance of auto casting Level max(2,Sonic Wave Level) ${G("Sonic Wave")} on the enemy when dealing melee physical damage from normal attacks.`,
        G("[ Refine Rate +11 or higher ]"),
        "Indestructible (except in upgrade attempts).",
      ],
    ],
    [
      2570,
      [
        "Flee Rate + 5",
        `Add a 3% chance of auto casting Level max(2,Oratio Level) ${G("Oratio")} on the user when receiving physical damage from normal attacks.`,
        `Add a 4% chance of auto casting Level max(2,Oratio Level) ${G("Oratio")} on the user when receiving magical damage.`,
      ],
    ],
    [
      5880,
      [
        `Add a 5% chance of auto casting Level 1 ${G("Magnificat")} on the user when dealing physical or magical damage.`,
      ],
    ],
    [
      2032,
      [
        "Magic Damage to BioLab + 40%",
        "Adds 5% tolerance against BioLab monster.",
        "Disregards ((Refine Rate-5)*10)% of the target's MDEF against BioLab monsters.",
        G("[ Refine Rate +5 or higher ]"),
        "Magic Damage to BioLab ((Refine Rate-5)*15+20)%",
        "Adds (Refine Rate-5)% tolerance against BioLab monster.",
      ],
    ],
    [
      1364,
      ["Knockback by 5 cells when using Mammonite", "Inflict ^CC5500Stun^000000 on target + 15% chance"],
    ],
    [
      20931,
      [
        "Adds 5% tolerance against Demi-Human monster.",
        "Adds 5% tolerance against Human players.",
        `${G("Arrow Storm")} cooldown + -200ms.`,
        `${G("Arrow Storm")} damage increased by (Aimed Bolt Level)%.`,
        G("[ Refine Rate +7 or higher ]"),
        "MaxHP + 10%",
        "MaxSP + 10%",
        "Increases Ranged Damage by ^6699FF10 + 2 * Aimed Bolt Level^000000%.",
        G("[ Refine Rate +5 to +6 ]"),
        "MaxHP + 5%",
        "MaxSP + 5%",
        "Increases Ranged Damage by ^6699FF5 + 2 * Aimed Bolt Level^000000%.",
        G("[ Refine Rate < 5 ]"),
        "MaxHP + 2%",
        "MaxSP + 2%",
        "Increases Ranged Damage by ^6699FF2 + 2 * Aimed Bolt Level^000000%.",
        G("[ Warg Rider Level == 3 ]"),
        `${G("Unlimited")} cooldown + -180000ms.`,
        G("[ Camouflage Level == 5 ]"),
        "Aftercast Delay - 10%.",
      ],
    ],
  ])
    test(`${id} ${byId(id).item}`, () => assert.deepEqual(translateScriptPreview(byId(id).script), expected));
});

table("meanings kept as rAthena has them", [
  ['bonus2 bSkillUseSP,"AL_HEAL",35;', ["^009900Heal^000000 SP cost - 35."]],
  ["bonus2 bSkillUseSP,AL_HEAL,-5;", ["^009900Heal^000000 SP cost + 5."]],
  ["bonus2 bSkillUseSPrate,AL_HEAL,10;", ["^009900Heal^000000 SP cost - 10%."]],
  ["bonus2 bAddEff2,Eff_Curse,10;", ["Inflict ^CC5500Curse^000000 on self + 0.1% chance"]],
  ["bonus2 bComaRace,RC_Demon,50;", ["Coma vs Demon + 0.5%"]],
  ["bonus2 bSubSkill,MG_FIREBOLT,20;", ["Damage from skill Fire Bolt - 20%"]],
  [
    "if (eaclass()&EAJL_THIRD && BaseJob == Job_Wizard) bonus bStr,1;",
    [G("[ Third Job and Wizard Class ]"), "STR + 1"],
  ],
  ["bonus bCritical,6+(readparam(bLuk)/10);", ["Increases CRIT by ^6699FF6 + (Luck / 10)^000000."]],
  ["bonus2 bHPRegenRate,10,5000;", ["Gain 10 HP every 5000ms"]],
  ["bonus2 bSPLossRate,1,10000;", ["Lose 1 SP every 10000ms"]],
  [
    "bonus2 bSubDefEle,Ele_Fire,10;",
    ["Reduces physical damage from ^FF4400Fire^000000 Property enemies by 10%."],
  ],
  [
    "bonus2 bMagicSubDefEle,Ele_Dark,5;",
    ["Reduces magical damage from ^8800AADark^000000 Property enemies by 5%."],
  ],
  // Player races are their own races in rAthena: said as players, beside any Demi-Human or Brute line.
  ["bonus2 bAddRace,RC_Player_Human,10;", ["Increase physical damage against Human players by 10%."]],
  [
    "bonus2 bAddRace,RC_DemiHuman,10; bonus2 bAddRace,RC_Player_Human,10;",
    [
      "Increase physical damage against Demi-Human monsters by 10%.",
      "Increase physical damage against Human players by 10%.",
    ],
  ],
  ["bonus2 bSubRace,RC_Player_Doram,5;", ["Adds 5% tolerance against Doram players."]],
  ["bonus2 bIgnoreDefRaceRate,RC_Player_Human,30;", ["Adds 30% defense bypassing on Human players."]],
  ["bonus2 bExpAddRace,RC_Player,5;", ["EXP from Human players + 5%"]],
  [
    "bonus3 bAddMonsterDropItem,501,RC_Player_Doram,100;",
    ["Add a 1% chance of gaining '^009900Red Potion^000000' each time a Doram player is killed."],
  ],
  // The last piece says what sets the bonus off (bf) or whom the effect lands on (atf).
  [
    "bonus3 bAddEle,Ele_Fire,10,BF_WEAPON;",
    ["Increases damage against Fire Property enemies by 10% when dealing physical damage."],
  ],
  [
    "bonus3 bSubEle,Ele_All,30,BF_SHORT;",
    ["Reduces damage from All Elements Property attacks by 30% when receiving melee physical damage."],
  ],
  [
    "bonus3 bSubEle,Ele_Water,-5,BF_MAGIC;",
    ["Receive 5% more damage from Water Property attacks when receiving magical damage."],
  ],
  ["bonus3 bSubEle,Ele_Water,5,BF_ODD;", ["bonus3 bSubEle,Ele_Water,5,BF_ODD"]],
  [
    "bonus3 bSubEle,Ele_Fire,-10,BF_LONG|BF_NORMAL;",
    [
      "Receive 10% more damage from Fire Property attacks when receiving ranged physical damage from normal attacks.",
    ],
  ],
  [
    "bonus3 bAddEff,Eff_Stun,1000,ATF_SELF;",
    ["Adds a 10% chance to inflict ^CC5500Stun^000000 on yourself when dealing physical damage."],
  ],
  [
    "bonus3 bAddEffWhenHit,Eff_Bleeding,500,ATF_TARGET|ATF_SELF;",
    [
      "Adds a 5% chance to inflict ^CC5500Bleeding^000000 on yourself and the attacker when receiving physical damage.",
    ],
  ],
  ["bonus3 bAddEff,Eff_Stun,500,7;", ["bonus3 bAddEff,Eff_Stun,500,7"]],
  [
    "bonus3 bSubRace,RC_DemiHuman,10,BF_LONG;",
    ["Damage reduction against Demi-Human monsters + 10% when receiving ranged physical damage."],
  ],
  [
    "bonus3 bHPVanishRate,50,10,BF_WEAPON;",
    ["Adds a 5% chance of decreasing enemy's HP by 10% when dealing physical damage."],
  ],
  [
    "bonus3 bSPVanishRate,80,45,BF_WEAPON|BF_MAGIC;",
    ["Adds a 8% chance of decreasing enemy's SP by 45% when dealing physical or magical damage."],
  ],
  // An argument with a comma in parentheses is one argument.
  [
    'bonus3 bAutoSpell,"AC_DOUBLE",max(getskilllv("AC_DOUBLE"),3),20;',
    [
      "Add a 2% chance of auto casting Level max(Double Strafe Level,3) ^009900Double Strafe^000000 on the enemy on attack.",
    ],
  ],
  [
    "bonus3 bSPVanishRaceRate,RC_Demon,20,5;",
    ["Adds a 2% chance of decreasing enemy's SP by 5% when attacking Demon monsters."],
  ],
  [
    "bonus4 bSetDefRace,RC_DemiHuman,5,5000,0;",
    ["Adds a 0.05% chance to set Demi-Human enemy's DEF to 0 for 5000ms on normal attack."],
  ],
  // The rate is a status start's, in hundredths of a percent: rAthena's own items give 10000.
  [
    "bonus4 bSetMDefRace,RC_Player_Human,10000,5000,1;",
    ["Adds a 100% chance to set Human players enemy's MDEF to 1 for 5000ms on normal attack."],
  ],
  [
    'autobonus2 "{ bonus bDef,5; }",100,5000,BF_MAGIC;',
    ["Adds a 10% chance DEF + 5 for 5 seconds when receiving magical damage."],
  ],
  [
    'autobonus3 "{ bonus bStr,5; }",100,5000,"AL_HEAL";',
    ["Adds a 10% chance STR + 5 for 5 seconds when using ^009900Heal^000000."],
  ],
  [
    'autobonus3 "{ bonus bStr,5; }",100,5000,AL_HEAL;',
    ["Adds a 10% chance STR + 5 for 5 seconds when using ^009900Heal^000000."],
  ],
  [
    'autobonus3 "{ bonus3 bAutoSpell,\\"MG_FIREBOLT\\",3,100; }",10,5000,"MG_COLDBOLT";',
    [
      "Adds a 1% chance Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack. for 5 seconds when using ^009900Cold Bolt^000000.",
    ],
  ],
  [
    'autobonus2 "{ bonus bDef,5; }",100,5000;',
    ["Adds a 10% chance DEF + 5 for 5 seconds when receiving physical damage."],
  ],
  ["bonus bMaxHPrate,getrefine()-7;", ["Increases MaxHP by ^6699FFRefine Rate - 7^000000%."]],
  ["bonus bSPDrainValue,x;", ["Increases SP Drain (melee) by ^6699FFx^000000."]],
  ["bonus bMatkRate,2+(getrefine()/2);", ["Increases MATK by ^6699FF2 + (Refine Rate / 2)^000000%."]],
  [
    "bonus2 bHPDrainRate,40,4+(getrefine()/2);",
    [
      "When dealing physical damage there's a 4% chance that you'll recover (4+(Refine Rate/2))% of your damage as HP.",
    ],
  ],
  [
    'bonus2 bSkillAtk,"KO_BAKURETSU",20*(getrefine()/3);',
    ["^009900Kunai Explosion^000000 damage increased by (20*(Refine Rate/3))%."],
  ],
  ['bonus bLuk,getskilllv("AL_HEAL")*2;', ["Increases LUK by ^6699FFHeal Level * 2^000000."]],
]);

table("conditions and variables", [
  [
    "if (getrefine() >= 7) { if (getrefine() >= 9) bonus bStr,1; }",
    [G("[ Refine Rate +7 or higher ] [ Refine Rate +9 or higher ]"), "STR + 1"],
  ],
  [
    "if (getrefine() >= 7) { bonus bStr,1; if (getrefine() >= 9) { bonus bAgi,1; } bonus bVit,1; }",
    [
      G("[ Refine Rate +7 or higher ]"),
      "STR + 1",
      "VIT + 1",
      G("[ Refine Rate +7 or higher ] [ Refine Rate +9 or higher ]"),
      "AGI + 1",
    ],
  ],
  ["if (a) bonus bStr,1; else{ bonus bStr,2; }", [G("[ a ]"), "STR + 1", G("[ Otherwise ]"), "STR + 2"]],
  ["if (a) { bonus bStr,1; } else { bonus bStr,2; }", [G("[ a ]"), "STR + 1", G("[ Otherwise ]"), "STR + 2"]],
  [".@a = 5; bonus bStr,.@a; .@a = 7; bonus bAgi,.@a;", ["STR + 5", "AGI + 7"]],
  [".@a == 5; bonus bStr,.@a;", [".@a == 5", "Increases STR by ^6699FF.@a^000000."]],
  [".@ab = 3; .@a = 9; bonus bStr,.@ab; bonus bAgi,.@a;", ["STR + 3", "AGI + 9"]],
  [".@a = 20; .@a += 30; bonus bAtk,.@a;", ["ATK + 50"]],
  [
    ".@a = getrefine(); .@a += 3; bonus bAtk,.@a*2;",
    ["Increases ATK by ^6699FF(Refine Rate + 3) * 2^000000."],
  ],
  [".@sum = getrefine()+3; bonus bAtk,.@sum/2;", ["Increases ATK by ^6699FF(Refine Rate + 3) / 2^000000."]],
  // Branches that set the value in every case leave no case otherwise (Prism Rangers Scarf).
  [
    ".@r = getrefine(); if (.@r >= 7) .@v = 3; else if (.@r >= 5) .@v = 2; else .@v = 1; bonus bStr,.@v+1;",
    [
      G("[ Refine Rate +7 or higher ]"),
      "STR + 4",
      G("[ Refine Rate +5 to +6 ]"),
      "STR + 3",
      G("[ Refine Rate < 5 ]"),
      "STR + 2",
    ],
  ],
  [
    ".@r = getrefine(); if (.@r >= 7) .@v = 3; else if (.@r >= 0) .@v = 1; bonus bStr,.@v+1;",
    [G("[ Refine Rate +7 or higher ]"), "STR + 4", G("[ Refine Rate < 7 ]"), "STR + 2"],
  ],
  // A value set under conditions: one line per value, each under the condition it holds in.
  [
    "if (getrefine() >= 9) .@a = 50; else if (getrefine() >= 7) .@a = 30; else .@a = 15; bonus bStr,.@a;",
    [
      G("[ Refine Rate +9 or higher ]"),
      "STR + 50",
      G("[ Refine Rate +7 to +8 ]"),
      "STR + 30",
      G("[ Refine Rate < 7 ]"),
      "STR + 15",
    ],
  ],
  [
    "if (getrefine() >= 11) .@v = 35; else if (getrefine() >= 9) .@v = 20; bonus bStr,.@v; bonus bAgi,1+.@v;",
    [
      G("[ Refine Rate +11 or higher ]"),
      "STR + 35",
      "AGI + 36",
      G("[ Refine Rate +9 to +10 ]"),
      "STR + 20",
      "AGI + 21",
      G("[ Refine Rate < 9 ]"),
      "AGI + 1",
    ],
  ],
  ["if (a) .@v = 1; if (b) .@w = 2; bonus bStr,.@v+.@w;", ["Increases STR by ^6699FF.@v + .@w^000000."]],
  [
    "bonus bStr,2+3*4; bonus bAgi,(10-4)/4; bonus bVit,1/0;",
    ["STR + 14", "AGI + 1", "Increases VIT by ^6699FF1 / 0^000000."],
  ],
  ["bonus2 bResEff,Eff_Silence,40;", ["Add a 0.4% resistance against ^CC5500Silence^000000."]],
  [
    ".@a = 20; if (getrefine() >= 9) { .@a = 30; bonus bStr,.@a; }",
    [G("[ Refine Rate +9 or higher ]"), "STR + 30"],
  ],
  // An amount added under a condition is said under that condition; the lines add up as the script does.
  [
    ".@b = 40; if (getrefine() >= 5) { .@b += 20; } bonus2 bAddRace2,RC2_BioLab,.@b;",
    ["Damage to BioLab + 40%", G("[ Refine Rate +5 or higher ]"), "Damage to BioLab + 20%"],
  ],
  [
    "if (getrefine() >= 9) { .@d = 5; if (getrefine() >= 12) .@d += 7; bonus bMatkRate,.@d; }",
    [
      G("[ Refine Rate +9 or higher ]"),
      "Increases MATK + 5%.",
      G("[ Refine Rate +9 or higher ] [ Refine Rate +12 or higher ]"),
      "Increases MATK + 7%.",
    ],
  ],
  ["if (getrefine() >= 7) .@v += 3; bonus bStr,.@v;", [G("[ Refine Rate +7 or higher ]"), "STR + 3"]],
  // Manteau of Mistic Froz (20745): "=" under one test, "+=" under another.
  [
    ".@r = getrefine(); if (.@r>=6) .@val = .@r*100; if (.@r>=10) .@val += 1000; bonus2 bAddEffWhenHit,Eff_Freeze,500+.@val;",
    [
      G("[ Refine Rate +10 or higher ]"),
      "Inflict ^CC5500Freeze^000000 on attacker + ((500+((Refine Rate*100) + 1000)) / 100)% chance",
      G("[ Refine Rate +6 to +9 ]"),
      "Inflict ^CC5500Freeze^000000 on attacker + ((500+(Refine Rate*100)) / 100)% chance",
      G("[ Refine Rate < 6 ]"),
      "Inflict ^CC5500Freeze^000000 on attacker + 5% chance",
    ],
  ],
  // Illusion Morpheus's Shawl (20948): the use stands under the outer test; a range below it never shows.
  [
    "bonus bMdef,5; .@r = getrefine(); if (.@r >= 7) { .@bonus = -10; if (.@r >= 9) { .@bonus -= 10; } bonus bVariableCastrate,.@bonus; }",
    [
      "MDEF + 5",
      G("[ Refine Rate +9 or higher ]"),
      "Reduces casting time by 20%.",
      G("[ Refine Rate +7 to +8 ]"),
      "Reduces casting time by 10%.",
    ],
  ],
  // Seraphim set (combo 744): steps in an if / else if chain of a stat test.
  [
    ".@i = readparam(bInt); .@cast = -(readparam(bInt)/8); if (.@i >= 120) { .@cast -= 10; } else if (.@i >= 108) { .@cast -= 4; } bonus bVariableCastrate,.@cast;",
    [
      G("[ Base Intelligence >= 120 ]"),
      "Increases Variable Cast Time by ^6699FF(( - (Intelligence / 8)) - 10)^000000%.",
      G("[ Base Intelligence >= 108 and Base Intelligence < 120 ]"),
      "Increases Variable Cast Time by ^6699FF(( - (Intelligence / 8)) - 4)^000000%.",
      G("[ Base Intelligence < 108 ]"),
      "Increases Variable Cast Time by ^6699FF( - (Intelligence / 8))^000000%.",
    ],
  ],
  // Two quantities tested: the value stays as written.
  [
    "if (getrefine() >= 7) .@v = 5; if (readparam(bVit) >= 125) .@v += 10; bonus bAtk,1+.@v;",
    ["Increases ATK by ^6699FF1 + .@v^000000."],
  ],
  [".@r = getrefine(); if (.@r >= 9) bonus bStr,1;", [G("[ Refine Rate +9 or higher ]"), "STR + 1"]],
  ["if (.@x >= 4) bonus bStr,1;", [G("[ .@x >= 4 ]"), "STR + 1"]],
  [
    "if (getequiprefinerycnt(EQI_ARMOR)+getequiprefinerycnt(EQI_GARMENT)>=25) bonus bStr,1;",
    [G("[ Armor Refine Rate + Garment Refine Rate >= 25 ]"), "STR + 1"],
  ],
  ["if (getenchantgrade() >= ENCHANTGRADE_C) bonus bStr,1;", [G("[ Enchant Grade >= C ]"), "STR + 1"]],
  [
    "if (getenchantgrade(EQI_HAND_R) >= ENCHANTGRADE_A && getequiprefinerycnt(EQI_SHADOW_WEAPON) >= 9) bonus bStr,1;",
    [G("[ Right Hand Enchant Grade >= A and Shadow Weapon Refine Rate >= 9 ]"), "STR + 1"],
  ],
  // A grade tested alone holds for any grade: each operand keeps its own test.
  [
    "if (getenchantgrade(EQI_SHOES) && getenchantgrade(EQI_GARMENT) >= ENCHANTGRADE_A) bonus bStr,1;",
    [G("[ Shoes Enchant Grade >= D and Garment Enchant Grade >= A ]"), "STR + 1"],
  ],
  [
    "if (ENCHANTGRADE_B <= getenchantgrade(EQI_SHOES)) bonus bStr,1;",
    [G("[ B <= Shoes Enchant Grade ]"), "STR + 1"],
  ],
  ["if (getequipid(EQI_HAND_L) == 501) bonus bStr,1;", [G("[ Left Hand is Red Potion ]"), "STR + 1"]],
  [
    "if (BaseJob == Job_Rune_Knight || BaseJob == Job_Royal_Guard) bonus bStr,1;",
    [G("[ Rune Knight, Royal Guard Class ]"), "STR + 1"],
  ],
  // A class label holds only "==" tests joined by "||": no class is dropped, no "!=" read as "==".
  [
    "if (BaseJob == Job_Novice || BaseJob == Job_SuperNovice) bonus bStr,1;",
    [G("[ Novice, SuperNovice Class ]"), "STR + 1"],
  ],
  ["if (Class != Job_Knight) bonus bStr,1;", [G("[ Class != Job_Knight ]"), "STR + 1"]],
  [
    "if (BaseClass == Job_Thief || (BaseJob == Job_Taekwon && Class != Job_Soul_Linker)) bonus bStr,1;",
    [G("[ Thief Class or (Taekwon Class and Class != Job_Soul_Linker) ]"), "STR + 1"],
  ],
  ["if (BaseLevel >= 20) bonus bStr,1;", [G("[ Base Level >= 20 ]"), "STR + 1"]],
  ["if (getrefine() < 7) bonus bStr,1;", [G("[ Refine Rate < 7 ]"), "STR + 1"]],
  [
    "if (BaseLevel >= 99 && getrefine() >= 7) bonus bStr,1;",
    [G("[ Base Level >= 99 and Refine Rate >= 7 ]"), "STR + 1"],
  ],
  [
    "if (Class == Job_Knight && BaseLevel >= 99) bonus bStr,1;",
    [G("[ Knight Class and Base Level >= 99 ]"), "STR + 1"],
  ],
  ["bonus bStr,1;\u0001 bonus bAgi,\t2;", ["STR + 1", "  bonus bAgi, 2"]],
  ["weird\u0000statement;", ["weird statement"]],
  [
    "bonus2 bSubEle,Ele_Fire,a:b; bonus2 bSubEle,Ele_Water,a:b;",
    ["Add a a:b% resistance against ^FF4400Fire^000000 and ^4488FFWater^000000 Property attacks."],
  ],
]);
