/*
 * Pins the exact wording used for JSON values and for deserialization errors. Table rows are
 * parsed from JSON text and their descriptions compared word for word; a last test checks four
 * error sentences, two of which embed such a description.
 */
#include "lib/value_text.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace tovik {
namespace {

// The input is JSON text rather than a ready-made value, so the parser's choice of number type is
// tested too: `5.0` must stay a floating point number and not turn into integer 5.
struct FoundCase {
    const char* json;
    const char* description;
};

class DescribeFound : public ::testing::TestWithParam<FoundCase> {};

TEST_P(DescribeFound, MatchesTheErrorTextLayout) {
    EXPECT_EQ(describe_found(nlohmann::json::parse(GetParam().json)), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DescribeFound,
    ::testing::Values(
        FoundCase{"null", "null"}, FoundCase{"true", "boolean `true`"}, FoundCase{"false", "boolean `false`"},
        FoundCase{"0", "integer `0`"}, FoundCase{"18446744073709551615", "integer `18446744073709551615`"},
        FoundCase{"-9223372036854775808", "integer `-9223372036854775808`"}, FoundCase{"-1", "integer `-1`"},
        FoundCase{"[1]", "sequence"}, FoundCase{"{}", "map"},
        // Floats: shortest digits, plain between 1e-5 and 1e15, exponent outside.
        FoundCase{"5.0", "floating point `5.0`"}, FoundCase{"1e3", "floating point `1000.0`"},
        FoundCase{"1000000000000000.0", "floating point `1000000000000000.0`"},
        FoundCase{"1.5", "floating point `1.5`"}, FoundCase{"12.25", "floating point `12.25`"},
        FoundCase{"0.5", "floating point `0.5`"}, FoundCase{"0.001", "floating point `0.001`"},
        FoundCase{"0.00001", "floating point `0.00001`"}, FoundCase{"1e16", "floating point `1e+16`"},
        FoundCase{"1e21", "floating point `1e+21`"}, FoundCase{"1.5e-7", "floating point `1.5e-7`"},
        FoundCase{"1e-6", "floating point `1e-6`"}, FoundCase{"-2.5", "floating point `-2.5`"},
        FoundCase{"0.0", "floating point `0.0`"}, FoundCase{"0.1", "floating point `0.1`"},
        FoundCase{"123456789012345678", "integer `123456789012345678`"},
        FoundCase{"18446744073709551616", "floating point `1.8446744073709552e+19`"},
        FoundCase{"2661.0", "floating point `2661.0`"},
        // Strings: quoted, with escapes.
        FoundCase{R"("true")", R"(string "true")"}, FoundCase{R"("")", R"(string "")"},
        FoundCase{R"("a\"b\\c")", R"(string "a\"b\\c")"},
        FoundCase{R"("\t\r\n\u0000")", R"(string "\t\r\n\0")"},
        FoundCase{R"("\u0001\u007f\u200b\u00a0")", R"(string "\u{1}\u{7f}\u{200b}\u{a0}")"},
        FoundCase{R"("it's 한글 é")", R"(string "it's 한글 é")"},
        FoundCase{R"("e\u0301")", R"(string "e\u{301}")"}),
    [](const auto& info) { return test::case_name(info.param.json, info.index); });

// The type and value errors describe the JSON value they are given, so -1 appears as integer `-1`.
// The length and field errors take a plain count or name.
TEST(ValueText, ErrorTextForms) {
    EXPECT_EQ(invalid_type_text(nlohmann::json(nullptr), "struct GenerateParams"),
              "invalid type: null, expected struct GenerateParams");
    EXPECT_EQ(invalid_value_text(nlohmann::json(-1), "u32"), "invalid value: integer `-1`, expected u32");
    EXPECT_EQ(invalid_length_text(5, "struct GenerateParams with 8 elements"),
              "invalid length 5, expected struct GenerateParams with 8 elements");
    EXPECT_EQ(missing_field_text("items"), "missing field `items`");
}

}  // namespace
}  // namespace tovik
