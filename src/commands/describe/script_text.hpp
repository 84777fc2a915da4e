// The scanner of item scripts: strings, comments, blocks and `.@` variables, before statements are read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::describe {

// The index just after the string that opens with the double quote at `quote` (a backslash escapes
// the next character), or the end of the text when it never closes.
size_t skip_string(std::string_view text, size_t quote);

// The first `wanted` at or after `from` outside strings, or npos.
size_t find_outside_strings(std::string_view text, size_t from, char wanted);

// The index of the bracket that closes the one at `open` (strings skipped), or nullopt.
std::optional<size_t> matching_close(std::string_view text, size_t open, char open_char, char close_char);

// Both comment kinds removed (not inside strings) and every line break made one blank.
std::string strip_comments(std::string_view script);

// The text between the script's first "{" and its matching "}" when the trimmed script opens with one;
// everything after that block is dropped. Otherwise the whole script.
std::string_view outer_block_body(std::string_view script);

// Every use of a `.@` variable (also inside strings) replaced by the value of its assignment
// (`.@name = value;` at the start of a statement), matched as whole names; the assignments themselves
// leave only their ";" ("+=" and the like too, without giving a value). A use takes the last
// assignment before it, or else the first one after it.
std::string substitute_variables(std::string_view text);

}  // namespace tovik::describe
