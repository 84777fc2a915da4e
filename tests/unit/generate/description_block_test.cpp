// The description lines of an item: user lines, spacer, script and combo lines, separator, kind lines.
#include "commands/generate/description_block.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

using Lines = std::vector<std::string>;

struct BlockCase {
    const char* name;
    // Absent means that the item has no entry, which is handed on as a null pointer. An entry with
    // an empty description gives the same placeholder but can still add script lines.
    std::optional<ItemDescription> entry;
    Lines lines;
};

class DescriptionBlockLines : public testing::TestWithParam<BlockCase> {};

TEST_P(DescriptionBlockLines, AssemblesInOrder) {
    const BlockCase& c = GetParam();
    DescriptionBlock block = build_description_block(c.entry ? &*c.entry : nullptr,
                                                     {"Class: ^6666CCHeadgear^000000"}, test::fake_translate);
    EXPECT_EQ(block.lines, c.lines);
    EXPECT_EQ(block.kind_lines, Lines{"Class: ^6666CCHeadgear^000000"});
}

// fake_translate puts each statement in angle brackets, so a row shows which text reached the
// translator. The spacer " " appears only when script or combo lines follow: a script of blanks
// gives neither. A line feed ends a line rather than opening one, so "one\r\n" is one line and
// "\n\n" is two empty ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionBlockLines,
    testing::Values(
        BlockCase{"no_entry_gives_placeholder", std::nullopt, {"Effects will be added soon"}},
        BlockCase{"empty_description_and_script",
                  ItemDescription{"", "bonus bStr,1; bonus bAgi,2;", ""},
                  {"Effects will be added soon", " ", "<bonus bStr,1>", "<bonus bAgi,2>"}},
        BlockCase{"lone_carriage_return_splits", ItemDescription{"one\rtwo", "", ""}, {"one", "two"}},
        BlockCase{"final_line_feed_gives_no_empty_line", ItemDescription{"one\r\n", "", ""}, {"one"}},
        BlockCase{"two_line_feeds_give_two_empty_lines", ItemDescription{"\n\n", "", ""}, {"", ""}},
        BlockCase{"lines_are_not_trimmed", ItemDescription{" a \n\nb", "", ""}, {" a ", "", "b"}},
        BlockCase{"blank_script_translates_to_nothing", ItemDescription{"d", "   ", ""}, {"d"}},
        BlockCase{
            "combos_follow_script",
            ItemDescription{"d", "bonus bStr,1;", "Poring_Card, Drops_Card | bonus bLuk,3;"},
            {"d", " ", "<bonus bStr,1>", "^009900[ Poring Card + Drops Card ]^000000", "<bonus bLuk,3>"}},
        BlockCase{"combos_alone_get_the_spacer",
                  ItemDescription{"d", "", "A,B"},
                  {"d", " ", "^009900[ A + B ]^000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ComboCase {
    const char* name;
    const char* combos;
    Lines lines;
};

class DescribeCombos : public testing::TestWithParam<ComboCase> {};

TEST_P(DescribeCombos, GivesHeadersAndTranslations) {
    EXPECT_EQ(describe_combos(GetParam().combos, test::fake_translate), GetParam().lines);
}

// A line is split at its first bar: "A|x;|y;" has the name "A" and the script "x;|y;", so the
// second bar reaches the translator and comes back in "<|y>". Underscores in names turn into
// blanks, and a line without names is dropped together with its script.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeCombos,
    testing::Values(ComboCase{"names_without_bar", "A_B,C", {"^009900[ A B + C ]^000000"}},
                    ComboCase{"no_names_gives_nothing", " | bonus bStr,1;", {}},
                    ComboCase{"blank_lines_skipped", "\n  \r\nA|x;\n", {"^009900[ A ]^000000", "<x>"}},
                    ComboCase{"empty_pieces_dropped", "A,,B", {"^009900[ A + B ]^000000"}},
                    ComboCase{"repeats_kept", "A,A|", {"^009900[ A + A ]^000000"}},
                    ComboCase{"first_bar_splits", "A|x;|y;", {"^009900[ A ]^000000", "<x>", "<|y>"}}),
    [](const auto& info) { return std::string(info.param.name); });

ItemRow headgear_row(std::string position, std::string defense, std::string refineable) {
    ItemRow row;
    row.sprite_name = "hat";
    row.display_name = "Hat";
    row.position = std::move(position);
    row.slot = "0";
    row.defense = std::move(defense);
    row.weight = "10";
    row.armor_level = "1";
    row.refineable = std::move(refineable);
    return row;
}

struct PositionCase {
    const char* code;
    const char* line;
};

class HeadgearPositionLine : public testing::TestWithParam<PositionCase> {};

TEST_P(HeadgearPositionLine, FollowsTheExactCode) {
    Lines lines = headgear_kind_lines(headgear_row(GetParam().code, "0", "1"), false);
    // The four lines are class, position, weight and refine; a defense of "0" adds none, which
    // puts the position at index 1. The ASSERT stops the test before lines[1] is read from a
    // shorter list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], GetParam().line);
}

// The codes match by exact letters, case and order: "um" and "MU" fall back to Upper just as an
// empty code does, and do not give Upper & Middle.
INSTANTIATE_TEST_SUITE_P(Cases, HeadgearPositionLine,
                         testing::Values(PositionCase{"U", "Position: ^6666CCUpper^000000"},
                                         PositionCase{"M", "Position: ^6666CCMiddle^000000"},
                                         PositionCase{"L", "Position: ^6666CCLower^000000"},
                                         PositionCase{"UM", "Position: ^6666CCUpper & Middle^000000"},
                                         PositionCase{"UL", "Position: ^6666CCUpper & Lower^000000"},
                                         PositionCase{"ML", "Position: ^6666CCMiddle & Lower^000000"},
                                         PositionCase{"UML", "Position: ^6666CCUpper, Middle & Lower^000000"},
                                         PositionCase{"um", "Position: ^6666CCUpper^000000"},
                                         PositionCase{"MU", "Position: ^6666CCUpper^000000"},
                                         PositionCase{"", "Position: ^6666CCUpper^000000"}),
                         [](const auto& info) { return test::case_name(info.param.code); });

struct RefineCase {
    const char* refineable;
    bool costume;
    bool refineable_line;
};

class HeadgearRefineLine : public testing::TestWithParam<RefineCase> {};

TEST_P(HeadgearRefineLine, NeedsAPositiveNumberAndNoCostume) {
    Lines lines = headgear_kind_lines(headgear_row("U", "0", GetParam().refineable), GetParam().costume);
    EXPECT_EQ(lines.back(), GetParam().refineable_line ? "Refine:^009900 Refineable^000000"
                                                       : "Refine:^CC0000Not Refineable^000000");
}

// The whole text must be a positive integer: "+3" and "0010" pass, while " 1" and "1.0" do not,
// for the blank and the point. A costume is not refineable even with "1".
INSTANTIATE_TEST_SUITE_P(Cases, HeadgearRefineLine,
                         testing::Values(RefineCase{"1", false, true}, RefineCase{"+3", false, true},
                                         RefineCase{"0010", false, true}, RefineCase{"0", false, false},
                                         RefineCase{"-1", false, false}, RefineCase{"", false, false},
                                         RefineCase{" 1", false, false}, RefineCase{"1.0", false, false},
                                         RefineCase{"yes", false, false}, RefineCase{"1", true, false}),
                         [](const auto& info) {
                             // The flag goes into the name because "1" is in the table twice, once
                             // as a costume, and equal names would be refused.
                             return test::case_name(std::string(info.param.refineable) +
                                                    (info.param.costume ? " costume" : ""));
                         });

TEST(HeadgearKindLines, DefenceLineOnlyForATextOtherThanEmptyOrZero) {
    EXPECT_EQ(headgear_kind_lines(headgear_row("U", "", "0"), false).size(), 4u);
    EXPECT_EQ(headgear_kind_lines(headgear_row("U", "0", "0"), false).size(), 4u);
    // " 0" is not the text "0", so it gets a line and is shown untrimmed: the line's own blank and
    // the blank of the value make two before the 0.
    EXPECT_EQ(
        headgear_kind_lines(headgear_row("U", " 0", "0"), true),
        (Lines{"Class: ^6666CCCostume^000000", "Defense:^CC0000  0^000000", "Position: ^6666CCUpper^000000",
               "Weight:^009900 10^000000", "Refine:^CC0000Not Refineable^000000"}));
}

TEST(FindDescription, LooksUpTheDecimalTextExactly) {
    ItemDescriptions descriptions{{"0501", {"leading zero", "", ""}}, {"502", {"found", "", ""}}};
    // The id 501 is looked up as the text "501", so the key "0501" does not match although it is
    // the same number.
    EXPECT_EQ(find_description(descriptions, 501), nullptr);
    ASSERT_NE(find_description(descriptions, 502), nullptr);
    EXPECT_EQ(find_description(descriptions, 502)->description, "found");
}

// Enough scripts for the translation to run on threads, some repeated, some empty.
TEST(TranslatedAhead, GivesTheTranslatorsLinesForEveryScriptSeenOrNot) {
    ItemDescriptions descriptions;
    // Every seventh entry, from 0 on, has no script, which leaves 857 with one; n % 300 makes them
    // share 300 different texts.
    for (int n = 0; n < 1000; ++n)
        descriptions[std::to_string(n)] = {
            "", n % 7 == 0 ? "" : "bonus bStr," + std::to_string(n % 300) + ";", ""};
    const ScriptTranslator translate = translated_ahead(descriptions, test::fake_translate);
    for (const auto& [id, entry] : descriptions) {
        if (entry.script.empty()) continue;
        EXPECT_EQ(translate(entry.script), test::fake_translate(entry.script)) << id;
    }
    // This script is in no entry, so nothing was translated ahead for it, and the returned
    // translator still has to give its lines.
    EXPECT_EQ(translate("bonus bLuk,1; bonus bDex,2;"), test::fake_translate("bonus bLuk,1; bonus bDex,2;"));
}

TEST(TranslatedAhead, AFailingTranslationReachesTheCaller) {
    ItemDescriptions descriptions;
    for (int n = 0; n < 1000; ++n) descriptions[std::to_string(n)] = {"", "script " + std::to_string(n), ""};
    const ScriptTranslator failing = [](std::string_view script) -> std::vector<std::string> {
        if (script == "script 777") throw std::bad_alloc();
        return {std::string(script)};
    };
    // The exception comes out of translated_ahead itself, before a script is asked for. One that
    // left a thread's function would end the program, so a failure on a thread has to be carried
    // to the caller.
    EXPECT_THROW(translated_ahead(descriptions, failing), std::bad_alloc);
}

// Scripts "script N" translated to {script, "done"}, each call counted by its N.
ScriptTranslator counted(std::vector<std::atomic<int>>& calls) {
    return [&calls](std::string_view script) -> std::vector<std::string> {
        // Thrown before the count, so calls[777] stays 0 however often that script is tried.
        if (script == "script 777") throw std::bad_alloc();
        // "script " is 7 characters long, so "script 42" counts at 42. The counters are atomic
        // because several threads call this at once.
        ++calls[static_cast<std::size_t>(std::stoi(std::string(script.substr(7))))];
        return {std::string(script), "done"};
    };
}

ItemDescriptions numbered_scripts(int count) {
    ItemDescriptions descriptions;
    for (int n = 0; n < count; ++n) descriptions[std::to_string(n)] = {"", "script " + std::to_string(n), ""};
    return descriptions;
}

// Asked from several threads of the work while the translation's own threads go, each script is
// translated once and every asker gets its lines; a failing one reaches each asker of it.
TEST(WorkWhileTranslating, TranslatesEachScriptOnceForEveryAsker) {
    const ItemDescriptions descriptions = numbered_scripts(2000);
    // One counter more than the 2000 descriptions, for "script 2000", which the askers also
    // request.
    std::vector<std::atomic<int>> calls(2001);
    std::shared_ptr<void> lines;
    std::atomic<int> wrong{0}, failed{0};
    Result<void> done = work_while_translating(
        descriptions, counted(calls), lines, [&](const ScriptTranslator& translate) -> Result<void> {
            std::vector<std::thread> askers;
            for (int t = 0; t < 4; ++t)
                askers.emplace_back([&, t] {
                    // Each from its own end, so that the askers meet the threads and each other.
                    for (int i = 0; i <= 2000; ++i) {
                        const int n = t % 2 ? 2000 - i : i;
                        const std::string script = "script " + std::to_string(n);
                        try {
                            if (translate(script) != Lines{script, "done"}) ++wrong;
                        } catch (const std::bad_alloc&) {
                            // The failure is caught and tallied inside the thread, since an
                            // exception leaving it would end the program.
                            ++failed;
                        }
                    }
                });
            // The askers hold references to translate and to the tallies, so they must end before
            // the work returns.
            for (std::thread& asker : askers) asker.join();
            // The work's error comes back as the result of the whole call, although script 777
            // failed in translation as well: that failure goes to those who ask for the script.
            return make_error("the work's own answer");
        });
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "the work's own answer");
    EXPECT_NE(lines, nullptr);
    EXPECT_EQ(wrong, 0);
    // Four askers request script 777 once each, and each of them gets its failure.
    EXPECT_EQ(failed, 4);
    // "script 2000" is none of the descriptions': translated by each asker.
    EXPECT_EQ(calls[2000], 4);
    // One translation per script, although four askers and the translation's own threads want it.
    // 777 is left out because its count stays 0.
    for (std::size_t n = 0; n < 2000; ++n) {
        if (n == 777) continue;
        EXPECT_EQ(calls[n], 1) << n;
    }
}

}  // namespace
}  // namespace tovik::generate
