// Readings of the text cells and texts the generators share: white space, lines, name lists and
// the number rules of the row cells. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/text.hpp"

namespace tovik::cells {

// Empty or only Unicode White_Space (bytes that are not valid UTF-8 are not white space).
bool is_blank(std::string_view text);

// Split after each line feed; the line feed and a carriage return just before it are dropped;
// no line after a final line feed; no trimming.
std::vector<std::string_view> text_lines(std::string_view text);

// "\r\n" then every remaining "\r" turned into "\n", then text_lines.
std::vector<std::string> normalized_lines(std::string_view text);
// The same lines as views of `text`.
std::vector<std::string_view> normalized_line_views(std::string_view text);

// The text without its leading "_" characters (underscores after another character stay).
std::string_view without_leading_underscores(std::string_view text);

// A comma list: cut at ",", pieces trimmed of white space, empty pieces dropped; order and
// repeats kept.
std::vector<std::string> comma_names(std::string_view text);
// The same names as a set (flag_names).
std::set<std::string> flag_names(std::string_view text);

// An optional "+" or "-" and one or more ASCII digits, nothing else, within the signed 32-bit range.
std::optional<std::int32_t> read_i32_text(std::string_view text);
// An optional "+" and one or more ASCII digits, nothing else, within the unsigned 32-bit range.
std::optional<std::uint32_t> read_u32_text(std::string_view text);

}  // namespace tovik::cells
