/*
 * Reads a YAML scalar that sits on one line. read_yaml_scalar tries quoted_scalar first and takes
 * its value only when nothing but white space or a comment follows the closing quote. Otherwise, a
 * bad escape or a missing quote included, the text is read as a plain scalar with its quote
 * characters kept. escape_code and hex_code move the caller's index past what they read.
 */
#include "commands/import/yaml_scalar.hpp"

#include <unicode/utf8.h>

#include <optional>

#include "commands/import/unicode_text.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

void append_utf8(std::string& out, char32_t c) {
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    // The macro checks neither range nor space. The code points come from escape_code, so they are
    // valid and fit in U8_MAX_LENGTH bytes.
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

std::optional<char32_t> hex_code(std::string_view text, size_t& i, size_t digits) {
    if (i + digits > text.size()) return std::nullopt;
    char32_t code = 0;
    for (size_t k = 0; k < digits; ++k) {
        int v = hex_digit_value(text[i + k]);
        if (v < 0) return std::nullopt;
        // Eight digits, the longest form, fill 32 bits exactly, so nothing is lost before the
        // range check.
        code = code * 16 + static_cast<char32_t>(v);
    }
    i += digits;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
}

// The escapes of a YAML double-quoted scalar; nullopt for an unknown one.
std::optional<char32_t> escape_code(std::string_view text, size_t& i) {
    // Needs i inside text; quoted_scalar checks this before the call.
    char c = text[i++];
    switch (c) {
        case '0':
            return U'\0';
        case 'a':
            return U'\a';
        case 'b':
            return U'\b';
        case 't':
        case '\t':
            return U'\t';
        case 'n':
            return U'\n';
        case 'v':
            return U'\v';
        case 'f':
            return U'\f';
        case 'r':
            return U'\r';
        case 'e':
            return U'\x1B';
        case ' ':
            return U' ';
        case '"':
            return U'"';
        case '/':
            return U'/';
        case '\\':
            return U'\\';
        case 'N':
            return U'\u0085';
        case '_':
            return U'\u00A0';
        case 'L':
            return U'\u2028';
        case 'P':
            return U'\u2029';
        case 'x':
            return hex_code(text, i, 2);
        case 'u':
            return hex_code(text, i, 4);
        case 'U':
            return hex_code(text, i, 8);
        default:
            return std::nullopt;
    }
}

// Parses the quoted scalar at the start of `text`; sets `end` past its closing quote.
std::optional<std::string> quoted_scalar(std::string_view text, size_t& end) {
    // The caller has made sure that text starts with a quote character.
    const char quote = text[0];
    std::string value;
    for (size_t i = 1; i < text.size();) {
        char c = text[i];
        if (c == quote) {
            // Inside single quotes a doubled quote stands for one: 'it''s' gives it's. A backslash
            // there is an ordinary character.
            if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
                value += '\'';
                i += 2;
                continue;
            }
            end = i + 1;
            return value;
        }
        if (quote == '"' && c == '\\') {
            if (++i >= text.size()) return std::nullopt;
            auto code = escape_code(text, i);
            if (!code) return std::nullopt;
            append_utf8(value, *code);
            continue;
        }
        // Bytes of a multi-byte character never equal a quote or backslash, so copying bytewise
        // keeps it whole.
        value += c;
        ++i;
    }
    return std::nullopt;  // no closing quote on the line
}

// Where a comment starts: a "#" after a blank.
size_t comment_start(std::string_view text, bool after_blank) {
    // after_blank stands in for the character before text: with true "#x" is a comment, with false
    // it is a value. "a#b" holds none.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 ? after_blank : is_blank(text[i - 1]))) return i;
    return std::string_view::npos;
}

}  // namespace

YamlScalar read_yaml_scalar(std::string_view text, bool after_blank) {
    size_t lead = leading_white_space_bytes(text);
    std::string_view rest = text.substr(lead);
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
        size_t end = 0;
        if (auto value = quoted_scalar(rest, end)) {
            std::string_view after = rest.substr(end);
            std::string_view tail = trim_white_space(after);
            // The comment needs white space before it: "a" #b gives a, while "a"#b falls through
            // and keeps its quotes.
            bool comment_only = tail.empty() || (tail[0] == '#' && leading_white_space_bytes(after) > 0);
            if (comment_only) return {std::move(*value), true};
        }
    }
    // Searches text, not rest, so the blank before the "#" in " # note" is still seen and the
    // value is empty.
    return {std::string(trim_white_space(text.substr(0, comment_start(text, after_blank)))), false};
}

}  // namespace tovik
