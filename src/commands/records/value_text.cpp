/*
 * Turns JSON values into the wording of decoding errors. invalid_type_text and invalid_value_text
 * put their prefix and the expectation around describe_found, which names the value's kind and
 * hands floats to float_text and strings to quote_string. The functions share no state.
 */
#include "commands/records/value_text.hpp"

#include <charconv>
#include <cstdio>

namespace tovik {

std::string float_text(double value) {
    // Fixed notation is longest for tiny negative doubles: a sign, "0.", some 300 zeros and the
    // digits, under 330 characters in all.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text = ec == std::errc{} ? std::string(buf, end) : std::to_string(value);
    // 5.0 leaves to_chars as "5" and becomes "5.0"; 0.25 has its point already.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string quote_string(std::string_view text) {
    std::string out = "\"";
    // Read as unsigned, UTF-8 bytes from 0x80 up are copied unchanged; a negative char would pass
    // the c < 0x20 test.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "\\u{%x}", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string describe_found(const nlohmann::json& value) {
    using T = nlohmann::json::value_t;
    switch (value.type()) {
        case T::null: return "null";
        case T::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        // Read as unsigned so that values above the int64 maximum keep their digits.
        case T::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case T::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case T::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
        case T::string: return "string " + quote_string(value.get_ref<const std::string&>());
        case T::array: return "sequence";
        case T::object: return "map";
        default: return "unexpected value";
    }
}

std::string invalid_type_text(const nlohmann::json& found, std::string_view expected) {
    return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_value_text(const nlohmann::json& found, std::string_view expected) {
    return "invalid value: " + describe_found(found) + ", expected " + std::string(expected);
}

}  // namespace tovik
