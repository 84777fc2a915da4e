/*
 * Turns JSON values and decoding failures into the wording of error texts. The invalid-type and
 * invalid-value builders pass the value they found to describe_found, which picks a form by kind
 * and hands floats to float_text and strings to quote_string. Strings are walked one code point at
 * a time, and shown_escaped decides which characters without a short escape are written as Unicode
 * escapes. No state is kept between calls, so the functions can be called in any order.
 */
#include "lib/value_text.hpp"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/text.hpp"

namespace tovik {

bool shown_escaped(char32_t cp) {
    switch (u_charType(static_cast<UChar32>(cp))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            // The plain blank stays readable, while a look-alike such as the no-break space U+00A0
            // is escaped.
            return cp != U' ';
        default:
            // A combining mark such as U+0301 would otherwise be drawn onto the opening quote or
            // the character before it.
            return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND) != 0;
    }
}

namespace {

// Surrogates do not get here, as shown_escaped claims them first. U+00E9 takes the two-byte
// branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // becomes "-0.0".
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0.0";

    // Shortest round-trip digits in scientific form: "d.ddde+XX".
    char buf[64];
    // The sign is already in its own string, so only the magnitude is converted and the first
    // character is a digit.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::size_t e_at = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_at))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // atoi needs a terminated string, hence the copy, and it accepts the sign and leading zero:
    // "-07" gives -7.
    int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
    int n = static_cast<int>(digits.size());

    std::string out = sign;
    if (exponent >= -5 && exponent <= 15) {
        if (exponent >= n - 1) {
            // 1500 has digits "15" and exponent 3, so 3 - 2 + 1 = 2 zeros follow, giving "1500.0".
            const int zeros = exponent - n + 1;
            out += digits + std::string(static_cast<std::size_t>(zeros), '0') + ".0";
        } else if (exponent >= 0) {
            // The point falls inside the digits: 12.5 has "125" and exponent 1, so two digits go
            // before it.
            const int integer_digits = exponent + 1;
            out += digits.substr(0, static_cast<std::size_t>(integer_digits)) + "." +
                   digits.substr(static_cast<std::size_t>(integer_digits));
        } else {
            // 0.001 has digit "1" and exponent -3, so two zeros come between the point and the
            // digit.
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        // A single digit takes no point: "1e+16", but "1.5e-7".
        if (n > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    }
    return out;
}

std::string quote_string(std::string_view bytes) {
    // Must come before the loop, which reads the text as Utf8Errors::Trusted.
    const std::string text = lossy_utf8(bytes);
    std::string out = "\"";
    // The header has no increment because next_code_point moves i past what it read.
    for (std::size_t i = 0; i < text.size();) {
        auto cp = static_cast<char32_t>(next_code_point(text, i, Utf8Errors::Trusted));
        // These cases must come before the shown_escaped test, which would also claim tab, return,
        // newline and NUL as controls and give them the longer escape.
        switch (cp) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\0':
                out += "\\0";
                break;
            default:
                if (shown_escaped(cp)) {
                    append_unicode_escape(out, cp);
                } else {
                    append_utf8(out, cp);
                }
        }
    }
    out += '"';
    return out;
}

std::string describe_found(JsonRef value) {
    switch (value.kind()) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Boolean:
            return std::string("boolean `") + (value.boolean() ? "true" : "false") + "`";
        case JsonKind::Unsigned:
            return "integer `" + std::to_string(value.unsigned_value()) + "`";
        case JsonKind::Signed:
            return "integer `" + std::to_string(value.signed_value()) + "`";
        case JsonKind::Float:
            return "floating point `" + float_text(value.float_value()) + "`";
        case JsonKind::String:
            return "string " + quote_string(value.text());
        case JsonKind::Array:
            // Arrays and objects are named by kind alone, so a large value cannot swell the error
            // text.
            return "sequence";
        case JsonKind::Object:
            return "map";
    }
    return "unexpected value";
}

// For the number 5 where "a string" is expected: "invalid type: integer `5`, expected a string".
std::string invalid_type_text(JsonRef found, std::string_view expected) {
    return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_value_text(JsonRef found, std::string_view expected) {
    return "invalid value: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_length_text(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_text(std::string_view field) {
    return "missing field `" + std::string(field) + "`";
}

}  // namespace tovik
