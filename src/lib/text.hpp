// Text helpers every family shares: UTF-8 checks and decoding, escapes, hex digits, white space, ASCII case,
// "{}" patterns and the system's error texts (Base64 is in base64.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace tovik {

bool is_valid_utf8(std::string_view bytes);

// Invalid UTF-8 sequences replaced by U+FFFD, so the JSON writer never throws on them.
std::string lossy_utf8(std::string_view bytes);

// A path or file name as UTF-8 text (os_text_lossy).
std::string path_text(const std::filesystem::path& path);

// "{system message} (os error {code})", the text a failed system call reports.
std::string io_error_text(int errno_value);
std::string io_error_text(const std::error_code& error);

// How next_code_point meets bytes that are not UTF-8.
enum class Utf8Errors {
    // Each invalid, overlong, surrogate or cut sequence gives -1 and steps past its longest
    // well-formed start (at least one byte), as ICU's U8_NEXT does.
    Checked,
    // For text already known to be valid: the lead byte alone gives the length and nothing is
    // checked, except that a sequence cut by the end gives U+FFFD and steps one byte.
    Trusted,
};

// The code point at text[i] (i < text.size()), and i moved past it.
std::int32_t next_code_point(std::string_view text, std::size_t& i, Utf8Errors errors = Utf8Errors::Checked);

// "\u{hex}" (lower-case digits) for a code point shown escaped.
void append_unicode_escape(std::string& out, char32_t code_point);

// The value of one hexadecimal digit, either case; -1 for any other byte.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The letters of the hexadecimal digits 10 to 15.
enum class HexCase { Lower, Upper };

// The hexadecimal digit of the low four bits of `value`.
constexpr char hex_digit(unsigned value, HexCase letters) {
    return (letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 15];
}

// Each byte as two hexadecimal digits, the high one first.
inline void append_hex(std::string& out, std::string_view bytes, HexCase letters) {
    for (const unsigned char c : bytes) {
        out += hex_digit(c >> 4, letters);
        out += hex_digit(c, letters);
    }
}

// The byte of the escape "%XX" (hexadecimal digits, either case) that starts at text[at]; -1 when
// none starts there.
constexpr int percent_escape_at(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '%' || text.size() - at < 3) return -1;
    const int high = hex_digit_value(text[at + 1]), low = hex_digit_value(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Unicode White_Space.
bool is_white_space(char32_t code_point);

// Without leading and trailing Unicode White_Space. Bytes that are not valid UTF-8 are not white
// space: trimming stops at them.
std::string_view trim_white_space(std::string_view text);

// Removes every leading / trailing byte found in `chars`.
std::string_view strip_leading(std::string_view text, std::string_view chars);
std::string_view strip_trailing(std::string_view text, std::string_view chars);
std::string_view strip_both(std::string_view text, std::string_view chars);

// Every byte below 0x80.
bool is_ascii(std::string_view text);

// A to Z lower-cased, every other byte kept.
inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ascii_lower(std::string_view text);
inline char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline bool is_ascii_letter(char c) {
    return ascii_lower(c) != ascii_upper(c);
}
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Full Unicode lower case by the root locale (final sigma included); invalid UTF-8 becomes U+FFFD.
std::string to_lower_text(std::string_view utf8);

// Fills each "{}" of the pattern, left to right, with the next value; places past the last value
// stay as they are.
std::string fill_text(std::string_view pattern, std::initializer_list<std::string_view> values);

// Every occurrence of `from`, left to right and not overlapping, replaced by `to`; an empty `from`
// changes nothing.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace tovik
