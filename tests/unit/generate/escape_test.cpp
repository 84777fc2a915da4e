// Lua strings and identifiers, YAML scalars and script blocks, id ranges: checked against
// Lua 5.1 and yaml-cpp reading the text back.
#include "commands/generate/escape.hpp"

#include <gtest/gtest.h>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

// One row of the escaping table. `escaped` is the string body without its surrounding quotes, and
// `name` becomes the gtest suffix, so it must be unique and use only letters, digits and
// underscores.
struct LuaEscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

class EscapeLuaString : public testing::TestWithParam<LuaEscapeCase> {};

// Two checks back each other up: the exact comparison pins the spelling, and the Lua run shows
// that this spelling really means `text`, so a wrong `escaped` column can't pass by agreeing with
// a wrong function.
TEST_P(EscapeLuaString, EscapesAndLuaReadsTheTextBack) {
    const LuaEscapeCase& c = GetParam();
    EXPECT_EQ(escape_lua_string(c.text), c.escaped);
    // The quotes are added here because escape_lua_string returns only what goes between them.
    test::LuaRun run = test::run_lua("io.write(\"" + escape_lua_string(c.text) + "\")");
    ASSERT_TRUE(run.ok) << run.output;
    EXPECT_EQ(run.output, c.text);
}

// "backslash_first" fixes the order of replacement. Were quotes escaped before backslashes, the
// backslash added for the quote would be doubled too and the quote would end the string early. A
// raw line feed or carriage return would leave the Lua string unfinished, so both become escapes,
// while tabs, colour codes and UTF-8 bytes pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeLuaString,
    testing::Values(LuaEscapeCase{"plain", "Blue Hat", "Blue Hat"},
                    LuaEscapeCase{"backslash_first", "a\\\"c\n", "a\\\\\\\"c\\n"},
                    LuaEscapeCase{"carriage_return", "a\rb", "a\\rb"},
                    LuaEscapeCase{"tab_and_colour_codes", "\t^FF0000x^000000", "\t^FF0000x^000000"},
                    LuaEscapeCase{"utf8", "\xEA\xB0\x80 \xC3\x87", "\xEA\xB0\x80 \xC3\x87"}),
    [](const auto& info) { return std::string(info.param.name); });

struct IdentifierCase {
    const char* text;
    bool valid;
};

class IsLuaIdentifier : public testing::TestWithParam<IdentifierCase> {};

// The text is placed as a field name in `t.<text> = 1`, which Lua 5.1 accepts only for a valid
// name. With "ACCESSORY_a-b" the statement turns into a subtraction on the left of `=`, a syntax
// error, and "end" fails as a reserved word.
TEST_P(IsLuaIdentifier, AgreesWithLua) {
    const IdentifierCase& c = GetParam();
    EXPECT_EQ(is_lua_identifier(c.text), c.valid);
    test::LuaRun run = test::run_lua(std::string("local t = {} t.") + c.text + " = 1");
    EXPECT_EQ(run.ok, c.valid) << run.output;
}

// The texts hold spaces, hyphens and non-ASCII bytes that gtest doesn't allow in test names, so
// the name is built from the text and the index.
INSTANTIATE_TEST_SUITE_P(Cases, IsLuaIdentifier,
                         testing::Values(IdentifierCase{"ACCESSORY_mask_", true}, IdentifierCase{"_x9", true},
                                         IdentifierCase{"ACCESSORY_", true}, IdentifierCase{"9lives", false},
                                         IdentifierCase{"ACCESSORY_blue hat", false},
                                         IdentifierCase{"ACCESSORY_a-b", false}, IdentifierCase{"end", false},
                                         IdentifierCase{"ACCESSORY_\xEA\xB0\x80", false}),
                         [](const auto& info) { return test::case_name(info.param.text, info.index); });

// The last argument is a zero-based index while the message counts rows from 1, so index 2 is
// reported as row 3.
TEST(CheckLuaIdentifier, NamesTheRow) {
    EXPECT_TRUE(check_lua_identifier("ACCESSORY_ok", "headgear", 0));
    Result<void> failed = check_lua_identifier("ACCESSORY_blue hat", "headgear", 2);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "headgear row 3: \"ACCESSORY_blue hat\" is not a Lua identifier");
}

// A range covers `start` to `start + count - 1`. It is ok when that last id still fits in 32 bits,
// or when `count` is 0 and no id is used.
struct RangeCase {
    std::uint32_t start;
    std::size_t count;
    bool ok;
};

class CheckIdRange : public testing::TestWithParam<RangeCase> {};

TEST_P(CheckIdRange, StopsAtTheLargestId) {
    const RangeCase& c = GetParam();
    Result<void> checked = check_id_range("item ids", c.start, c.count);
    EXPECT_EQ(checked.ok(), c.ok);
    // The message repeats the start and count as given and not the end, which may lie beyond 32
    // bits.
    if (!c.ok) {
        EXPECT_EQ(checked.error(), "item ids from " + std::to_string(c.start) + " for " +
                                       std::to_string(c.count) + " rows pass 4294967295");
    }
}

// Starting at 4294967294, 2 rows use up the last two ids and pass; starting one higher, the second
// row would need 4294967296. For 4294967200 and 1000 rows a 32-bit sum would wrap round to 904 and
// look small, so this case catches a check done in 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, CheckIdRange,
                         testing::Values(RangeCase{4294967295u, 0, true}, RangeCase{4294967295u, 1, true},
                                         RangeCase{4294967294u, 2, true}, RangeCase{4294967295u, 2, false},
                                         RangeCase{4294967200u, 1000, false}, RangeCase{0, 1000, true}),
                         [](const auto& info) {
                             // Both numbers go into the name because the start 4294967295 occurs
                             // with several counts.
                             return test::case_name(std::to_string(info.param.start) + " count " +
                                                    std::to_string(info.param.count));
                         });

// `bare` tells whether the text must be written unchanged, without quotes.
struct ScalarCase {
    const char* name;
    std::string text;
    bool bare;
};

class YamlScalar : public testing::TestWithParam<ScalarCase> {};

TEST_P(YamlScalar, QuotesOnlyWhenThePlainFormWouldReadDifferently) {
    const ScalarCase& c = GetParam();
    const std::string written = yaml_scalar(c.text);
    if (c.bare) {
        EXPECT_EQ(written, c.text);
    } else {
        // Only a difference is asked for here; the quoting style is left open, since reading the
        // text back decides whether it is right.
        EXPECT_NE(written, c.text);
    }
    // The scalar is tried as a value and as a key, because the generated YAML must survive in both
    // places. As a key, an unquoted "- x" would make the document a list, which the map check
    // reports.
    for (const std::string& document : {"Name: " + written + "\n", written + ": true\n"}) {
        YAML::Node node = YAML::Load(document);
        ASSERT_TRUE(node.IsMap()) << document;
        // The prefix tells the two documents apart, which works as long as no case text itself
        // starts with "Name: ". The key is taken from the first map entry, so a misread key shows
        // up as a wrong string and not as a failed lookup.
        const std::string read = document.rfind("Name: ", 0) == 0 ? node["Name"].as<std::string>()
                                                                  : node.begin()->first.as<std::string>();
        EXPECT_EQ(read, c.text) << document;
    }
}

// Pairs of near misses mark the limits: a colon matters only before a space or at the end, and a
// hash only at the start or after a space. Unquoted, "Hat #2" would read back as "Hat", and the
// outer spaces of " x" and "x " would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, YamlScalar,
    testing::Values(
        ScalarCase{"plain_name", "Blue Hat", true}, ScalarCase{"costume_name", "Costume_blue_hat", true},
        ScalarCase{"leading_minus_digit", "-5", true}, ScalarCase{"colon_inside", "a:b", true},
        ScalarCase{"hash_inside", "a#b", true}, ScalarCase{"korean", "\xEA\xB0\x80\xEB\x82\x98", true},
        ScalarCase{"colon_space", "Hat: Red", false}, ScalarCase{"space_hash", "Hat #2", false},
        ScalarCase{"trailing_colon", "Hat:", false}, ScalarCase{"leading_hash", "#1", false},
        ScalarCase{"leading_dash_space", "- x", false}, ScalarCase{"leading_bracket", "[C] Hat", false},
        ScalarCase{"leading_star", "*star", false}, ScalarCase{"leading_quote", "'q", false},
        ScalarCase{"leading_percent", "%x", false}, ScalarCase{"leading_at", "@x", false},
        ScalarCase{"leading_bar", "|x", false}, ScalarCase{"leading_space", " x", false},
        ScalarCase{"trailing_space", "x ", false}, ScalarCase{"line_break", "a\nb", false},
        ScalarCase{"quote_and_backslash", "[\"\\\"]", false}),
    [](const auto& info) { return std::string(info.param.name); });

// `lines` carry no line breaks, while `header` is the whole expected key line including its
// indentation and line break.
struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    const char* header;
};

class LiteralBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(LiteralBlock, ReadsBackAsTheScript) {
    const BlockCase& c = GetParam();
    // This first line is exactly 10 characters long with its line break, which is where the offset
    // 10 below comes from. Its key starts in column 4, so the four-space indent makes Script a
    // sibling of Id.
    std::string out = "  - Id: 1\n";
    append_yaml_literal_block(out, "    ", "Script", c.lines);
    EXPECT_EQ(out.substr(10, out.find('\n', 10) - 10 + 1), c.header);
    std::string expected;
    // A literal block gives back one line break after each line, the last one included.
    for (const std::string& line : c.lines) expected += line + "\n";
    YAML::Node node = YAML::Load(out);
    EXPECT_EQ(node[0]["Script"].as<std::string>(), expected) << out;
}

// Without an indentation indicator YAML takes the indent from the first non-blank line. "  bonus
// bStr,1;" would then lose its two spaces, and the less indented line after it would fall outside
// the block. The header "|2" states the indent instead, also when blank lines come first or the
// script is only spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralBlock,
    testing::Values(
        BlockCase{"ordinary", {"bonus bStr,1;", "if (x) {", "  bonus bAgi,2;", "}"}, "    Script: |\n"},
        BlockCase{"indented_first_line", {"  bonus bStr,1;", "bonus bAgi,2;"}, "    Script: |2\n"},
        BlockCase{"blank_then_indented", {"", "   bonus bStr,1;"}, "    Script: |2\n"},
        BlockCase{"spaces_only", {"   "}, "    Script: |2\n"},
        BlockCase{"hash_and_colon", {"bonus bStr,1; // a: #b"}, "    Script: |\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::generate
