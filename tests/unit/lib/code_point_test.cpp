// The one UTF-8 decoder and what each of its users makes of bytes that are not UTF-8: overlong
// forms, surrogates, cut sequences, stray continuation bytes and leads past U+10FFFF.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/describe/frame.hpp"
#include "commands/import/unicode_text.hpp"
#include "commands/lookup/quoted_text.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"
#include "lib/value_text.hpp"

namespace tovik {
namespace {

struct Case {
    std::string input;
    std::vector<std::string> uses;
};

// Taken from each user's own copy of the decoder before the copies became one.
const Case kCases[] = {
    {"a\xC3\xA9",  // a valid two-byte sequence
     {R"(97@1 233@3 )", R"(97@1 233@3 )", R"("a\xC3\xA9")", R"("a\xC3\xA9")", R"(a&#233;)",
      R"(aba\xC3\xA9cd)", R"(x a\xC3\xA9 y)", R"(4)", R"(A\xC3\xA9x|Xa\xC3\xA9|)", R"(AB a\xC3\xA9 CD)"}},
    {"\xE2\x82\xAC",  // three bytes
     {R"(8364@3 )", R"(8364@3 )", R"("\xE2\x82\xAC")", R"("\xE2\x82\xAC")", R"(\xA2\xE6)",
      R"(ab\xE2\x82\xACcd)", R"(x \xE2\x82\xAC y)", R"(4)", R"(\xE2\x82\xACx|X\xE2\x82\xAC|)",
      R"(Ab \xE2\x82\xAC Cd)"}},
    {"\xF0\x9F\x98\x80",  // four bytes
     {R"(128512@4 )", R"(128512@4 )", R"("\xF0\x9F\x98\x80")", R"("\xF0\x9F\x98\x80")", R"(&#128512;)",
      R"(ab\xF0\x9F\x98\x80cd)", R"(x \xF0\x9F\x98\x80 y)", R"(4)", R"(\xF0\x9F\x98\x80x|X\xF0\x9F\x98\x80|)",
      R"(Ab \xF0\x9F\x98\x80 Cd)"}},
    {"\xC0\xAF",  // overlong "/"
     {R"(-1@1 -1@2 )", R"(47@2 )", R"("\xEF\xBF\xBD\xEF\xBF\xBD")", R"("\x5Cu{fffd}\x5Cu{fffd}")", R"(/)",
      R"(ab\xC0\xAFcd)", R"(x \xC0\xAF y)", R"(4)", R"(\xEF\xBF\xBD\xAFx|X\xC0\xAF|)", R"(AB \xC0\xAF CD)"}},
    {"\xE0\x80\xAF",  // overlong three-byte "/"
     {R"(-1@1 -1@2 -1@3 )", R"(47@3 )", R"("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")",
      R"("\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}")", R"(/)", R"(ab\xE0\x80\xAFcd)", R"(x \xE0\x80\xAF y)", R"(4)",
      R"(\xEF\xBF\xBD\x80\xAFx|X\xE0\x80\xAF|)", R"(AB \xE0\x80\xAF CD)"}},
    {"\xED\xA0\x80",  // a surrogate
     {R"(-1@1 -1@2 -1@3 )", R"(55296@3 )", R"("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")",
      R"("\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}")", R"(&#55296;)", R"(ab\xED\xA0\x80cd)", R"(x \xED\xA0\x80 y)",
      R"(4)", R"(\xEF\xBF\xBD\xA0\x80x|X\xED\xA0\x80|)", R"(AB \xED\xA0\x80 CD)"}},
    {"\xC3",  // cut at the end
     {R"(-1@1 )", R"(65533@1 )", R"("\xEF\xBF\xBD")", R"("\x5Cu{fffd}")", R"(&#65533;)", R"(ab\xC3cd)",
      R"(x \xC3 y)", R"(4)", R"(\xEF\xBF\xBDx|X\xC3|)", R"(AB \xC3 CD)"}},
    {"\xE2\x82",  // cut at the end
     {R"(-1@2 )", R"(65533@1 65533@2 )", R"("\xEF\xBF\xBD")", R"("\x5Cu{fffd}")", R"(&#65533;&#65533;)",
      R"(ab\xE2\x82cd)", R"(x \xE2\x82 y)", R"(4)", R"(\xEF\xBF\xBDx|X\xE2\x82|)", R"(AB \xE2\x82 CD)"}},
    {"\xF0\x9F\x98",  // cut at the end
     {R"(-1@3 )", R"(65533@1 2008@3 )", R"("\xEF\xBF\xBD")", R"("\x5Cu{fffd}")", R"(&#65533;&#2008;)",
      R"(ab\xF0\x9F\x98cd)", R"(x \xF0\x9F\x98 y)", R"(4)", R"(\xEF\xBF\xBDx|X\xF0\x9F\x98|)",
      R"(AB \xF0\x9F\x98 CD)"}},
    {"\x80",  // a continuation byte alone
     {R"(-1@1 )", R"(65533@1 )", R"("\xEF\xBF\xBD")", R"("\x5Cu{fffd}")", R"(&#65533;)", R"(ab\x80cd)",
      R"(x \x80 y)", R"(4)", R"(\xEF\xBF\xBDx|X\x80|)", R"(AB \x80 CD)"}},
    {"\xC3(",  // a lead without its continuation
     {R"(-1@1 40@2 )", R"(232@2 )", R"("\xEF\xBF\xBD(")", R"("\x5Cu{fffd}(")", R"(&#232;)", R"(ab\xC3(cd)",
      R"(x \xC3( y)", R"(4)", R"(\xEF\xBF\xBD(x|X\xC3(|)", R"(AB \xC3( CD)"}},
    {"\xE2(\xAC",  // a lead, ASCII, a continuation
     {R"(-1@1 40@2 -1@3 )", R"(10796@3 )", R"("\xEF\xBF\xBD(\xEF\xBF\xBD")", R"("\x5Cu{fffd}(\x5Cu{fffd}")",
      R"(&#10796;)", R"(ab\xE2(\xACcd)", R"(x \xE2(\xAC y)", R"(4)", R"(\xEF\xBF\xBD(\xACx|X\xE2(\xAC|)",
      R"(AB \xE2(\xAC CD)"}},
    {"\xF4\x90\x80\x80",  // past U+10FFFF
     {R"(-1@1 -1@2 -1@3 -1@4 )", R"(1114112@4 )", R"("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")",
      R"("\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}")", R"(&#1114112;)", R"(ab\xF4\x90\x80\x80cd)",
      R"(x \xF4\x90\x80\x80 y)", R"(4)", R"(\xEF\xBF\xBD\x90\x80\x80x|X\xF4\x90\x80\x80|)",
      R"(AB \xF4\x90\x80\x80 CD)"}},
    {"\xF8\x88\x80\x80\x80",  // a five-byte form
     {R"(-1@1 -1@2 -1@3 -1@4 -1@5 )", R"(32768@4 65533@5 )",
      R"("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")",
      R"("\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}\x5Cu{fffd}")", R"(\xE9\xA5&#65533;)",
      R"(ab\xF8\x88\x80\x80\x80cd)", R"(x \xF8\x88\x80\x80\x80 y)", R"(4)",
      R"(\xEF\xBF\xBD\x88\x80\x80\x80x|X\xF8\x88\x80\x80\x80|)", R"(AB \xF8\x88\x80\x80\x80 CD)"}},
    {"\xFF",
     {R"(-1@1 )", R"(65533@1 )", R"("\xEF\xBF\xBD")", R"("\x5Cu{fffd}")", R"(&#65533;)", R"(ab\xFFcd)",
      R"(x \xFF y)", R"(4)", R"(\xEF\xBF\xBDx|X\xFF|)", R"(AB \xFF CD)"}},
};

// Each code point and the index after it, through the whole input.
std::string steps(const std::string& text, Utf8Errors errors) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::int32_t c = next_code_point(text, i, errors);
        out += std::to_string(c) + "@" + std::to_string(i) + " ";
    }
    return out;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += w + "|";
    return out;
}

// What every user of the decoder makes of one input, bytes shown as \xNN.
std::vector<std::string> uses(const std::string& text) {
    return {
        steps(text, Utf8Errors::Checked),
        steps(text, Utf8Errors::Trusted),
        escaped(quote_string(text)),
        escaped(quoted_literal(text)),
        escaped(encode_euc_kr(text)),
        escaped(describe::lower_case("AB" + text + "CD")),
        escaped(describe::expression_display_text(" x \t" + text + "  y ")),
        std::to_string(leading_white_space_bytes("\xE3\x80\x80 " + text + " x")),
        escaped(joined(capitalize_words({text + "x", "x" + text}))),
        escaped(display_name_from_stem("AB_" + text + "_CD")),
    };
}

// In order: the decoder's steps checked and trusted, quote_string, quoted_literal, encode_euc_kr,
// describe's lower_case and white-space folding, leading_white_space_bytes, capitalize_words and
// display_name_from_stem.
TEST(CodePoints, EveryUserKeepsItsHandlingOfBadBytes) {
    for (const Case& c : kCases) EXPECT_EQ(uses(c.input), c.uses) << escaped(c.input);
}

}  // namespace
}  // namespace tovik
