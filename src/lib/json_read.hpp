// Reads a call's JSON text into the value nlohmann::json::parse gives, without its lexer for the
// plain texts the pages send (the generate lists run to megabytes).
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace tovik {

// The value of `text`, or a discarded value when it is not JSON: nlohmann::json::parse(text,
// nullptr, false) in every case, numbers of the same kinds included.
nlohmann::json read_json(std::string_view text);

}  // namespace tovik
