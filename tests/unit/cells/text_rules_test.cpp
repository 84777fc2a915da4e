// Number readings of the row cells and the line and list rules.
#include "commands/cells/text_rules.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace tovik::cells {
namespace {

// An empty `value` means the text must be refused, which keeps a refusal apart from a reading of
// 0.
struct I32Case {
    const char* text;
    std::optional<std::int32_t> value;
};

class ReadI32Text : public testing::TestWithParam<I32Case> {};

// The whole text has to be the number: nothing is trimmed, and no valid beginning is taken from a
// longer text.
TEST_P(ReadI32Text, ReadsOnlyWholeSignedNumbers) {
    EXPECT_EQ(read_i32_text(GetParam().text), GetParam().value);
}

// Both ends of the 32-bit range are read and 2147483648, one past the top, is refused rather than
// wrapped. "0010" is decimal 10, not octal 8. The lowest value is written as a subtraction because
// the literal 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, ReadI32Text,
                         testing::Values(I32Case{"150", 150}, I32Case{"+150", 150}, I32Case{"-5", -5},
                                         I32Case{"0010", 10}, I32Case{"2147483647", 2147483647},
                                         I32Case{"-2147483648", -2147483647 - 1},
                                         I32Case{"2147483648", std::nullopt}, I32Case{" 150", std::nullopt},
                                         I32Case{"150 ", std::nullopt}, I32Case{"", std::nullopt},
                                         I32Case{"+", std::nullopt}, I32Case{"1.0", std::nullopt},
                                         I32Case{"heavy", std::nullopt}, I32Case{"--1", std::nullopt}),
                         [](const auto& info) { return test::case_name(info.param.text); });

struct U32Case {
    const char* text;
    std::optional<std::uint32_t> value;
};

class ReadU32Text : public testing::TestWithParam<U32Case> {};

// The sign rule differs from the signed reader: "+2" is read as 2, while "-1" is refused and must
// not wrap to 4294967295.
TEST_P(ReadU32Text, ReadsOnlyWholeUnsignedNumbers) {
    EXPECT_EQ(read_u32_text(GetParam().text), GetParam().value);
}

// 4294967295 is the largest 32-bit value and 4294967296 the first one refused.
INSTANTIATE_TEST_SUITE_P(Cases, ReadU32Text,
                         testing::Values(U32Case{"+2", 2u}, U32Case{"7", 7u},
                                         U32Case{"4294967295", 4294967295u},
                                         U32Case{"4294967296", std::nullopt}, U32Case{"-1", std::nullopt},
                                         U32Case{"", std::nullopt}, U32Case{"2 ", std::nullopt},
                                         U32Case{"abc", std::nullopt}),
                         [](const auto& info) { return test::case_name(info.param.text); });

// Only the ends are trimmed, so the space inside "a b" stays. Text made up of white space alone
// becomes empty.
TEST(TrimWhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trim_white_space(" \t a b \n"), "a b");
    EXPECT_EQ(trim_white_space("\xE3\x80\x80x\xC2\xA0"), "x");      // U+3000, U+00A0
    EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // U+200B is not White_Space
    EXPECT_EQ(trim_white_space(" \n "), "");
}

// A stray 0x85 or 0xA0 byte is no UTF-8 sequence, so it is text, not the white space U+0085 or U+00A0.
TEST(TrimWhiteSpace, StrayBytesAreNotWhiteSpace) {
    // A trim that compared single bytes would eat both strays here. Only the plain spaces go;
    // is_blank below follows the same rule and accepts the two characters once they are proper
    // two-byte sequences.
    EXPECT_EQ(trim_white_space(" \x85x\xA0 "), "\x85x\xA0");
    EXPECT_FALSE(is_blank("\x85"));
    EXPECT_FALSE(is_blank(" \xA0"));
    EXPECT_TRUE(is_blank(" \xC2\x85\xC2\xA0"));
}

// One text with the results expected from both splitters, so each case shows where they agree and
// where they part.
struct LinesCase {
    const char* text;
    std::vector<std::string> text_lines;
    std::vector<std::string> normalized;
};

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, SplitAfterLineFeeds) {
    const LinesCase& c = GetParam();
    std::vector<std::string> split;
    // The pieces are copied into strings so that they compare with the expected vector.
    for (std::string_view line : text_lines(c.text)) split.emplace_back(line);
    EXPECT_EQ(split, c.text_lines);
    EXPECT_EQ(normalized_lines(c.text), c.normalized);
}

// The splitters differ on a lone carriage return: "a\r\nb\rc" keeps "b\rc" whole in the first and
// gives "b" and "c" in the second. A line feed at the end opens no further line, so "a\n" is one
// line and "\n" is one empty line, while "" has none. Names carry the index because "\n" and
// "\n\n" both turn into "_", and gtest needs distinct names.
INSTANTIATE_TEST_SUITE_P(Cases, Lines,
                         testing::Values(LinesCase{"", {}, {}}, LinesCase{"a", {"a"}, {"a"}},
                                         LinesCase{"a\n", {"a"}, {"a"}}, LinesCase{"\n", {""}, {""}},
                                         LinesCase{"\n\n", {"", ""}, {"", ""}},
                                         LinesCase{"a\r\nb\rc", {"a", "b\rc"}, {"a", "b", "c"}},
                                         LinesCase{"a\r\n\r\n", {"a", ""}, {"a", ""}},
                                         LinesCase{" a \n\n b", {" a ", "", " b"}, {" a ", "", " b"}}),
                         [](const auto& info) { return test::case_name(info.param.text, info.index); });

// The blank piece between two commas vanishes and the repeated name stays, in input order.
// flag_names gives a set instead, so there the repeat collapses and order has no meaning.
TEST(CommaNames, TrimsDropsEmptyAndKeepsOrderAndRepeats) {
    EXPECT_EQ(comma_names(" BuyingStore , ,NoConsume,NoConsume"),
              (std::vector<std::string>{"BuyingStore", "NoConsume", "NoConsume"}));
    EXPECT_EQ(comma_names("  "), std::vector<std::string>{});
    EXPECT_EQ(comma_names(","), std::vector<std::string>{});
    EXPECT_EQ(flag_names("NoMail,NoDrop,NoDrop"), (std::set<std::string>{"NoDrop", "NoMail"}));
}

// Underscores inside or at the end stay, and a text of nothing but underscores becomes empty.
TEST(WithoutLeadingUnderscores, DropsOnlyTheLeadingOnes) {
    EXPECT_EQ(without_leading_underscores("__red_gem_"), "red_gem_");
    EXPECT_EQ(without_leading_underscores("___"), "");
    EXPECT_EQ(without_leading_underscores("mask"), "mask");
}

}  // namespace
}  // namespace tovik::cells
