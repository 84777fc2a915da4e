// Script statements and the description lines they give, one table per statement family.
#include "commands/describe/frame.hpp"
#include "sentence_cases.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

using describe::critical_tag_line;
using describe::element_tag_line;
using describe::ElementTagKind;

// Rows go straight to translate_statement, which sees one statement without the script around it,
// so no tag lines are merged and no fallback text is added. One body serves five tables: the
// fixture comes from sentence_cases.hpp and each table joins it through its own instantiation. The
// table names are a rough grouping, since the three-argument table also holds bonus4 and bonus5
// rows and the two-argument one ends with a few plain bonus rows.
TEST_P(StatementSentences, GivesTheExpectedLines) {
    // Both sides are optionals, which keeps two outcomes apart: nullopt means no handler took the
    // statement, while a list means one did. A row that expects not_taken therefore fails as soon
    // as a handler starts to accept its text. The lists must agree in number, order and every
    // character, colour codes and double blanks included, so a change of wording has to be made in
    // the table as well.
    EXPECT_EQ(translate_statement(GetParam().statement), GetParam().lines);
}

// A whole number is printed with its sign set apart, without padding or leading zeros: +07 gives
// LUK + 7. Other amounts take the form Increases ... by with the expression in colour. Constant
// arithmetic is folded first, so 2*(3+1) becomes 8 and reads ATK + 8. For percent bonuses the unit
// must cover the whole expression, hence (Refine Rate-7)% with parentheses; without them the
// percent sign would seem to belong to the 7. A single term needs none. An unknown name such as
// bFoo serves as its own label.
const StatementCase one_argument_cases[] = {
    // Stat label and signed value.
    {"bonus bStr,5", Lines{"STR + 5"}},
    {"bonus bMaxHPrate,10", Lines{"MaxHP + 10%"}},
    {"bonus bAtk,-3", Lines{"ATK - 3"}},
    {"bonus bFoo,2", Lines{"bFoo + 2"}},
    {"bonus   bLuk , +07 ", Lines{"LUK + 7"}},
    // Own sentences.
    {"bonus bmatkrate,5", Lines{"Increases MATK + 5%."}},
    {"bonus bMatkRate,-5", Lines{"Decreases MATK - 5%."}},
    {"bonus bWeaponMatkRate,+3", Lines{"Increases Weapon MATK + 3%."}},
    {"bonus bCastrate,-10", Lines{"Reduces casting time by 10%."}},
    {"bonus bCastrate,0", Lines{"Increases casting time by 0%."}},
    {"bonus bVariableCastrate,20", Lines{"Increases casting time by 20%."}},
    {"bonus bFixedCastrate,-5", Lines{"Reduces fixed casting time by 5%."}},
    {"bonus bDelayrate,-4", Lines{"Aftercast Delay - 4%."}},
    {"bonus bSPDrainValue,1", Lines{"Recover 1 SP on each attack."}},
    {"bonus bSPDrainValue,-1", Lines{"Drain 1 SP from its owner on each attack."}},
    {"bonus bHPDrainValue,-9223372036854775808",
     Lines{"Drain 9223372036854775808 HP from its owner on each attack."}},
    {"bonus bDefRatioAtkRace,RC_Demon", Lines{"Deals more damage depending on the target's defense."}},
    {"bonus bAtkEle,Ele_Fire", Lines{"Weapon is endowed with ^009900Fire^000000 element."}},
    {"bonus bDefEle,3", Lines{"An armor that is enchanted with the ^009900Fire^000000 Property."}},
    {"bonus bAtkEle,Ele_Foo", Lines{"Weapon is endowed with ^009900Ele_Foo^000000 element."}},
    // A chance to send targeted magic back, not a share of the damage.
    {"bonus bMagicDamageReturn,20",
     Lines{"Adds a 20% chance to reflect targeted magic spells back to the attacker."}},
    {"bonus bMagicDamageReturn,2*getequiprefinerycnt(EQI_GARMENT)",
     Lines{
         "Adds a (2 * Garment Refine Rate)% chance to reflect targeted magic spells back to the attacker."}},
    {"bonus bMagicDamageReturn,-5",
     Lines{"Reduces the chance to reflect targeted magic spells back to the attacker by 5%."}},
    // A value that is not a whole number is an expression, also for the own sentences.
    {"bonus bAtk,getrefine()*2", Lines{"Increases ATK by ^6699FFRefine Rate * 2^000000."}},
    {"bonus bMaxHP,BaseLevel*10", Lines{"Increases MaxHP by ^6699FFBase Level * 10^000000."}},
    {"bonus bFlee,JobLevel/5", Lines{"Increases Flee Rate by ^6699FFJob Level / 5^000000."}},
    {"bonus bStr,readparam(bAgi)/10", Lines{"Increases STR by ^6699FFAgility / 10^000000."}},
    {"bonus bCritical,6+(readparam(bLuk)/10)", Lines{"Increases CRIT by ^6699FF6+(Luck / 10)^000000."}},
    {"bonus bMatk,getskilllv(\"DC_DANCINGLESSON\")*2",
     Lines{"Increases MATK by ^6699FFDance Lessons Level * 2^000000."}},
    {"bonus bMaxHPrate,getrefine()-7", Lines{"Increases MaxHP by ^6699FF(Refine Rate-7)%^000000."}},
    {"bonus bAtk,2*(3+1)", Lines{"ATK + 8"}},
    {"bonus bStr,1,2", Lines{"Increases STR by ^6699FF1,2^000000."}},
    {"bonus bMatkRate,5*getrefine()", Lines{"Increases MATK by ^6699FF(5 * Refine Rate)%^000000."}},
    {"bonus bDelayrate,-getequiprefinerycnt(EQI_ARMOR)",
     Lines{"Increases After-cast Delay by ^6699FF-Armor Refine Rate%^000000."}},
    // Values in hundredths of a percent.
    {"bonus bBreakWeaponRate,500", Lines{"Break Enemy Weapon + 5%"}},
    {"bonus bBreakArmorRate,1", Lines{"Break Enemy Armor + 0.01%"}},
    {"bonus bBreakArmorRate,getrefine()*100",
     Lines{"Increases Break Enemy Armor by ^6699FFRefine Rate%^000000."}},
    {"bonus bCastrate,-", Lines{"Increases Cast Time by ^6699FF-%^000000."}},
    {"bonus bSPDrainValue,x", Lines{"Increases SP Drain (melee) by ^6699FFx^000000."}},
    // The value names what DEF or MDEF is ignored against.
    {"bonus bIgnoreDefRace,RC_DemiHuman", Lines{"Ignore DEF (Demi-Human)"}},
    {"bonus bIgnoreDefRace,RC_Player_Human", Lines{"Ignore DEF (Human players)"}},
    {"bonus bIgnoreDefClass,Class_Boss", Lines{"Ignore DEF (Boss)"}},
    {"bonus bIgnoreMDefEle,Ele_Holy", Lines{"Ignore MDEF (Holy)"}},
    // Flag form.
    {"bonus bNoKnockback", Lines{"No Knockback"}},
    {"bonus bintravision", Lines{"See Hidden"}},
    {"bonus bUnbreakableShoes", Lines{"Indestructible (except in upgrade attempts)."}},
    {"bonus bFooFlag", Lines{"bFooFlag"}},
    // Taken by neither form.
    {"bonus bStr,", not_taken},
    {"bonus ,5", not_taken},
    {"bonus bonusX", not_taken},
    {"bonus bonus bStr,1", not_taken},
    {"Bonus bStr,1", not_taken},
    {"bonus ", not_taken},
};
// Rates in hundredths are divided for display: 500 reads 5%, 1 reads 0.01%, and getrefine()*100
// cancels to Refine Rate% instead of showing a division. The sign chooses the verb: bCastrate -10
// reduces by 10%, while 0 counts as not negative and reads Increases. The lowest 64-bit value
// prints its full magnitude, 9223372036854775808, so the sign can't be dropped by negating a
// signed number. Bonus names match in any case, but the keyword doesn't, so Bonus is left alone. A
// name without a comma is the flag form; a comma with nothing after it is neither form.
INSTANTIATE_TEST_SUITE_P(OneArgumentBonus, StatementSentences, ::testing::ValuesIn(one_argument_cases),
                         [](const auto& info) { return test::case_name(info.param.statement); });

// Auto-cast chances are in tenths of a percent, so 25 reads 2.5%. A rate of the form
// a+b*readparam(stat)>=n gives three lines: the base chance, the condition, and the chance once it
// holds. For 10+20*readparam(bInt)>=120 these are 10 / 10 = 1%, Base Intelligence >= 120, and (10
// + 20) / 10 = 3%. Parentheses around the whole rate are accepted, but around the comparison alone
// they break the form, as does a missing factor before readparam; the rate is then shown as one
// expression divided by 10.
const StatementCase three_argument_cases[] = {
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,10+20*readparam(bInt)>=120",
     Lines{"Add a 1% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack.",
           "^6699FF[ Base Intelligence >= 120 ]^000000",
           "Add a chance of auto casting Level 3 ^009900Fire Bolt^000000 is increased to 3%."}},
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,25*readparam(bInt)>=100;",
     Lines{"Add a 2.5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack.",
           "^6699FF[ Base Intelligence >= 100 ]^000000",
           "Add a chance of auto casting Level 3 ^009900Fire Bolt^000000 is increased to 2.5%."}},
    {"bonus3 bAutoSpellWhenHit,MG_FIREBOLT,3,(10+20*readparam(bInt)>=120)",
     Lines{"Add a 1% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the attacker when the user "
           "receives Physical Damage.",
           "^6699FF[ Base Intelligence >= 120 ]^000000",
           "Add a chance of auto casting Level 3 ^009900Fire Bolt^000000 is increased to 3%."}},
    {"bonus3 bAutoSpellWhenHit,\"AL_HEAL\",1,50+50*readparam(bInt)>=99",
     Lines{"Add a 5% chance of auto casting Level 1 ^009900Heal^000000 on the user when the user receives "
           "Physical Damage.",
           "^6699FF[ Base Intelligence >= 99 ]^000000",
           "Add a chance of auto casting Level 1 ^009900Heal^000000 is increased to 10%."}},
    {"bonus3 bonusbAutoSpellOnSkill,\"AL_HEAL\",2,-5+10*READPARAM( bFoo )<(50)",
     Lines{"Add a -0.5% chance of auto casting Level 2 ^009900Heal^000000 when using the skill.",
           "^6699FF[ Base Stat < 50 ]^000000",
           "Add a chance of auto casting Level 2 ^009900Heal^000000 is increased to 0.5%."}},
    // Other rates: the chance in tenths of a percent, as it reads.
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,10+20*(readparam(bInt)>=120)",
     Lines{"Add a ((10+20 * (Intelligence>=120)) / 10)% chance of auto casting Level 3 ^009900Fire "
           "Bolt^000000 on the enemy on attack."}},
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,100",
     Lines{"Add a 10% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack."}},
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,10+20*readparam(bInt)",
     Lines{"Add a ((10+20 * Intelligence) / 10)% chance of auto casting Level 3 ^009900Fire Bolt^000000 on "
           "the enemy on attack."}},
    // Without a cast option a self or support skill lands on the wearer, any other on the enemy.
    {"bonus3 bAutoSpellWhenHit,\"WZ_STORMGUST\",5,5",
     Lines{"Add a 0.5% chance of auto casting Level 5 ^009900Storm Gust^000000 on the attacker when the user "
           "receives Physical Damage."}},
    {"bonus3 bAutoSpellWhenHit,\"AL_HEAL\",10,30",
     Lines{"Add a 3% chance of auto casting Level 10 ^009900Heal^000000 on the user when the user receives "
           "Physical Damage."}},
    {"bonus3 bAutoSpell,\"SM_ENDURE\",1,10",
     Lines{"Add a 1% chance of auto casting Level 1 ^009900Endure^000000 on the user on attack."}},
    {"bonus3 bAutoSpell,\"TF_NOSUCH\",1,10",
     Lines{"Add a 1% chance of auto casting Level 1 ^009900TF_NOSUCH^000000 on attack."}},
    // The cast option: &1 the enemy (the attacker when hit), else the user; &2 a random level.
    {"bonus4 bAutoSpell,\"MG_FIREBOLT\",3,25,1",
     Lines{"Add a 2.5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy on attack."}},
    {"bonus4 bAutoSpellWhenHit,\"AL_DECAGI\",1,30,1",
     Lines{"Add a 3% chance of auto casting Level 1 ^009900Decrease AGI^000000 on the attacker when the user "
           "receives Physical Damage."}},
    {"bonus4 bAutoSpell,\"HW_MAGICPOWER\",1,5,0",
     Lines{"Add a 0.5% chance of auto casting Level 1 ^009900Mystical Amplification^000000 on the user on "
           "attack."}},
    {"bonus4 bAutoSpellWhenHit,\"MG_FIREBOLT\",3,25,3",
     Lines{
         "Add a 2.5% chance of auto casting Level 1~3 (random) ^009900Fire Bolt^000000 on the attacker when "
         "the user receives Physical Damage."}},
    // bonus5's trigger flags, with rAthena's defaults for what they leave open.
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,(getrefine()>9?30:10),BF_MAGIC,0",
     Lines{"Add a ((Refine Rate>9?30:10) / 10)% chance of auto casting Level 3 ^009900Fire Bolt^000000 on "
           "the user when dealing magical damage."}},
    {"bonus5 bAutoSpellWhenHit,\"MG_FIREBOLT\",3,50,BF_WEAPON|BF_MAGIC,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the attacker when receiving "
           "physical or magical damage."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_SHORT|BF_NORMAL,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing melee "
           "physical damage from normal attacks."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_LONG|BF_SKILL,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing ranged "
           "physical damage from skills."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_MISC|BF_SHORT|BF_LONG,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing misc "
           "damage."}},
    // A normal attack is a weapon attack: magic named with normal attacks alone never sets it off.
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_MAGIC|BF_NORMAL,1",
     Lines{
         "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing magical "
         "damage from normal attacks, which never happens."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_WEAPON|BF_MAGIC|BF_NORMAL,1",
     Lines{
         "Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing physical "
         "damage from normal attacks."}},
    // An auto-spell's own defaults: a weapon attack without BF_NORMAL or BF_SKILL is a normal attack,
    // and magic added to it brings in skills of every kind.
    {"bonus5 bAutoSpell,\"PR_LEXAETERNA\",1,50,BF_LONG,1",
     Lines{"Add a 5% chance of auto casting Level 1 ^009900Lex Aeterna^000000 on the enemy when dealing "
           "ranged physical damage from normal attacks."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_SHORT|BF_WEAPON,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing melee "
           "physical damage from normal attacks."}},
    {"bonus5 bAutoSpellWhenHit,\"MG_FIREBOLT\",3,50,0,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the attacker when receiving "
           "physical damage from normal attacks."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_WEAPON|BF_MAGIC,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing "
           "physical or magical damage."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_WEAPON|BF_NORMAL|BF_SKILL,1",
     Lines{"Add a 5% chance of auto casting Level 3 ^009900Fire Bolt^000000 on the enemy when dealing "
           "physical damage."}},
    {"bonus5 bAutoSpell,\"MG_FIREBOLT\",3,50,BF_NOSUCH,1", not_taken},
    // bAutoSpellOnSkill's option &1 casts on the user instead of the skill's target.
    {"bonus5 bAutoSpellOnSkill,\"MG_FIREBOLT\",\"AL_HEAL\",3,250,1",
     Lines{"Add a 25% chance of auto casting Level 3 ^009900Heal^000000 on the user when using ^009900Fire "
           "Bolt^000000."}},
    {"bonus5 bAutoSpellOnSkill,\"MG_FIREBOLT\",\"MG_COLDBOLT\",3,250,2",
     Lines{"Add a 25% chance of auto casting Level 1~3 (random) ^009900Cold Bolt^000000 when using "
           "^009900Fire Bolt^000000."}},
    {"bonus4 bAutoSpellOnSkill,\"AL_HEAL\",\"AL_BLESSING\",max(getskilllv(\"AL_BLESSING\"),1),20",
     Lines{"Add a 2% chance of auto casting Level max(Blessing Level,1) ^009900Blessing^000000 when using "
           "^009900Heal^000000."}},
    {"bonus3 bAutoSpell,MG_FIREBOLT,3,10+readparam(bInt)>=120",
     Lines{"Add a ((10+Intelligence>=120) / 10)% chance of auto casting Level 3 ^009900Fire Bolt^000000 on "
           "the enemy on attack."}},
    // The stat form compares the name exactly; the plain form takes it in any case.
    {"bonus3 bautospell,MG_FIREBOLT,3,10+20*readparam(bInt)>=120",
     Lines{"Add a ((10+20 * Intelligence>=120) / 10)% chance of auto casting Level 3 ^009900Fire Bolt^000000 "
           "on the enemy on attack."}},
    {"bonus4 bAutoSpell,MG_FIREBOLT,3,25", not_taken},
    // Status effects with ATF_ flags: the chance in hundredths of a percent, who gets it, on which hits.
    {"bonus3 bAddEff,Eff_Curse,300,ATF_WEAPON|ATF_LONG|ATF_TARGET",
     Lines{"Adds a 3% chance to inflict ^CC5500Curse^000000 on the target when dealing ranged physical "
           "damage."}},
    {"bonus3 bAddEff,Eff_Stun,500,ATF_MAGIC",
     Lines{"Adds a 5% chance to inflict ^CC5500Stun^000000 on the target when dealing magical damage."}},
    {"bonus3 bAddEffWhenHit,Eff_Silence,100,ATF_TARGET|ATF_SELF",
     Lines{"Adds a 1% chance to inflict ^CC5500Silence^000000 on yourself and the attacker when receiving "
           "physical damage."}},
    {"bonus3 bAddEffWhenHit,Eff_Fear,300,ATF_WEAPON|ATF_MAGIC",
     Lines{
         "Adds a 3% chance to inflict ^CC5500Fear^000000 on the attacker when receiving physical or magical "
         "damage."}},
    {"bonus3 bAddEff,Eff_Stun,getrefine()*100,ATF_SHORT",
     Lines{
         "Adds a Refine Rate% chance to inflict ^CC5500Stun^000000 on the target when dealing melee physical "
         "damage."}},
    {"bonus3 bAddEff,Eff_Stun,500,ATF_NOSUCH", not_taken},
    // Damage reduction and vanish chances with BF_ triggers.
    {"bonus3 bSubRace,RC_Player_Human,5,BF_WEAPON",
     Lines{"Damage reduction against Human players + 5% when receiving physical damage."}},
    {"bonus3 bSubRace,RC_Demon,10,BF_MAGIC",
     Lines{"Damage reduction against Demon monsters + 10% when receiving magical damage."}},
    // An element's damage reduced by the damage's kind; a negative value is more damage taken.
    {"bonus3 bSubEle,Ele_Neutral,3,BF_MAGIC",
     Lines{"Reduces damage from Neutral Property attacks by 3% when receiving magical damage."}},
    {"bonus3 bsubele,Ele_All,30,BF_SHORT",
     Lines{"Reduces damage from All Elements Property attacks by 30% when receiving melee physical damage."}},
    {"bonus3 bSubEle,Ele_Fire,-10,BF_LONG|BF_NORMAL",
     Lines{"Receive 10% more damage from Fire Property attacks when receiving ranged physical damage from "
           "normal attacks."}},
    {"bonus3 bSubEle,Ele_Fire,10,BF_NOSUCH", not_taken},
    {"bonus3 bSPVanishRate,3,30,BF_WEAPON",
     Lines{"Adds a 0.3% chance of decreasing enemy's SP by 30% when dealing physical damage."}},
    {"bonus3 bSPVanishRate,80,45,BF_WEAPON|BF_MAGIC|BF_MISC",
     Lines{"Adds a 8% chance of decreasing enemy's SP by 45% when dealing physical or magical or misc "
           "damage."}},
    // Add-drop-item bonuses: the chance is in hundredths of a percent.
    {"bonus3 bAddMonsterDropItem,501,RC_Plant,300",
     Lines{"Add a 3% chance of gaining '^009900Red Potion^000000' each time a Plant monster is killed."}},
    {"bonus3 baddclassdropitem,501,Class_Boss,100",
     Lines{"Add a 1% chance of gaining '^009900Red Potion^000000' each time a Boss monster is killed."}},
    {"bonus3 bAddMonsterIdDropItem,501,1002,100",
     Lines{"Add a 1% chance of gaining '^009900Red Potion^000000' each time monster #1002 is killed."}},
    {"bonus3 bAddClassDropItem,501,Class_Mini,5",
     Lines{"Add a 0.05% chance of gaining '^009900Red Potion^000000' each time a Class_Mini monster is "
           "killed."}},
    {"BONUS3 bAddClassDropItem,501,Class_Boss,100", not_taken},
    {"bonus3 bAddClassDropItem,501,Class_Boss", not_taken},
    {"bonus3 bAddMonsterDropItemGroup,IG_Ore,RC_Plant,300", not_taken},
    {"bonus3 bAddEle,Ele_Fire,10,BF_MAGIC", not_taken},
};
// The unit belongs to the bonus, not to the position: 300 for bAddEff is 3%, 3 for bSPVanishRate
// is 0.3% with its second number a plain percentage, and 5 for bSubRace is 5%. A range flag
// without a damage kind implies a physical attack, so BF_LONG reads ranged physical, and BF_SHORT
// with BF_LONG names no range at all. One unknown flag makes the whole statement untaken. A cast
// option of 3 sets both bits: on the enemy, at level 1~3. Commas inside parentheses don't split
// arguments, so max(getskilllv("AL_BLESSING"),1) is one level.
INSTANTIATE_TEST_SUITE_P(ThreeArgumentBonus, StatementSentences, ::testing::ValuesIn(three_argument_cases),
                         [](const auto& info) { return test::case_name(info.param.statement); });

// The first argument says against what, the second how much, and the bonus name fixes the unit:
// 500 for bAddEff is 5%, 50 for bHPVanishRate is 5%, and 5 for bAddRace is already 5%. A result
// off by a factor of ten would still read as a sound sentence, which is why the rows use values
// that show the scale. Player races change the noun: Human players, not Human monsters. bResEff
// counts up to 10000 as the whole: 9999 reads 99.99%, and 10000 switches to the immunity sentence.
// Further commas stay in the value, so 5,6 reads 5,6%.
const StatementCase two_argument_cases[] = {
    // Race, class and size damage.
    {"bonus2 baddrace,RC_All,5", Lines{"Increase physical damage against All Races monsters by 5%."}},
    {"bonus2 bMagicAddRace,7,-5", Lines{"Increase magical damage against Demi-Human monsters by -5%."}},
    {"bonus2 bSubRace,RC_Demon,10", Lines{"Adds 10% tolerance against Demon monster."}},
    {"bonus2 bAddRace,RC_Player_Human,5", Lines{"Increase physical damage against Human players by 5%."}},
    {"bonus2 bSubRace,RC_Player_Doram,5", Lines{"Adds 5% tolerance against Doram players."}},
    {"bonus2 bAddRace,RC_All,5,6", Lines{"Increase physical damage against All Races monsters by 5,6%."}},
    {"bonus2 bAddRace2,RC2_Goblin,10", Lines{"Increase physical damage against Goblin monsters by 10%."}},
    {"bonus2 bSubRace2,RC2_RC2_Orc,10", Lines{"Adds 10% tolerance against Orc monster."}},
    {"bonus2 bAddClass,Class_Boss,15", Lines{"Increases physical damage against Boss monsters by 15%."}},
    {"bonus2 bSubClass,Class_Normal,getrefine()",
     Lines{"Adds Refine Rate% damage reduction against Normal monsters."}},
    {"bonus2 bAddSize,Size_Large,+8", Lines{"Increases physical damage against Large monsters by 8%."}},
    {"bonus2 bWeaponSubSize,0,3", Lines{"Adds 3% damage reduction against Small monsters."}},
    {"bonus2 bMagicSubSize,Size_All,3", Lines{"Adds 3% magical damage reduction against All monsters."}},
    // Status effects and the rate text.
    {"bonus2 bAddEff,Eff_Stun,500", Lines{"Inflict ^CC5500Stun^000000 on target + 5% chance"}},
    {"bonus2 bAddEff2,Eff_Curse,50", Lines{"Inflict ^CC5500Curse^000000 on self + 0.5% chance"}},
    // A negative chance lowers what other bonuses give: rAthena adds them up.
    {"bonus2 bAddEffWhenHit,Eff_DPoison,-300",
     Lines{"Inflict ^CC5500Deadly Poison^000000 on attacker - 3% chance"}},
    {"bonus2 bAddEff,Eff_Freeze,-1000", Lines{"Inflict ^CC5500Freeze^000000 on target - 10% chance"}},
    {"bonus2 bAddEff,Eff_Stun,getrefine()*100",
     Lines{"Inflict ^CC5500Stun^000000 on target + Refine Rate% chance"}},
    {"bonus2 bAddEff,Eff_Stun,+", Lines{"Inflict ^CC5500Stun^000000 on target + (+ / 100)% chance"}},
    {"bonus2 bResEff,Eff_Freeze,9999", Lines{"Add a 99.99% resistance against ^CC5500Freeze^000000."}},
    {"bonus2 bResEff,Eff_Freeze,-250", Lines{"Add a -2.5% resistance against ^CC5500Freeze^000000."}},
    {"bonus2 bResEff,Eff_Freeze,10000", Lines{"Gain immunity to ^CC5500Freeze^000000."}},
    {"bonus2 bResEff,Eff_Freeze,x", Lines{"Add a (x / 100)% resistance against ^CC5500Freeze^000000."}},
    // Skills.
    {"bonus2 bSkillAtk,\"MG_FIREBOLT\",20", Lines{"^009900Fire Bolt^000000 damage increased by 20%."}},
    {"bonus2 bSkillHeal2,AL_HEAL,5", Lines{"^009900Heal^000000 heal amount increased by 5%."}},
    // A positive value lowers the cost.
    {"bonus2 bSkillUseSPrate,AL_HEAL,-10", Lines{"^009900Heal^000000 SP cost + 10%."}},
    {"bonus2 bSkillUseSPrate,AL_HEAL,10", Lines{"^009900Heal^000000 SP cost - 10%."}},
    {"bonus2 bSkillUseSP,\"WL_CHAINLIGHTNING\",35", Lines{"^009900Chain Lightning^000000 SP cost - 35."}},
    {"bonus2 bSkillUseSP,AL_HEAL,-10", Lines{"^009900Heal^000000 SP cost + 10."}},
    {"bonus2 bSkillUseSPrate,AL_HEAL,20+(3*getrefine())",
     Lines{"^009900Heal^000000 SP cost - (20+(3 * Refine Rate))%."}},
    {"bonus2 bCastrate,MG_FIREBOLT,-25", Lines{"^009900Fire Bolt^000000 cast time - 25%."}},
    {"bonus2 bFixedCastrate,MG_FIREBOLT,-25", Lines{"^009900Fire Bolt^000000 fixed cast time - 25%."}},
    {"bonus2 bVariableCastrate,MG_FIREBOLT,x", Lines{"^009900Fire Bolt^000000 variable cast time (x)%."}},
    {"bonus2 bSkillDelay,AL_HEAL,-500", Lines{"^009900Heal^000000 delay + -500ms."}},
    {"bonus2 bSkillCooldown,AL_HEAL,1000", Lines{"^009900Heal^000000 cooldown + 1000ms."}},
    // A duration that is not a number is in parentheses: the unit takes all of it.
    {"bonus2 bSkillCooldown,AL_HEAL,-3000-1000*(getrefine()/2)",
     Lines{"^009900Heal^000000 cooldown + (-3000-1000 * (Refine Rate / 2))ms."}},
    {"bonus2 bSkillDelay,AL_HEAL,.@val", Lines{"^009900Heal^000000 delay + (.@val)ms."}},
    {"bonus2 bSkillFixedCast,AL_HEAL,-100", Lines{"^009900Heal^000000 fixed cast + -100ms."}},
    {"bonus2 bSkillVariableCast,AL_HEAL,100", Lines{"^009900Heal^000000 variable cast + 100ms."}},
    {"bonus2 bAutoSpell,AL_HEAL,3", Lines{"AutoSpell ^009900Heal^000000 Lv 3 on attack"}},
    {"bonus2 bAutoSpellWhenHit,NO_SUCH_SKILL,3",
     Lines{"AutoSpell ^009900NO_SUCH_SKILL^000000 Lv 3 when hit"}},
    // Short lines.
    {"bonus2 bWeaponComaRace,RC_Brute,100", Lines{"Coma vs Brute (weapon) + 1%"}},
    {"bonus2 bWeaponComaRace,RC_Player,100", Lines{"Coma vs Human players (weapon) + 1%"}},
    {"bonus2 bComaRace,RC_Demon,50", Lines{"Coma vs Demon + 0.5%"}},
    {"bonus2 bComaClass,Class_Boss,1000", Lines{"Coma vs Boss + 10%"}},
    {"bonus2 bExpAddRace,RC_Insect,5", Lines{"EXP from Insect + 5%"}},
    {"bonus2 bDropAddClass,Class_All,-5", Lines{"Drop Rate vs All Classes - 5%"}},
    {"bonus2 bHPDrainValueRace,RC_Fish,10", Lines{"HP Drain vs Fish + 10"}},
    {"bonus2 bSpDrainValueClass,Class_Guardian,2", Lines{"SP Drain vs Guardian + 2"}},
    {"bonus2 bSPGainRace,RC_Angel,5", Lines{"SP Gain on Kill (Angel) + 5"}},
    {"bonus2 bMagicAtkEle,Ele_Holy,10", Lines{"Holy Magic Damage + 10%"}},
    // Other sentences.
    {"bonus2 bWeaponAtk,W_DAGGER,10", Lines{"ATK with weapon type W_DAGGER + 10"}},
    // A positive value lowers the damage taken.
    {"bonus2 bSubSkill,MG_FIREBOLT,10", Lines{"Damage from skill Fire Bolt - 10%"}},
    {"bonus2 bAddItemHealRate,501,50", Lines{"Item HP Recovery (item 501) + 50%"}},
    {"bonus2 bAddItemGroupSPHealRate,IG_Potion,10", Lines{"Item Group SP Recovery (group Potion) + 10%"}},
    {"bonus2 bAddItemGroupHealRate,IG_Special_Potion,20",
     Lines{"Item Group HP Recovery (group Special Potion) + 20%"}},
    // A second race group by its own name.
    {"bonus2 bIgnoreMdefRace2Rate,RC2_Golem,10",
     Lines{"Disregards 10% of the target's MDEF against Golem monsters."}},
    // A bonus with no sentence keeps its unit: this value is a percentage in rAthena.
    {"bonus2 bIgnoreResRaceRate,RC_All,-20", Lines{"bIgnoreResRaceRate RC_All - 20%"}},
    // One monster by its id.
    {"bonus2 bAddDamageClass,1917,10", Lines{"Physical damage against monster #1917 + 10%."}},
    {"bonus2 bAddMagicDamageClass,1916,80", Lines{"Magical damage against monster #1916 + 80%."}},
    {"bonus2 bAddDefMonster,2311,30", Lines{"Physical damage reduction against monster #2311 + 30%."}},
    {"bonus2 bAddMDefMonster,1916,40", Lines{"Magical damage reduction against monster #1916 + 40%."}},
    // The value is the chance in percent of gaining up to the argument's zeny.
    {"bonus2 bGetZenyNum,100,5", Lines{"Gain 1~100 Zeny on kill + 5%"}},
    {"bonus2 bAddSkillBlow,MG_FIREBOLT,2", Lines{"Knockback 2 cells when using Fire Bolt"}},
    {"bonus2 bSpeedRate,0,25", Lines{"Movement Speed + 25%"}},
    {"bonus2 bNoRegen,1,0", Lines{"Stop HP Regen"}},
    {"bonus2 bNoRegen,2,0", Lines{"Stop SP Regen"}},
    // The chance is in tenths of a percent.
    {"bonus2 bHPVanishRate,50,10", Lines{"HP Vanish 5% chance, 10%"}},
    {"bonus2 bSPVanishRate,x,10", Lines{"SP Vanish (x / 10)% chance, 10%"}},
    {"bonus2 bIgnoreDefRace,RC_Demon,1", Lines{"Ignore DEF (RC_Demon)"}},
    {"bonus2 bIgnoreMDefEle,Ele_Fire,1", Lines{"Ignore MDEF (Ele_Fire)"}},
    {"bonus2 bHPRegenRate,10,5000", Lines{"Gain 10 HP every 5000ms"}},
    {"bonus2 bSPRegenRate,5+getrefine(),5000", Lines{"Gain 5+Refine Rate SP every 5000ms"}},
    {"bonus2 bSPRegenRate,3,10000", Lines{"Gain 3 SP every 10000ms"}},
    {"bonus2 bHPLossRate,100,1000", Lines{"Lose 100 HP every 1000ms"}},
    {"bonus2 bSPLossRate,1,500", Lines{"Lose 1 SP every 500ms"}},
    {"bonus2 bAddMonsterDropItem,501,100",
     Lines{"Add a 1% chance of gaining '^009900Red Potion^000000' each time a monster is killed."}},
    {"bonus2 bAddMonsterDropItem,501,10*getrefine()",
     Lines{"Add a ((10 * Refine Rate) / 100)% chance of gaining '^009900Red Potion^000000' each time a "
           "monster is killed."}},
    // A negative chance grows with the monster's level: -n * (level / 10) + 1 hundredths.
    {"bonus2 bAddMonsterDropItem,501,-5",
     Lines{"Add a 0.05% per 10 monster levels + 0.01% chance of gaining '^009900Red Potion^000000' each time "
           "a monster is killed."}},
    {"bonus2 bHPDrainRate,15,5",
     Lines{
         "When dealing physical damage there's a 1.5% chance that you'll recover 5% of your damage as HP."}},
    {"bonus2 bSPDrainRate,a,b", Lines{"When dealing physical damage there's a (a / 10)% chance that you'll "
                                      "recover b% of your damage as SP."}},
    // A negative bypass keeps its sign: rAthena takes it off the ignored share, raising the defence.
    {"bonus2 bIgnoreDefClassRate,Class_Boss,-30", Lines{"Adds -30% defense bypassing on Boss monster."}},
    {"bonus2 bIgnoreMdefRaceRate,RC_Undead,x", Lines{"Adds x% magical defense bypassing on Undead monster."}},
    {"bonus2 bIgnoreMdefClassRate,Class_All,5*getrefine()",
     Lines{"Adds (5 * Refine Rate)% magical defense bypassing on All Classes monster."}},
    {"bonus2 bIgnoreDefRaceRate,RC_PlayerDoram,30", Lines{"Adds 30% defense bypassing on Doram players."}},
    // Names without a sentence.
    {"bonus2 bFooBar,x,10", Lines{"bFooBar x + 10"}},
    {"bonus2 bsubskill,x,10", Lines{"bsubskill x + 10"}},
    {"bonus2 bAtkEle,Ele_Fire,10", Lines{"bAtkEle Ele_Fire + 10"}},
    // The interval is no amount: "bRegenPercentHP 5 + 10000" read as a bonus of 10000.
    {"bonus2 bRegenPercentHP,5,10000", Lines{"Recover 5% of MaxHP every 10000ms."}},
    // Group drop chances are in hundredths of a percent, as single items' are.
    {"bonus2 bAddMonsterDropItemGroup,IG_Jewel,100",
     Lines{"Adds a 1% chance of obtaining an item from group Jewel when killing a monster."}},
    {"bonus bClassChange,300", Lines{"bClassChange + 3%"}},
    {"bonus bNonCritAtkRate,15", Lines{"bNonCritAtkRate + 15%"}},
    // Not taken.
    {"bonus2 bAddRace,RC_All", not_taken},
    {"bonus2 bAddRace,RC_All,", not_taken},
    {"bonus2 ,RC_All,5", not_taken},
    {"Bonus2 bAddRace,RC_All,5", not_taken},
    {"bonus2\tbAddRace,RC_All,5", not_taken},
};
// The printed sign isn't simply the script's. Where a positive value lowers something, it is
// turned: bSkillUseSP 35 reads SP cost - 35 and -10 reads + 10, while cast time keeps its sign,
// -25 reading - 25%. For a drop chance of -5 the formula gives 5 hundredths per ten levels plus 1,
// hence 0.05% and 0.01%. Matching in any case isn't general either: baddrace finds its sentence,
// but bsubskill gets the plain form of name, argument and value. The keyword needs a blank after
// it, as the row with a tab shows.
INSTANTIATE_TEST_SUITE_P(TwoArgumentBonus, StatementSentences, ::testing::ValuesIn(two_argument_cases),
                         [](const auto& info) { return test::case_name(info.param.statement); });

// Tag lines are built when the test runs: the tag constructors are not usable during static start-up.
struct TagCase {
    // The statement as a script would hold it. It is the input of the test, and it also names the
    // row in the test list and in failure messages.
    std::string statement;
    // Selects the constructor of the expected tag. The kind decides later which sentence the
    // merged line becomes, so a wrong kind would still give a well-formed tag here but turn, say,
    // physical damage into magical damage for the reader. A critical tag has no element kind at
    // all, which is why absence needs a state of its own.
    std::optional<ElementTagKind> element_kind;  // nullopt: a critical tag
    // The two texts a tag constructor takes, in the form the translator must pass them. An element
    // value already has its percent sign, so 10 is expected as 10%; a critical value stays bare
    // and keeps its sign, so +5 remains +5. The name is the display name without colour codes,
    // since colour is added when the tags are merged.
    std::string value, name;
};
// GoogleTest finds this overload through the argument's type, so it has to stand in the same
// namespace as TagCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* os) {
    *os << "'" << c.statement << "'";
}

// A fixture of its own, because a parameterized fixture is bound to one parameter type and these
// rows hold the parts of a tag rather than finished lines. StatementCase and TagCase rows can
// therefore share neither a test body nor a suite.
class TagLineStatements : public ::testing::TestWithParam<TagCase> {};

// Covers the first of two steps. A statement gives a raw tag line, and merge_tagged_lines later
// groups the tags of a whole script into sentences. Both steps must agree on the form of a tag, so
// the expected line is built with the same constructors that feed the merge tests in
// frame_test.cpp; a change of the inner layout then needs no edit in this table.
TEST_P(TagLineStatements, GiveOneTagLine) {
    const TagCase& c = GetParam();
    // The optional is dereferenced just in the branch where it holds a kind. Value and name are
    // passed on as the row has them, so sign, unit and spelling are under test too: bsubele with
    // Ele_Water and -7 must arrive as -7% and Water, with the minus still inside. It is the merge
    // that turns this sign into the wording for more damage taken.
    const std::string tag = c.element_kind ? element_tag_line(*c.element_kind, c.value, c.name)
                                           : critical_tag_line(c.value, c.name);
    // The tag must be the one line of the result. A nullopt, a finished sentence or a second line
    // would each fail here. If a handler returned the sentence directly, grouping would be lost:
    // 10% against Fire and 10% against Water would then print as two lines instead of one that
    // names both.
    EXPECT_EQ(translate_statement(c.statement), Lines{tag});
}

// Arguments may be constants or numbers, so 2 is Earth and 9 is Dragon. Critical tags have race
// names of their own: RC_Player_Human is Human here but Human players in the damage sentences, and
// RC_NonPlayer is Non-Player although race_display_name returns it unchanged. An unknown race such
// as RC_Foo goes through as written. A value that is no number, such as .@x, still gets the
// percent sign in an element tag, without parentheses. Elements covers all of them with the name
// All Elements, which the merge later leaves uncoloured.
const TagCase tag_cases[] = {
    {"bonus2 bAddEle,Ele_Fire,10", ElementTagKind::Add, "10%", "Fire"},
    {"bonus2 bMagicAddEle,Ele_All,5", ElementTagKind::MagAdd, "5%", "All Elements"},
    // The enemy's defence element, not the element of its attacks.
    {"bonus2 bSubDefEle,2,10", ElementTagKind::SubDef, "10%", "Earth"},
    {"bonus2 bsubele,Ele_Water,-7", ElementTagKind::Sub, "-7%", "Water"},
    {"bonus2 bMagicSubDefEle,Ele_Dark,.@x", ElementTagKind::MagSubDef, ".@x%", "Dark"},
    {"bonus2 bCriticalAddRace,RC_Player_Human,10", std::nullopt, "10", "Human"},
    {"bonus2 bCriticalAddRace,RC_PlayerDoram,10", std::nullopt, "10", "Doram"},
    {"bonus2 bCriticalAddRace,RC_Player,10", std::nullopt, "10", "Player"},
    {"bonus2 bCriticalAddRace,RC_NonPlayer,10", std::nullopt, "10", "Non-Player"},
    {"bonus2 bCriticalAddRace,RC_Brute,+5", std::nullopt, "+5", "Brute"},
    {"bonus2 bCriticalAddRace,9,5", std::nullopt, "5", "Dragon"},
    {"bonus2 bCriticalAddRace,RC_Foo,10", std::nullopt, "10", "RC_Foo"},
};
// The prefix TwoArgumentBonus is used for the table above as well. That works because the full
// test name also holds the fixture's name, so a prefix has to be unique just within one fixture.
// The case names come from the statement without an index, so the statements in this table have to
// stay distinct.
INSTANTIATE_TEST_SUITE_P(TwoArgumentBonus, TagLineStatements, ::testing::ValuesIn(tag_cases),
                         [](const auto& info) { return test::case_name(info.param.statement); });

// sc_start takes the status, the duration in milliseconds, the strengths and then a rate: 1500 is
// 1.5 seconds, and 2500 of 10000 is a 25% chance, while a full 10000 goes unmentioned. The digit
// in the keyword says how many strengths must come before the rate. sc_start4 with three of them
// gives just Grants: X, and with a fourth it lists 1, 2, 3, 0 and the duration. A lone strength of
// 0 isn't shown, as in the HAT EFFECT row. A duration of -1 reads the same as INFINITE_TICK.
const StatementCase skill_and_status_cases[] = {
    {"skill \"AL_HEAL\",1", Lines{"Enables use of Level 1 ^009900Heal^000000."}},
    {"skill AL_HEAL,1", Lines{"Enables use of Level 1 ^009900Heal^000000."}},
    // The third argument is how the skill is given, by number or name: 1 (the default) while worn,
    // 0 and 3 for good, 2 as levels added to the character's own.
    {"skill \"AL_TELEPORT\",1,1", Lines{"Enables use of Level 1 ^009900Teleport^000000."}},
    {"skill \"AL_TELEPORT\",1,SKILL_TEMP", Lines{"Enables use of Level 1 ^009900Teleport^000000."}},
    {"skill \"MC_IDENTIFY\",1,0",
     Lines{"Enables use of Level 1 ^009900Item Appraisal^000000, kept after the item is removed."}},
    {"skill \"MC_IDENTIFY\",1,skill_perm",
     Lines{"Enables use of Level 1 ^009900Item Appraisal^000000, kept after the item is removed."}},
    {"skill AL_HEAL,1,SKILL_PERM_GRANT",
     Lines{"Enables use of Level 1 ^009900Heal^000000, kept after the item is removed and through skill "
           "resets and job changes."}},
    {"skill AL_HEAL,3,2", Lines{"Increases ^009900Heal^000000 by 3 levels (Level 3 when not learned)."}},
    {"skill AL_HEAL,1,SKILL_TEMPLEVEL",
     Lines{"Increases ^009900Heal^000000 by 1 level (Level 1 when not learned)."}},
    {"skill \"TF_DOUBLE\",max(getskilllv(\"TF_DOUBLE\"),3)",
     Lines{"Enables use of Level max(getskilllv(\"TF_DOUBLE\"),3) ^009900Double Attack^000000."}},
    {"skill AL_HEAL,1,4", not_taken},
    {"skill AL_HEAL,1,SKILL_NOSUCH", not_taken},
    {"skill NO_SUCH_SKILL, 5", Lines{"Enables use of Level 5 ^009900NO_SUCH_SKILL^000000."}},
    {"skill AL_HEAL", not_taken},
    {"skilleffect \"PR_ASPERSIO\",0", not_taken},
    {"Skill AL_HEAL,1", not_taken},
    // The strength and the duration the statement gives; the rate in hundredths of a percent.
    {"sc_start SC_INC_AGI,60000,10", Lines{"Grants: INC AGI (strength 10) for 1 minute"}},
    {"sc_start SC_FLEEFOOD,300000,10", Lines{"Grants: FLEEFOOD (strength 10) for 5 minutes"}},
    {"sc_start SC_ENDURE,1500,1,2500,0", Lines{"Grants: ENDURE (strength 1) for 1.5 seconds, a 25% chance"}},
    {"sc_start SC_ENDURE,1000,1,10000", Lines{"Grants: ENDURE (strength 1) for 1 second"}},
    {"sc_start SC_HAT_EFFECT,INFINITE_TICK,0", Lines{"Grants: HAT EFFECT with no time limit"}},
    {"sc_start SC_SPEEDUP0,-1,25", Lines{"Grants: SPEEDUP0 (strength 25) with no time limit"}},
    {"sc_start SC_X,getrefine()*1000,getrefine()",
     Lines{"Grants: X (strength Refine Rate) for Refine Rate seconds"}},
    {"sc_start SC_SC_STUN,1000", Lines{"Grants: STUN"}},
    {"sc_start4 SC_X,1000,1,2,3", Lines{"Grants: X"}},
    {"sc_start4 SC_X,1000,1,2,3,0", Lines{"Grants: X (strength 1, 2, 3, 0) for 1 second"}},
    {"sc_start2 SC_M_LIFEPOTION,600000,-4,3", Lines{"Grants: M LIFEPOTION (strength -4, 3) for 10 minutes"}},
    {"sc_start SC_Endure", Lines{"Grants: Endure"}},
    {"sc_start ,1000", not_taken},
    {"sc_start", not_taken},
};
// Whole minutes are named as such, so 60000 reads 1 minute, and getrefine()*1000 cancels to Refine
// Rate seconds. Repeated SC_ prefixes are dropped and underscores become blanks: SC_SC_STUN is
// STUN, SC_M_LIFEPOTION is M LIFEPOTION. For skill, the mode names match in any case, and an
// unknown mode such as 4 leaves the statement untaken, since the sentence has to say whether the
// skill is kept. Keywords are matched whole and in lower case, so skilleffect and Skill aren't
// skill. The index keeps case names apart where statements are alike.
INSTANTIATE_TEST_SUITE_P(SkillAndStatus, StatementSentences, ::testing::ValuesIn(skill_and_status_cases),
                         [](const auto& info) { return test::case_name(info.param.statement, info.index); });

// The arguments are a quoted inner script, the chance in tenths of a percent, the duration in
// milliseconds and the trigger: +1005 reads 100.5% and 180 reads 0.18 seconds. The inner script is
// translated by the same rules, and its lines are joined with commas between the chance and the
// duration. An empty script leaves nothing there, so the two blanks in those rows are part of the
// compared text. Without a trigger the damage is physical. Durations stay in seconds here, and
// unlike sc_start the word is plural for 1 as well.
const StatementCase auto_bonus_cases[] = {
    {"autobonus \"{}\",100,3000", Lines{"Adds a 10% chance  for 3 seconds when dealing physical damage."}},
    {"autobonus \"{ sc_start SC_STUN,1000,1; }\",5,2000,BF_SHORT",
     Lines{"Adds a 0.5% chance Grants: STUN (strength 1) for 1 second for 2 seconds when dealing melee "
           "physical damage."}},
    {"autobonus \"{ sc_start SC_STUN,1000,1; sc_start SC_FREEZE,1000,1; }\",25,5000,BF_LONG",
     Lines{"Adds a 2.5% chance Grants: STUN (strength 1) for 1 second, Grants: FREEZE (strength 1) for 1 "
           "second for 5 seconds when dealing ranged physical damage."}},
    {"autobonus \"{ bonus bStr,5; }\",+1005,999,BF_MISC",
     Lines{"Adds a 100.5% chance STR + 5 for 0.999 seconds when dealing misc damage."}},
    // BF_NORMAL alone is normal attacks only: rAthena adds skills only where neither is named.
    {"autobonus \"{ bonus bAtkEle,Ele_Wind; }\",500,180,BF_NORMAL",
     Lines{"Adds a 50% chance Weapon is endowed with ^009900Wind^000000 element. for 0.18 seconds when "
           "dealing physical damage from normal attacks."}},
    {"autobonus \"{}\",10,1000,BF_WEAPON|BF_SKILL",
     Lines{"Adds a 1% chance  for 1 seconds when dealing physical damage from skills."}},
    {"autobonus \"{}\",10,1000,BF_NORMAL|BF_SKILL",
     Lines{"Adds a 1% chance  for 1 seconds when dealing physical damage."}},
    {"autobonus \"{}\",10,1000,BF_SHORT|BF_LONG",
     Lines{"Adds a 1% chance  for 1 seconds when dealing physical damage."}},
    {"autobonus \"{}\",10,1000,BF_LONG|BF_WEAPON|BF_NORMAL",
     Lines{"Adds a 1% chance  for 1 seconds when dealing ranged physical damage from normal attacks."}},
    {"autobonus2 \"{}\",10,1000,BF_SHORT|BF_NORMAL",
     Lines{"Adds a 1% chance  for 1 seconds when receiving melee physical damage from normal attacks."}},
    {"autobonus2 \"{}\",10,1000,BF_NORMAL|BF_MAGIC",
     Lines{"Adds a 1% chance  for 1 seconds when receiving magical damage from normal attacks, which never "
           "happens."}},
    {"autobonus \"{}\",10,1000,0", Lines{"Adds a 1% chance  for 1 seconds when dealing physical damage."}},
    {"autobonus \"{}\",10,1000,BF_WEPAON",
     Lines{"Adds a 1% chance  for 1 seconds when dealing damage (BF_WEPAON)."}},
    // autobonus2 fires when hit, autobonus3 when the named skill is used; an escaped quote stays inside.
    {"autobonus2 \"{ bonus bShortWeaponDamageReturn,5; }\",20,1000,BF_WEAPON,\"{ specialeffect2 "
     "EF_REFLECTSHIELD; }\"",
     Lines{"Adds a 2% chance Melee Damage Reflect + 5% for 1 seconds when receiving physical damage."}},
    {"autobonus3 \"{ bonus2 bSkillAtk,\\\"WZ_METEOR\\\",60; }\",10*getrefine(),5000,\"WZ_METEOR\"",
     Lines{"Adds a Refine Rate% chance ^009900Meteor Storm^000000 damage increased by 60%. for 5 seconds "
           "when using "
           "^009900Meteor Storm^000000."}},
    {"AutoBonus2 \"{}\",10,1000,BF_WEAPON|BF_MAGIC",
     Lines{"Adds a 1% chance  for 1 seconds when receiving physical or magical damage."}},
    {"autobonus \"{}\",10,1000,BF_MAGIC|BF_WEAPON",
     Lines{"Adds a 1% chance  for 1 seconds when dealing physical or magical damage."}},
    {"autobonus2 \"{}\",10,1000,BF_WEAPON|BF_MISC",
     Lines{"Adds a 1% chance  for 1 seconds when receiving physical or misc damage."}},
    // The inner script's statements only, also when its closing brace is missing.
    {"autobonus \"{ .@r = getrefine(); bonus bMatk,100; if (.@r>=7) { bonus bMatk,50; }\",1,10000,BF_WEAPON",
     Lines{"Adds a 0.1% chance MATK + 100, ^009900[ Refine Rate +7 or higher ]^000000, MATK + 50 for 10 "
           "seconds when dealing physical damage."}},
    {"autobonus \"{ set .@x,1; }\",10,1000",
     Lines{"Adds a 1% chance set .@x,1; for 1 seconds when dealing physical damage."}},
    {"autobonus \"{}\"", Lines{"Autobonus on attack"}},
    {"autobonus \"{}\",x,1000",
     Lines{"Adds a (x / 10)% chance  for 1 seconds when dealing physical damage."}},
    // A duration in ms divides as a whole: only a whole product by 1000 cancels.
    {"autobonus \"{}\",10,1000*(5+getrefine())",
     Lines{"Adds a 1% chance  for (5+Refine Rate) seconds when dealing physical damage."}},
    {"autobonus \"{}\",10,3000+getrefine()*1000",
     Lines{"Adds a 1% chance  for ((3000+Refine Rate * 1000) / 1000) seconds when dealing physical damage."}},
    {"autobonus \"{}\",10,5000 + max(getrefine()-4,0)*1000",
     Lines{
         "Adds a 1% chance  for ((5000 + max(Refine Rate-4,0) * 1000) / 1000) seconds when dealing physical "
         "damage."}},
    {"autobonus \"{}\",-5,1000", Lines{"Autobonus on attack"}},
    {"autobonus \"{}\",10", Lines{"Autobonus on attack"}},
    {"autobonus \"{}\",4294967296,1000", Lines{"Autobonus on attack"}},
    {"autobonus {}", Lines{"Autobonus on attack"}},
    // An unreadable one still says when it fires; autobonus3 without its skill is unreadable.
    {"autobonus2 \"{}\",10", Lines{"Autobonus when hit"}},
    {"autobonus3 \"{ bonus bAspd,3; }\",30,5000", Lines{"Autobonus on skill use"}},
    {"autobonus2 \"{ bonus bAspd,3; }\",30,5000",
     Lines{"Adds a 3% chance ASPD + 3 for 5 seconds when receiving physical damage."}},
};
// A chance that is negative or doesn't fit, such as -5 or 4294967296, or a missing duration gives
// the short Autobonus line, but x counts as an expression and reads (x / 10)%.
// 1000*(5+getrefine()) cancels to (5+Refine Rate), whereas in 3000+getrefine()*1000 the factor
// belongs to one term, so the whole sum is shown over 1000. An unknown flag is printed in
// parentheses here, where bonus5 auto-spells leave the statement untaken. Many rows start with the
// same text and differ near the end, so the index goes into the case name.
INSTANTIATE_TEST_SUITE_P(AutoBonus, StatementSentences, ::testing::ValuesIn(auto_bonus_cases),
                         [](const auto& info) { return test::case_name(info.param.statement, info.index); });

}  // namespace
}  // namespace tovik::test
