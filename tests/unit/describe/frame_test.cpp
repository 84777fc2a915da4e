// The shared frame pieces: whole numbers, saturating arithmetic, expression display text and the
// grouping of tag lines.
#include "commands/describe/frame.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/test_support.hpp"

namespace tovik::describe {
namespace {

using Lines = std::vector<std::string>;
// The two ends of the signed 64-bit range, used as expected results where a text or a sum reaches
// the limit. The range isn't symmetric: kMin lies one step further from zero than kMax, so
// negating kMin doesn't fit the type.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

struct NumberCase {
    std::string text;
    // nullopt means the text is rejected, which keeps a failed read apart from a true zero.
    std::optional<std::int64_t> expected;
};

// Accepted is one optional sign followed by digits alone; leading zeros carry no weight, so 007
// reads 7. Both ends of the range are read exactly and one step past either is rejected rather
// than clamped. A leading blank is rejected too, so padded text has to be trimmed before it gets
// here.
const NumberCase kNumbers[] = {
    {"5", 5},
    {"+5", 5},
    {"-5", -5},
    {"007", 7},
    {"9223372036854775807", kMax},
    {"-9223372036854775808", kMin},
    {"9223372036854775808", std::nullopt},
    {"-9223372036854775809", std::nullopt},
    {"", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-5", std::nullopt},
    {" 5", std::nullopt},
    {"1.5", std::nullopt},
};

class WholeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumber, ReadsOnlyWholeNumbers) {
    EXPECT_EQ(parse_whole_number(GetParam().text), GetParam().expected);
}

// The row index goes in along with the text: GoogleTest wants unique names of letters, digits and
// underscores, and "+5", "-5" and " 5" differ just in characters such a name can't hold.
INSTANTIATE_TEST_SUITE_P(Texts, WholeNumber, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return test::case_name(info.param.text, info.index); });

TEST(Saturating, ClampsAtTheEnds) {
    EXPECT_EQ(saturating_add(kMax, 1), kMax);
    EXPECT_EQ(saturating_add(kMin, -1), kMin);
    EXPECT_EQ(saturating_add(2, 3), 5);
    EXPECT_EQ(saturating_sub(kMin, 1), kMin);
    // Subtracting a negative moves upwards, so the clamp has to depend on the operand's sign: kMax
    // - (-1) would be kMax + 1.
    EXPECT_EQ(saturating_sub(kMax, -1), kMax);
    EXPECT_EQ(saturating_mul(kMax, 2), kMax);
    EXPECT_EQ(saturating_mul(kMin, 2), kMin);
    // The exact product is 9223372036854775808, one above kMax, so even a plain change of sign has
    // to clamp.
    EXPECT_EQ(saturating_mul(kMin, -1), kMax);
    // Compared as unsigned, because the distance of kMin from zero doesn't fit the signed type.
    EXPECT_EQ(magnitude(kMin), 9223372036854775808u);
}

TEST(Text, TrimsUnicodeWhiteSpaceAndLowerCases) {
    // U+3000 and U+00A0 take several bytes in UTF-8, so a trim that tests single ASCII bytes would
    // leave them.
    EXPECT_EQ(trim_white_space("\u3000\t x \u00a0\n"), "x");
    // A byte that isn't valid UTF-8 is kept, and the blank after it still goes.
    EXPECT_EQ(trim_white_space("\xff "), "\xff");
    EXPECT_EQ(lower_case("BONUS Ä\xff"), "bonus ä\xff");
}

struct DisplayCase {
    std::string expression;
    std::string expected;
};

// Operators outside parentheses get one blank on each side and runs of blanks shrink to one, while
// (2+1) keeps its own spacing. At this level readparam stays as written and the equipment slot is
// dropped: getequiprefinerycnt(EQI_GARMENT) reads plain Refine Rate.
const DisplayCase kDisplays[] = {
    {"getrefine()*2", "Refine Rate * 2"},
    {"BaseLevel/10", "Base Level / 10"},
    {"  JobLevel   +  getequiprefinerycnt(EQI_GARMENT) ", "Job Level + Refine Rate"},
    {"readparam(bStr)/(2+1)", "readparam(bStr) / (2+1)"},
};

class Display : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Display, RewritesTheExpression) {
    EXPECT_EQ(expression_display_text(GetParam().expression), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Expressions, Display, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return test::case_name(info.param.expression); });

// Goes through the real constructor, so the rows that use it don't depend on how a tag line is
// laid out inside.
std::string sub(std::string_view value, std::string_view element) {
    return element_tag_line(ElementTagKind::Sub, value, element);
}

struct MergeCase {
    const char* what;
    Lines lines;
    Lines expected;
};

// Names carry their colour in the merged sentence, not in the tag. All Elements has no colour, so
// the table writes it plain.
const std::string kFire = "^FF4400Fire^000000";
const std::string kWater = "^4488FFWater^000000";

// Tags of one kind and one value text fold into a single sentence at the place of the first: Fire
// 10%, Some line, Water 10% gives the joined sentence, then Some line. Values are compared as
// text, so critical 10 and +10 stay two lines although both print +10. A minus sign picks another
// wording, as in Receive 10% more.
const MergeCase kMerges[] = {
    {"grouped at the first line",
     {sub("10%", "Fire"), "Some line", sub("10%", "Water")},
     {"Add a 10% resistance against " + kFire + " and " + kWater + " Property attacks.", "Some line"}},
    {"values apart",
     {sub("10%", "Fire"), sub("5%", "Water")},
     {"Add a 10% resistance against " + kFire + " Property attacks.",
      "Add a 5% resistance against " + kWater + " Property attacks."}},
    {"kinds apart",
     {sub("10%", "Fire"), element_tag_line(ElementTagKind::Add, "10%", "Water")},
     {"Add a 10% resistance against " + kFire + " Property attacks.",
      "Increase physical damage on " + kWater + " Property enemies by 10%."}},
    {"three names, all elements uncoloured",
     {sub("1%", "Fire"), sub("1%", "Water"), sub("1%", "All Elements")},
     {"Add a 1% resistance against " + kFire + ", " + kWater + " and All Elements Property attacks."}},
    {"a name twice",
     {sub("1%", "Fire"), sub("1%", "Fire")},
     {"Add a 1% resistance against " + kFire + " and " + kFire + " Property attacks."}},
    {"negative resistance",
     {sub("-10%", "Fire")},
     {"Receive 10% more damage from " + kFire + " Property attacks."}},
    {"negative magical resistance",
     {element_tag_line(ElementTagKind::MagSub, "-10%", "Fire")},
     {"Receive 10% more magical damage from " + kFire + " Property attacks."}},
    {"defence element of the enemy",
     {element_tag_line(ElementTagKind::SubDef, "5%", "Earth"),
      element_tag_line(ElementTagKind::MagSubDef, "-5%", "Fire")},
     {"Add a 5% physical resistance against ^996633Earth^000000 Property enemies.",
      "Receive 5% more magical damage from " + kFire + " Property enemies."}},
    {"magical resistance",
     {element_tag_line(ElementTagKind::MagSub, "3%", "Fire")},
     {"Add a 3% magical resistance against " + kFire + " Property attacks."}},
    // rAthena adds a negative value to the damage against the element: it lowers it.
    {"negative added damage decreases",
     {element_tag_line(ElementTagKind::Add, "-10%", "Fire")},
     {"Decrease physical damage on " + kFire + " Property enemies by 10%."}},
    {"negative magical added damage decreases",
     {element_tag_line(ElementTagKind::MagAdd, "-5%", "Water")},
     {"Decrease magical damage on " + kWater + " Property enemies by 5%."}},
    {"magical added damage",
     {element_tag_line(ElementTagKind::MagAdd, "5%", "Water")},
     {"Increase magical damage on " + kWater + " Property enemies by 5%."}},
    {"expression value",
     {sub("(.@r*2)", "Fire")},
     {"Add a (.@r*2) resistance against " + kFire + " Property attacks."}},
    {"values with colons group whole",
     {sub("(.@r>=9?10:5)", "Fire"), sub("(.@r>=9?10:5)", "Water"), sub("(.@r>=9?10:6)", "Fire")},
     {"Add a (.@r>=9?10:5) resistance against " + kFire + " and " + kWater + " Property attacks.",
      "Add a (.@r>=9?10:6) resistance against " + kFire + " Property attacks."}},
    {"critical group",
     {critical_tag_line("10", "Brute"), critical_tag_line("10", "Demon")},
     {"CRIT vs Brute and Demon +10"}},
    {"critical zero and negative",
     {critical_tag_line("0", "Brute"), critical_tag_line("-5", "Demon")},
     {"CRIT vs Brute 0", "CRIT vs Demon -5"}},
    {"critical values compare as written",
     {critical_tag_line("10", "Brute"), critical_tag_line("+10", "Demon"), critical_tag_line("+05", "Fish")},
     {"CRIT vs Brute +10", "CRIT vs Demon +10", "CRIT vs Fish +5"}},
    {"critical value with a colon",
     {critical_tag_line("(a?1:2)", "Brute"), critical_tag_line("(a?1:2)", "Fish")},
     {"CRIT vs Brute and Fish (a?1:2)"}},
    {"text that only looks like a tag passes",
     {std::string("\0ELE:sub:10%:Fire\0", 18), std::string("\0CRIT:10\0", 9)},
     {std::string("\0ELE:sub:10%:Fire\0", 18), std::string("\0CRIT:10\0", 9)}},
    {"no tags", {"a", "b"}, {"a", "b"}},
    {"empty", {}, {}},
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, GroupsTagLines) {
    EXPECT_EQ(merge_tagged_lines(GetParam().lines), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Lines, Merge, ::testing::ValuesIn(kMerges),
                         [](const auto& info) { return test::case_name(info.param.what); });

}  // namespace
}  // namespace tovik::describe
