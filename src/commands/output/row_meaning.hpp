// A row's meaning as its file's reader reads it, so that a row spelled otherwise is found as the
// same row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/output/run_description.hpp"

namespace tovik::output {

// A Lua key or number as Lua reads it: `["NAME"]` and `NAME` are one key, `0x7530`, `30000.0`
// and `30000` one number (written in decimal).
std::string lua_key_text(std::string_view text);

// A row's bytes as its file's reader reads them: Lua rows token by token (white space, line ends,
// comments, `["NAME"]` for `NAME` and the spelling of numbers aside), YAML items line by line with
// their indentation as its nesting only, lines word by word. Two rows of one meaning give one value.
std::uint64_t row_meaning(std::string_view row, RowShape shape);

// The spaces and tabs a line starts with.
std::size_t indent_of(std::string_view line);

}  // namespace tovik::output
