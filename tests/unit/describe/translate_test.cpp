// The translator frame: preparing the script, cutting statements under their conditions, labels,
// variables, comments and the fallback. The statements here are ones no handler takes, so they
// show as written.
#include "commands/describe/translate.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "commands/describe/conditions.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using Lines = std::vector<std::string>;

// Puts the colour marks of a condition label around a text, so label("[ a ]") is "^009900[ a
// ]^000000". Lines are compared byte for byte, and the table spells the same marks out by hand
// around Fire Bolt, so a change of the colour touches both places.
std::string label(std::string_view text) {
    return "^009900" + std::string(text) + "^000000";
}

// Held without colour marks so that a case can join a second condition before label() wraps both,
// as in kR7 + " [ Refine Rate < 9 ]". The constants must stay above the table: they are filled in
// the order of definition, and the table's rows read them while it is being filled.
const std::string kR7 = "[ Refine Rate +7 or higher ]";
// Stands alone even where a script nests the test for 9 inside the one for 7, since a refine rate
// of 9 already meets the weaker test.
const std::string kR9 = "[ Refine Rate +9 or higher ]";

struct FrameCase {
    // Becomes the test's name through test::case_name, so no two rows may give the same name:
    // GoogleTest refuses duplicates within one instantiation. It is also printed when the row
    // fails.
    const char* what;
    std::string script;
    Lines expected;
};

// The rows with variables are checked by following the value. In "refine tiers of one variable"
// .@a starts at 10, gains 5 from refine 7 and another 5 from refine 9, which gives 20 at 9 or
// higher, 15 at 7 and 8, and 10 below 7. Where .@a is 1 and b adds 2, the lines show 3 or 1, while
// .@c was not set and stays 0*3=0. The length rows sit on both sides of the limit: x and 78
// letters make 79 bytes and are shown, one letter more gives no line.
const FrameCase kFrameCases[] = {
    {"empty", "", {}},
    {"blank", "  \n  ", {}},
    {"only comments", "// nothing\n/* at all */", {}},
    {"outer block drops what follows", "{ x; } y;", {"x"}},
    {"unclosed outer block", "{ x;", {"{ x"}},
    {"line comment", "x; // strength", {"x"}},
    {"line comment before crlf", "x; // a\r\ny;", {"x", "y"}},
    {"block comments", "/* c */ x; /* multi\nline; */ y;", {"x", "y"}},
    {"unclosed block comment", "x; /* y;", {"x"}},
    {"comment marks inside strings stay", "say \"a//b\"; say \"/*\";", {"say \"a//b\"", "say \"/*\""}},
    {"brace in a comment leaves the block", "{ x; // }\n y; }", {"x", "y"}},
    {"line breaks join", "show\n1;", {"show 1"}},
    {"variable use", ".@r = getrefine(); show .@r*2;", {"show getrefine()*2"}},
    {"assignment after its use", "show .@a; .@a = 5;", {"show 5"}},
    // A variable never set is no refine rate: the condition is shown as it reads.
    {"comparison is no assignment", "if (.@a >= 5) x; show .@a;", {"show .@a", label("[ .@a >= 5 ]"), "x"}},
    {"equality is no assignment", "show .@a == 5;", {"show .@a == 5"}},
    {"assignment without semicolon", ".@a = 5", {".@a = 5"}},
    {"whole names only", ".@r = 1; show .@rate, .@r;", {"show .@rate, 1"}},
    {"later unrelated assignment", "show .@a; .@b = 3;", {"show .@a"}},
    {"any spacing of the sign", ".@a  =  5; show .@a;", {"show 5"}},
    {"each use takes the assignment before it",
     ".@a = 1; show .@a; .@a = 2; show .@a;",
     {"show 1", "show 2"}},
    {"values resolve earlier variables", ".@a = 2; .@b = .@a*3; show .@b;", {"show 2*3"}},
    {"self reference stays", ".@a = .@a + 1; show .@a;", {"show .@a + 1"}},
    // Each value a variable may hold is shown under the condition it holds under; unset reads 0.
    {"compound assignments apply under their conditions",
     ".@a = 1; if (b) .@a += 2; .@c *= 3; show .@a, .@c;",
     {label("[ b ]"), "show 3, 0", label("[ Otherwise ]"), "show 1, 0"}},
    {"variable set under a condition",
     ".@r = getrefine(); if (.@r >= 9) .@v = 30; bonus2 bSkillAtk,\"MG_FIREBOLT\",20+.@v;",
     {label(kR9), "^009900Fire Bolt^000000 damage increased by 50%.", label("[ Refine Rate < 9 ]"),
      "^009900Fire Bolt^000000 damage increased by 20%."}},
    {"a bonus of a never set variable gives no line",
     "if (getrefine() >= 9) .@v = 30; bonus bStr,.@v;",
     {label(kR9), "STR + 30"}},
    // Branches that set the value in every case leave no case otherwise (Prism Rangers Scarf).
    {"a value set by every branch of a refine chain",
     ".@r = getrefine(); if (.@r >= 7) .@v = 3; else if (.@r >= 5) .@v = 2; else .@v = 1; show .@v+1;",
     {label("[ Refine Rate < 5 ]"), "show 1+1", label("[ Refine Rate +5 to +6 ]"), "show 2+1", label(kR7),
      "show 3+1"}},
    {"refine branches from 0 up leave no refine below",
     ".@r = getrefine(); if (.@r >= 7) .@v = 3; else if (.@r >= 0) .@v = 1; show .@v+1;",
     {label("[ Refine Rate < 7 ]"), "show 1+1", label(kR7), "show 3+1"}},
    {"a value set by both branches of a test that is no range",
     "if (BaseJob == Job_Knight) .@v = 3; else .@v = 1; show .@v+1;",
     {label("[ not Knight Class ]"), "show 1+1", label("[ Knight Class ]"), "show 3+1"}},
    {"a value set by one branch leaves the value from before",
     "if (BaseJob == Job_Knight) .@v = 3; show .@v+1;",
     {label("[ Knight Class ]"), "show 3+1", label("[ Otherwise ]"), "show 0+1"}},
    // Each case says the value it gives, under labels no two of which hold at once.
    {"refine tiers of one variable",
     ".@a = 10; if (getrefine() >= 7) .@a += 5; if (getrefine() >= 9) .@a += 5; bonus bStr,.@a;",
     {label(kR9), "STR + 20", label("[ Refine Rate +7 to +8 ]"), "STR + 15", label("[ Refine Rate < 7 ]"),
      "STR + 10"}},
    {"parentheses kept around a substituted sum",
     ".@s = getrefine()+1; bonus bAtk,.@s/2;",
     {"Increases ATK by ^6699FF(Refine Rate+1) / 2^000000."}},
    {"assignments only begin statements", "show .@a += 2; show .@b = 1;", {"show .@a += 2", "show .@b = 1"}},
    {"assignment after else",
     "if (a) x; else .@b = 2; show .@b;",
     {label("[ a ]"), "x", label("[ not a ]"), "show 2", label("[ Otherwise ]"), "show 0"}},
    {"assignment after a word ending in else", "show noelse .@b = 2;", {"show noelse .@b = 2"}},
    {"names in strings are uses", ".@a = 1; say \".@a; .@a = 2;\";", {"say \"1; .@a = 2;\""}},
    {"text variables", ".@s$ = \"x\"; .@s = 2; say .@s$, .@s;", {"say \"x\", 2"}},
    {"assignment under a condition leaves the next statement free",
     "if (getrefine() >= 7) .@a = 5; x;",
     {"x"}},
    {"one label for a block", "if (getrefine() >= 7) { x; y; }", {label(kR7), "x", "y"}},
    // What always holds comes first, then each label with all its statements.
    {"free statements before labelled ones",
     "if (getrefine()>=7) x; y; if (getrefine()>=7) z;",
     {"y", label(kR7), "x", "z"}},
    {"label of a silent statement stays", "if (getrefine() >= 7) set .@x,1;", {label(kR7)}},
    {"a test the variables made a constant always holds",
     ".@a = 5; if (.@a) x; if (0) y;",
     {"x", label("[ 0 ]"), "y"}},
    {"79 bytes shown", "x" + std::string(78, 'y') + ";", {"x" + std::string(78, 'y')}},
    {"80 bytes dropped", "x" + std::string(79, 'y') + ";", {}},
    {"silent statements",
     "set .@x,1; setarray .@a,1,2; getitem 501,1; callfunc \"F_X\",1; End; Return; ELSE;",
     {}},
    {"if and else", "if (a) x; else y;", {label("[ a ]"), "x", label("[ Otherwise ]"), "y"}},
    {"else with a brace", "if (a) x; else{ y; }", {label("[ a ]"), "x", label("[ Otherwise ]"), "y"}},
    {"capital Else is a plain statement, silent", "Else { y; }", {}},
    // A later branch holds only where no earlier one does.
    {"three branches",
     "if (a) { x; } else if (b) { y; } else { z; }",
     {label("[ a ]"), "x", label("[ b and not a ]"), "y", label("[ Otherwise ]"), "z"}},
    {"unclosed condition ends the scan", "x; if (a y;", {"x"}},
    {"unclosed block ends the scan", "x; if (a) { y;", {"x"}},
    {"quoted semicolon", "say \"a;b\"; y;", {"say \"a;b\"", "y"}},
    {"escaped quote", "say \"a\\\";b\"; y;", {"say \"a\\\";b\"", "y"}},
    // Nested blocks: each statement under every condition that holds over it.
    {"refine tiers",
     "if (getrefine() >= 7) { x; if (getrefine() >= 9) { y; } z; } w;",
     {"w", label(kR7), "x", "z", label(kR9), "y"}},
    {"a weaker test of the same value is left out",
     "if (BaseLevel >= 100) { if (getenchantgrade() >= ENCHANTGRADE_C) { if (BaseLevel >= 110) x; } }",
     {label("[ Enchant Grade >= C ] [ Base Level >= 110 ]"), "x"}},
    {"nested without braces", "if (a) if (b) x; y;", {"y", label("[ a ] [ b ]"), "x"}},
    {"else inside a block",
     "if (getrefine()>=7) { if (getrefine()>=9) x; else y; }",
     {label(kR9), "x", label(kR7 + " [ Refine Rate < 9 ]"), "y"}},
    {"spaced else if", "if (a) x; else  if (b) y;", {label("[ a ]"), "x", label("[ b and not a ]"), "y"}},
    {"blanks before the parenthesis", "if  (a) x;", {label("[ a ]"), "x"}},
    {"bare block", "x; { y; }", {"x", "y"}},
    {"stray closing brace", "x; } y;", {"x", "y"}},
    {"variables in conditions", ".@r = getrefine(); if (.@r >= 7) { x; }", {label(kR7), "x"}},
};

// Carries the row type and nothing else. The plain tests further down share the name Frame without
// using this class: GoogleTest files the rows under "Scripts/Frame" and those under "Frame", so
// they do not count as one suite with two fixtures.
class Frame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frame, GivesTheLines) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(translate_item_script(c.script), c.expected) << c.what << "\n" << c.script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Frame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return test::case_name(info.param.what); });

// The chains and ranged values both translators read alike: the table the preview's tests read too.
TEST(Frame, ChainsAndRangedValuesGiveTheSharedTablesLines) {
    // The path comes from the source folder's macro, so the test does not depend on the directory
    // it runs in. If the file cannot be opened, parse finds no input and throws, which fails the
    // test.
    std::ifstream in(TOVIK_SOURCE_DIR "/tests/unit/describe/chain_range_cases.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    // Without a lower bound an emptied table would pass, as the loop would compare nothing. at()
    // also throws when "cases" is absent, which the loop depends on: [] on a constant json must
    // not be given a key that is not there.
    ASSERT_GE(table.at("cases").size(), 10u);
    for (const nlohmann::json& row : table["cases"]) {
        const std::string script = row.at("script").get<std::string>();
        EXPECT_EQ(translate_item_script(script), row.at("lines").get<Lines>())
            << row.at("what").get<std::string>() << "\n"
            << script;
    }
}

// Input nested 5000 deep and left unclosed has to end in a short answer, not in a crash or an
// exception. The scan gives up at the nest, as it does in the row "unclosed block ends the scan",
// and keeps the statements read before it.
TEST(Frame, DeepNestingStopsTheScanWithoutFailing) {
    std::string script;
    for (int i = 0; i < 5000; ++i) script += "if (a) { ";
    script += "x;";
    // "y; " stands in front of the nest and is the one line left; x is dropped. Comparing inside
    // EXPECT_TRUE means that a failure does not print the lines.
    EXPECT_TRUE(translate_item_script("y; " + script) == Lines{"y"});
}

struct LabelCase {
    // The text between the parentheses of an if, not a whole script. Blanks around it are dropped,
    // as the row " x " shows.
    std::string condition;
    std::string expected;
};

// Several rows turn on whole numbers: refine above 6 is the same as 7 or higher, readparam(bStr) >
// 89 becomes >= 90, and 07 is read as 7. 99999999999999999999 does not fit 64 bits, so its label
// keeps the digits and the sign as written. Classes joined by || need not keep the script's order:
// Crusader || Knight gives "Knight, Crusader Class".
const LabelCase kLabelCases[] = {
    {"getrefine() >= 7", "[ Refine Rate +7 or higher ]"},
    {"getrefine()>6", "[ Refine Rate +7 or higher ]"},
    // A slot's refine is named by the slot: a combo's label shows on every item of the set.
    {"getequiprefinerycnt(EQI_HAND_R) >= 9", "[ Right Hand Refine Rate +9 or higher ]"},
    {"getequiprefinerycnt(EQI_SHADOW_WEAPON) >= 9", "[ Shadow Weapon Refine Rate +9 or higher ]"},
    // What the label rules cannot state truly is shown as it reads.
    {".@r >= 4", "[ .@r >= 4 ]"},
    {"BaseLevel >= 99 && getrefine() >= 7", "[ Base Level >= 99 and Refine Rate >= 7 ]"},
    {"getrefine()>=7 && getrefine()<9", "[ Refine Rate >= 7 and Refine Rate < 9 ]"},
    {"(getequiprefinerycnt(EQI_ARMOR)+getequiprefinerycnt(EQI_SHOES)) >= 25",
     "[ (Armor Refine Rate+Shoes Refine Rate) >= 25 ]"},
    {"getenchantgrade() >= ENCHANTGRADE_D", "[ Enchant Grade >= D ]"},
    {"getskilllv(\"WL_RADIUS\") == 3", "[ Radius Level = 3 ]"},
    {"eaclass()&EAJL_THIRD && BaseJob == Job_Wizard", "[ Third Job and Wizard Class ]"},
    {"Class != Job_Knight", "[ Class != Job_Knight ]"},
    {"getrefine() >= 07", "[ Refine Rate +7 or higher ]"},
    {"getrefine() < 7", "[ Refine Rate < 7 ]"},
    {"getrefine() > 9223372036854775807", "[ Refine Rate +9223372036854775807 or higher ]"},
    {"getrefine() >= 99999999999999999999", "[ Refine Rate >= 99999999999999999999 ]"},
    {"readparam(bStr) >= 90", "[ Base Strength >= 90 ]"},
    {"readparam( bLuk ) >= 120", "[ Base Luck >= 120 ]"},
    {"readparam(bFoo) >= 1", "[ readparam(bFoo) >= 1 ]"},
    {"readparam(bStr) > 89", "[ Base Strength >= 90 ]"},
    {"BaseLevel >= 100", "[ Base Level >= 100 ]"},
    {"Class == Job_Crusader || Class == Job_Knight", "[ Knight, Crusader Class ]"},
    {"Class == Job_Knight2", "[ Knight Class ]"},
    {"BaseClass == Job_Summoner || BaseJob == Job_Swordman", "[ Swordman, Summoner Class ]"},
    {" x ", "[ x ]"},
};

class Label : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Label, NamesTheCondition) {
    // The label is asked for directly, with no script around it, so no variable is replaced: .@r
    // >= 4 keeps its name here, while in a script that first sets .@r = getrefine() such a test
    // names the refine rate.
    EXPECT_EQ(describe::condition_label(GetParam().condition), GetParam().expected);
}

// The index goes into the name because some conditions differ in their signs alone, such as
// getrefine() >= 7 and getrefine() < 7, and a GoogleTest name cannot hold those signs.
INSTANTIATE_TEST_SUITE_P(Conditions, Label, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return test::case_name(info.param.condition, info.index); });

}  // namespace
}  // namespace tovik
