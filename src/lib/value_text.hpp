// Descriptions of JSON values inside decoding error texts ("integer `5`", "a sequence"),
// shared by the argument reader and the record decoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/json_ref.hpp"

namespace tovik {

// What was found, as in "invalid type: {found}, expected {expected}".
std::string describe_found(JsonRef value);

// Controls, formats, separators other than the blank, private use, unassigned characters and
// marks that would join the character before them: the texts show these as escapes.
bool shown_escaped(char32_t cp);

// A text between double quotes with the escapes the error texts use ("a\"b", "\u{7f}").
std::string quote_string(std::string_view text);

// A float in its shortest round-trip digits: plain decimal for exponents -5 to 15
// ("5.0", "0.001"), else "1e+16" / "1.5e-7".
std::string float_text(double value);

std::string invalid_type_text(JsonRef found, std::string_view expected);
std::string invalid_value_text(JsonRef found, std::string_view expected);
std::string invalid_length_text(std::size_t length, std::string_view expected);
std::string missing_field_text(std::string_view field);

}  // namespace tovik
