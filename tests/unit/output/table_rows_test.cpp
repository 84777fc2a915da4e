/*
 * Checks the whole text merge_table_rows gives when the row B = 2 joins a brace table that is
 * absent, empty or already filled. Each case pairs an existing text and a cut rule with the exact
 * bytes expected, so separators, line breaks and the closing brace are compared together.
 */
#include "commands/output/table_rows.hpp"

#include <gtest/gtest.h>

namespace tovik::output {
namespace {

struct MergeCase {
    const char* name;
    // With std::nullopt the result starts with the opening the test passes; otherwise the text's
    // own opening stays and is not repeated.
    ExistingText existing;
    // LastBrace keeps the line break before the brace; TrailingBraceLines drops it, so "A =
    // 1,\n}\n" becomes "A = 1,\tB = 2,\n}\n".
    CutRule rule;
    std::string text;
};

class TableRowMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TableRowMerge, SeparatesTheFirstNewRow) {
    EXPECT_EQ(merge_table_rows(GetParam().existing, "T = {\n", "\tB = 2,\n", GetParam().rule),
              GetParam().text);
}

// A missing comma goes right after the last value, before its line break: "A = 1\n}" gives "A =
// 1,\n\tB = 2,\n}\n". An empty table gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRowMerge,
    ::testing::Values(MergeCase{"new_file", std::nullopt, CutRule::LastBrace, "T = {\n\tB = 2,\n}\n"},
                      MergeCase{"comma_kept", "T = {\n\tA = 1,\n}\n", CutRule::LastBrace,
                                "T = {\n\tA = 1,\n\tB = 2,\n}\n"},
                      MergeCase{"number_without_comma", "T = {\n\tA = 1\n}", CutRule::LastBrace,
                                "T = {\n\tA = 1,\n\tB = 2,\n}\n"},
                      MergeCase{"string_without_comma", "T = {\n\t[A] = \"a\"\n}\n", CutRule::LastBrace,
                                "T = {\n\t[A] = \"a\",\n\tB = 2,\n}\n"},
                      MergeCase{"row_table_without_comma", "T = {\n\t{1, 2}\n}\n", CutRule::LastBrace,
                                "T = {\n\t{1, 2},\n\tB = 2,\n}\n"},
                      MergeCase{"empty_table", "T = {\n}\n", CutRule::LastBrace, "T = {\n\tB = 2,\n}\n"},
                      MergeCase{"comment_after_brace", "T = {\n\tA = 1,\n}\n-- end }\n", CutRule::LastBrace,
                                "T = {\n\tA = 1,\n}\n-- end \tB = 2,\n}\n"},
                      MergeCase{"brace_lines_comma_kept", "T = {\n    A = 1,\n}\n",
                                CutRule::TrailingBraceLines, "T = {\n    A = 1,\tB = 2,\n}\n"},
                      MergeCase{"brace_lines_no_line_feed", "T = {\n\tA = 1\n}", CutRule::TrailingBraceLines,
                                "T = {\n\tA = 1,\tB = 2,\n}\n"},
                      MergeCase{"brace_lines_blank_line_after", "T = {\n\tA = 1,\n}\r\n\n",
                                CutRule::TrailingBraceLines, "T = {\n\tA = 1,\tB = 2,\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::output
