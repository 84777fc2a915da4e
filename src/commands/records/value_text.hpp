// Descriptions of JSON values inside decoding error texts ("integer `5`", "a sequence"),
// shared by the argument reader and the record decoder.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovik {

// What was found, as in "invalid type: {found}, expected {expected}".
std::string describe_found(const nlohmann::json& value);

// A quoted string with escapes, as the error texts show text values.
std::string quote_string(std::string_view text);

// A float in the layout error texts use: shortest form, never an exponent, ".0" when whole.
std::string float_text(double value);

std::string invalid_type_text(const nlohmann::json& found, std::string_view expected);
std::string invalid_value_text(const nlohmann::json& found, std::string_view expected);

}  // namespace tovik
