// The name tables and value texts: lookups, fallbacks and the sizes of the tables.
#include "commands/describe/names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "commands/describe/tables.hpp"
#include "support/test_support.hpp"

namespace tovik::describe {
namespace {

// One call of one text function. The functions differ in parameters and return type, so
// std::function narrows them to text in, text out, and the lambdas in the table fix the percent
// flag or convert the result to a string.
struct LookupCase {
    const char* what;
    std::function<std::string(std::string_view)> lookup;
    std::string input;
    std::string expected;
};

// Gives a missing label a visible marker, so that it fits the common signature and can't be
// mistaken for a label that is empty text.
std::string label_or_none(std::string_view name) {
    auto label = bonus_stat_label(name);
    return label ? std::string(*label) : "<none>";
}

// The lookups differ in strictness. Bonus names match in any case but aren't trimmed, so "bStr "
// comes back unchanged; a race or element code is a single digit, so 10 and " 3" stay as written.
// Skill names lose outer blanks and then quotes, but keep blanks inside the quotes. Item ids are
// read as unsigned 32-bit numbers: 4294967295 is accepted, and one more falls to Item #0. A signed
// value past the 64-bit range is shown in parentheses, like an expression.
const LookupCase kLookups[] = {
    {"canonical upper", canonical_bonus_name, "BSPEEDRATE", "bSpeedRate"},
    {"canonical lower", canonical_bonus_name, "bstr", "bStr"},
    {"canonical trailing space", canonical_bonus_name, "bStr ", "bStr "},
    {"canonical quoted", canonical_bonus_name, "\"bStr\"", "\"bStr\""},
    {"canonical splash", canonical_bonus_name, "bSplashRange", "bSplashRange"},
    {"canonical empty", canonical_bonus_name, "", ""},
    {"label exact only", label_or_none, "bstr", "<none>"},
    {"label shared", label_or_none, "bAtk2", "ATK"},
    {"label unbreakable shoes", label_or_none, "bUnbreakableShoes",
     "Indestructible (except in upgrade attempts)."},
    {"label unbreakable", label_or_none, "bUnbreakable", "Break Chance Reduction"},
    {"label none", label_or_none, "bAddEle", "<none>"},
    {"label splash", label_or_none, "bSplashAddRange", "Splash Range"},
    {"signed padded", [](std::string_view v) { return signed_value_text(v, false); }, " 5 ", "+ 5"},
    {"signed plus zero", [](std::string_view v) { return signed_value_text(v, false); }, "+07", "+ 7"},
    {"signed minus zero", [](std::string_view v) { return signed_value_text(v, false); }, "-0", "+ 0"},
    {"signed negative", [](std::string_view v) { return signed_value_text(v, false); }, "-3", "- 3"},
    {"signed percent", [](std::string_view v) { return signed_value_text(v, true); }, "10", "+ 10%"},
    {"signed empty", [](std::string_view v) { return signed_value_text(v, false); }, "", "()"},
    {"signed sign alone", [](std::string_view v) { return signed_value_text(v, false); }, "+", "(+)"},
    {"signed decimal", [](std::string_view v) { return signed_value_text(v, false); }, "1.5", "(1.5)"},
    {"signed expression percent", [](std::string_view v) { return signed_value_text(v, true); },
     "getrefine()*2", "(getrefine()*2%)"},
    {"signed above range", [](std::string_view v) { return signed_value_text(v, false); },
     "9223372036854775808", "(9223372036854775808)"},
    {"signed most negative", [](std::string_view v) { return signed_value_text(v, false); },
     "-9223372036854775808", "- 9223372036854775808"},
    {"percent padded", percent_text, " 25 ", "25%"},
    {"percent plus", percent_text, "+5", "5%"},
    {"percent negative", percent_text, "-5", "-5%"},
    {"percent zeros", percent_text, "007", "7%"},
    {"percent expression", percent_text, "getrefine()", "getrefine()"},
    {"percent empty", percent_text, "", ""},
    {"race digit", race_display_name, "7", "Demi-Human"},
    {"race constant", race_display_name, "RC_DemiHuman", "Demi-Human"},
    {"race player", race_display_name, "RC_Player_Doram", ""},
    {"race unknown", race_display_name, "RC_NonPlayer", "RC_NonPlayer"},
    // rAthena reads constants in any case.
    {"race case", race_display_name, "rc_all", "All Races"},
    {"size case", size_display_name, "Size_ALL", "All"},
    {"race two digits", race_display_name, "10", "10"},
    {"race all", race_display_name, "RC_All", "All Races"},
    {"element digit", element_display_name, "0", "Neutral"},
    {"element all", element_display_name, "Ele_All", "All Elements"},
    {"element case", element_display_name, "ele_fire", "Fire"},
    {"element padded digit", element_display_name, " 3", " 3"},
    {"size all", size_display_name, "Size_All", "All"},
    {"size three", size_display_name, "3", "3"},
    {"size digit", size_display_name, "2", "Large"},
    {"class all", monster_class_name, "Class_All", "All Classes"},
    {"class digit", monster_class_name, "0", "0"},
    {"effect respelled", status_effect_label, "Eff_Deepsleep", "^CC5500Deep Sleep^000000"},
    {"effect white imprison", status_effect_label, "Eff_WhiteImprison", "^CC5500White Imprison^000000"},
    {"effect deadly poison", status_effect_label, "Eff_DPoison", "^CC5500Deadly Poison^000000"},
    {"effect prefix only", status_effect_label, "Eff_", "^CC5500^000000"},
    {"effect repeated prefix", status_effect_label, "Eff_Eff_Stun", "^CC5500Stun^000000"},
    {"effect other form", status_effect_label, "SC_STUN", "^CC5500SC STUN^000000"},
    {"effect capital s", status_effect_label, "Eff_DeepSleep", "^CC5500DeepSleep^000000"},
    {"stat job level", [](std::string_view v) { return std::string(stat_display_name(v)); }, "bJobLevel",
     "Job Level"},
    {"stat case", [](std::string_view v) { return std::string(stat_display_name(v)); }, "bstr", "Stat"},
    {"stat space", [](std::string_view v) { return std::string(stat_display_name(v)); }, "bLuk ", "Stat"},
    {"color undead", colored_element_name, "Undead", "^445566Undead^000000"},
    {"color case", colored_element_name, "undead", "undead"},
    {"color all", colored_element_name, "All Elements", "All Elements"},
    {"skill padded", skill_display_name, "  SM_BASH ", "Bash"},
    {"skill quoted", skill_display_name, "\"SM_BASH\"", "Bash"},
    {"skill doubly quoted", skill_display_name, "\"\"SM_BASH\"\"", "Bash"},
    {"skill one quote", skill_display_name, "\"SM_BASH", "Bash"},
    {"skill lower case", skill_display_name, "sm_bash", "sm_bash"},
    {"skill spaces inside quotes", skill_display_name, "\" SM_BASH \"", " SM_BASH "},
    {"skill unknown quoted", skill_display_name, "\"XX_NOPE\"", "XX_NOPE"},
    {"skill empty", skill_display_name, "", ""},
    {"skill only quotes", skill_display_name, "\"\"\"", ""},
    {"skill fury", skill_display_name, "MO_EXPLOSIONSPIRITS", "Fury"},
    {"skill lk fury", skill_display_name, "LK_FURY", "Fury"},
    {"item padded", item_display_name, " 501 ", "Red Potion"},
    {"item plus", item_display_name, "+501", "Red Potion"},
    {"item zero led", item_display_name, "0501", "Red Potion"},
    {"item no row", item_display_name, "500", "Item #500"},
    {"item gap", item_display_name, "17000", "Item #17000"},
    {"item beyond", item_display_name, "30000", "Item #30000"},
    {"item negative", item_display_name, "-501", "Item #0"},
    {"item name", item_display_name, "Red_Potion", "Item #0"},
    {"item trailing", item_display_name, "501abc", "Item #0"},
    {"item above u32", item_display_name, "4294967296", "Item #0"},
    {"item empty", item_display_name, "", "Item #0"},
    {"item largest", item_display_name, "4294967295", "Item #4294967295"},
};

class NameLookup : public ::testing::TestWithParam<LookupCase> {};

// An unknown name gives text instead of an error, and the text depends on the function: race,
// size, element and skill names come back as the raw constant, a stat becomes the word Stat, and
// an item that isn't a number becomes Item #0. A caller therefore can't tell a hit from a fallback
// by the result alone.
TEST_P(NameLookup, GivesTheTableText) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(c.lookup(c.input), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Tables, NameLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return test::case_name(info.param.what); });

// The flag is looked up by exact spelling, while canonical_bonus_name takes a name in any case. A
// name from a script has to go through the latter first: bmaxhprate as written would be treated as
// a flat bonus and print without its percent sign.
TEST(NameTables, PercentFlagIsExact) {
    EXPECT_TRUE(is_percent_bonus("bMaxHPrate"));
    EXPECT_FALSE(is_percent_bonus("bMaxHP"));
    EXPECT_TRUE(is_percent_bonus("bAddRace"));
    EXPECT_FALSE(is_percent_bonus("bmaxhprate"));
}

// Expected counts for one table, to catch rows that are lost, doubled or given another key's text.
struct TableSize {
    const char* table;
    size_t rows;
    size_t distinct_second_column;  // 0: not checked
};

// Where the second number is below the first, several keys share a text: 138 stat labels hold 106
// different ones, with bAtk and bAtk2 both reading ATK, and 817 skills have 815 names, with
// MO_EXPLOSIONSPIRITS and LK_FURY both reading Fury. The counts are exact, so adding or removing a
// row in a data file needs the same change here.
const TableSize kSizes[] = {
    {"bonus_names", 227, 0},   {"bonus_stat_labels", 138, 106}, {"percent_bonuses", 105, 0},
    {"skill_names", 817, 815}, {"item_names", 6169, 5359},      {"job_classes", 22, 22},
    {"stats", 14, 14},         {"element_colors", 10, 10},
};

class TableSizes : public ::testing::TestWithParam<TableSize> {};

TEST_P(TableSizes, MatchTheKeyLists) {
    const TableSize& t = GetParam();
    const auto& rows = table_rows(t.table);
    // The sets hold views of the cell text, not copies, so the rows have to stay alive while they
    // are counted.
    std::set<std::string_view> keys, names;
    for (const auto& row : rows) {
        keys.insert(row[0]);
        // A table may have a single column, and then there is no second cell to read.
        if (row.size() > 1) names.insert(row[1]);
    }
    EXPECT_EQ(rows.size(), t.rows);
    // A repeated key leaves the set smaller than the table: 227 rows with one key twice would give
    // 226. Such a key would make the result of a lookup depend on which of its rows is found.
    EXPECT_EQ(keys.size(), t.rows) << "keys repeat";
    // Repeated texts are allowed, so their number is compared with a count of its own and not with
    // the rows.
    if (t.distinct_second_column) {
        EXPECT_EQ(names.size(), t.distinct_second_column);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableSizes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return test::case_name(info.param.table); });

}  // namespace
}  // namespace tovik::describe
