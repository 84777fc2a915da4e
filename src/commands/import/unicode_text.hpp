// Unicode text operations of the importers and loaders: leading White_Space and the
// display name made from a file's stem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovik {

// The number of bytes of leading Unicode White_Space (trim_start_whitespace).
size_t leading_white_space_bytes(std::string_view text);

std::string to_upper_full(std::string_view text);

// Each word with its first character upper-cased (full mapping), the rest unchanged.
std::vector<std::string> capitalize_words(const std::vector<std::string>& words);

// "_" become spaces; an all-capitals stem with letters is title-cased with single spaces.
std::string display_name_from_stem(std::string_view stem);

// A garment stem without its trailing "_" plus non-ASCII suffix (a Korean gender tag).
std::string robe_base_name(std::string_view stem);

}  // namespace tovik
