// The shared text helpers: UTF-8 checks, white space, ASCII case, "{}" patterns, replacing, hex digits,
// Base64, system errors.
#include "lib/text.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "lib/base64.hpp"

namespace tovik {
namespace {

TEST(Text, TrimWhiteSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\n ", ""},
        {" \t a b \r\n", "a b"},
        {"\x0B\x0C x\x0D", "x"},
        {"\x1F x \x08", "\x1F x \x08"},         // ASCII controls that are not White_Space
        {"\xC2\xA0 \xC2\xA0x \xC2\xA0 ", "x"},  // ASCII and not at both ends
        {"\xE3\x80\x80x\xC2\xA0", "x"},         // U+3000, U+00A0
        {"\xC2\x85x\xE2\x80\xA9", "x"},         // U+0085, U+2029
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},     // U+200B is not White_Space
        {"x\xE3\x80\x80\xE3\x80\x80", "x"},     // several multi-byte ones at the end
        // Bytes that are not UTF-8 are not white space, whatever their value.
        {"\x85x\xA0", "\x85x\xA0"},
        {" \x85 ", "\x85"},
        {"\xff ", "\xff"},
        {"\xC2\x20", "\xC2"},        // a cut sequence, then a blank
        {"x\xE3\x80", "x\xE3\x80"},  // a sequence cut at the end
        {"x \x80\x80\x80\x80", "x \x80\x80\x80\x80"},
        {"\xED\xA0\x80 x", "\xED\xA0\x80 x"},  // a surrogate
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

// Each sequence with every length of ASCII before it (so it starts at each offset of an eight-byte
// word and straddles words), with and without text after it: the checks read ASCII a word at a time.
TEST(Text, Utf8ChecksAtEveryOffset) {
    const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string bytes;
        bool valid;
        std::string lossy;  // when not valid
    };
    const Case cases[] = {
        {"\xC3\xA9", true, {}},
        {"\xE2\x82\xAC", true, {}},
        {"\xF0\x9F\x98\x80", true, {}},
        {"\xF4\x8F\xBF\xBF", true, {}},          // U+10FFFF
        {"\xED\x9F\xBF\xEE\x80\x80", true, {}},  // either side of the surrogates
        {"\x7F\xC2\x80", true, {}},
        {"\xC0\xAF", false, kBad + kBad},  // overlong
        {"\xC1\xBF", false, kBad + kBad},
        {"\xE0\x80\xAF", false, kBad + kBad + kBad},
        {"\xF0\x8F\xBF\xBF", false, kBad + kBad + kBad + kBad},
        {"\xED\xA0\x80", false, kBad + kBad + kBad},  // surrogates
        {"\xED\xBF\xBF", false, kBad + kBad + kBad},
        {"\xF4\x90\x80\x80", false, kBad + kBad + kBad + kBad},  // past U+10FFFF
        {"\xF5\x80", false, kBad + kBad},
        {"\xFF", false, kBad},
        {"\xFE", false, kBad},
        {"\x80", false, kBad},  // a continuation byte alone
        {"\xC3", false, kBad},  // cut short: at the end, or before ASCII
        {"\xE2\x82", false, kBad},
        {"\xF0\x9F\x98", false, kBad},
        {"\xC3\xA9\xC3", false, "\xC3\xA9" + kBad},
    };
    for (const Case& c : cases)
        for (std::size_t before = 0; before <= 17; ++before)
            for (const std::string after : {"", "x", "abcdefghijklmnop"}) {
                const std::string ascii(before, 'a');
                const std::string text = ascii + c.bytes + after;
                EXPECT_EQ(is_valid_utf8(text), c.valid) << before << " " << text;
                EXPECT_EQ(lossy_utf8(text), ascii + (c.valid ? c.bytes : c.lossy) + after) << before;
            }
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8(std::string(1000, '~') + "\x01\x7F"));
}

TEST(Text, StripBytes) {
    EXPECT_EQ(strip_both("\"(x)\" ", " \""), "(x)");
    EXPECT_EQ(strip_leading("((x))", "("), "x))");
    EXPECT_EQ(strip_trailing("((x))", ")"), "((x");
    EXPECT_EQ(strip_both("  ", " "), "");
}

TEST(Text, AsciiCase) {
    EXPECT_EQ(ascii_lower("Az@[`{ \xC3\x84"), "az@[`{ \xC3\x84");  // only A to Z change
    EXPECT_EQ(ascii_lower('Q'), 'q');
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"HTTPS://", "https://", true},  {"All", "all", true}, {"alL", "ALL", true}, {"al", "all", false},
        {"\xC3\x84", "\xC3\xA4", false}, {"@", "`", false},
    };
    for (const auto& [a, b, equal] : cases)
        EXPECT_EQ(equal_ignoring_ascii_case(a, b), equal) << a << " " << b;
}

TEST(Text, FillText) {
    EXPECT_EQ(fill_text("{} row {}: {}", {"garment", "3", "x"}), "garment row 3: x");
    EXPECT_EQ(fill_text("{} and {}", {"one"}), "one and {}");  // places past the last value stay
    EXPECT_EQ(fill_text("{}", {"a", "b"}), "a");
    EXPECT_EQ(fill_text("{{}}", {"x"}), "{x}");
    EXPECT_EQ(fill_text("no place", {"x"}), "no place");
    EXPECT_EQ(fill_text("{}{}", {"{}", "y"}), "{}y");  // a value is not filled again
}

TEST(Text, ReplaceAll) {
    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"aaa", "aa", "b", "ba"},
        {"ab", "b", "bb", "abb"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"", "a", "b", ""},
    };
    for (const auto& [text, from, to, replaced] : cases)
        EXPECT_EQ(replace_all(text, from, to), replaced) << text;
}

TEST(Text, HexOfEveryByte) {
    // Bytes from 0x80 on are negative chars: their digits must still be the byte's.
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    for (const auto& [letters, format] :
         {std::pair{HexCase::Lower, "%02x"}, std::pair{HexCase::Upper, "%02X"}}) {
        std::string expected = "kept:";
        for (int b = 0; b < 256; ++b) {
            char two[3];
            std::snprintf(two, sizeof two, format, b);
            expected += two;
        }
        std::string out = "kept:";
        append_hex(out, bytes, letters);
        EXPECT_EQ(out, expected) << format;
        for (int b = 0; b < 256; ++b) EXPECT_EQ(hex_digit_value(hex_digit(b, letters)), b & 15) << b;
    }
}

TEST(Text, StandardBase64) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {std::string(1, '\0'), "AA=="},
        {std::string(2, '\0'), "AAA="},
        {"\xFF\xFE\xFD\xFC", "//79/A=="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(standard_base64_encode(bytes), text);
        EXPECT_EQ(standard_base64_decode(text), bytes);
    }
    for (const char* refused : {"YWJ", "YW Jj", "YWJj\n", "YQ", "Y-Jj"})
        EXPECT_EQ(standard_base64_decode(refused), std::nullopt) << refused;

    // Every byte value at every position of the last group, against libsodium's encoder.
    std::string bytes;
    for (int i = 0; i < 770; ++i) bytes += static_cast<char>(i * 7 % 256);
    for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 767u, 768u, 769u, 770u}) {
        const std::string_view piece = std::string_view(bytes).substr(0, n);
        std::string expected(sodium_base64_encoded_len(n, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(expected.data(), expected.size(),
                          reinterpret_cast<const unsigned char*>(piece.data()), n,
                          sodium_base64_VARIANT_ORIGINAL);
        expected.pop_back();  // its terminating NUL
        EXPECT_EQ(standard_base64_encode(piece), expected) << n;
    }
}

TEST(Text, LenientBase64) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", std::string()},
        {"\r\n", std::string()},
        {"TWFu", "Man"},
        {"TW\r\nFu\n", "Man"},
        {"TWE=", "Ma"},
        {"TQ==TWFu", "MMan"},
        {"=AAA", std::string(3, '\0')},
        {"TWF", std::nullopt},
        {"TW u", std::nullopt},
        {"TW-u", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(lenient_base64_decode(text), bytes) << text;
}

TEST(Text, IoErrorText) {
    EXPECT_EQ(io_error_text(EISDIR), "Is a directory (os error 21)");
    EXPECT_EQ(io_error_text(std::make_error_code(std::errc::no_such_file_or_directory)),
              "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tovik
