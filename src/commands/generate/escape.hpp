// Placing text into the formats the generators write: Lua strings and identifiers, YAML values
// and blocks, and the id ranges the rows are numbered in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace tovik::generate {

// For a double-quoted Lua string: backslash doubled first, then double quote, line feed and
// carriage return escaped (Lua 5.1 ends a string at a raw carriage return).
std::string escape_lua_string(std::string_view text);
// The same, appended to `out`.
void append_lua_escaped(std::string& out, std::string_view text);

// A Lua 5.1 name: a letter or "_", then letters, digits and "_", and not a reserved word.
bool is_lua_identifier(std::string_view text);
// True when a Lua name followed by `text` is still one: letters, digits and "_" only.
bool continues_lua_identifier(std::string_view text);

// Fails, naming the row (counted from 1), when `identifier` is not a Lua name.
Result<void> check_lua_identifier(std::string_view identifier, std::string_view row_kind,
                                  std::size_t row_index);

// Fails when numbering `count` rows from `start` would pass 4294967295; `what` names the ids
// ("item ids", "view ids").
Result<void> check_id_range(std::string_view what, std::uint32_t start, std::size_t count);

// A YAML scalar (value or key) as written: the text bare when the plain form reads back as the
// same text, otherwise double-quoted with escapes (the null words "null", "Null", "NULL" and "~"
// among them). The empty text stays bare; append_yaml_value quotes it.
std::string yaml_scalar(std::string_view text);
// A value appended to `out`: yaml_scalar, and the empty text as "" (bare it reads as null,
// which drops the entry).
void append_yaml_value(std::string& out, std::string_view text);

// "{indent}{key}: |\n" then each line after indent + 2 spaces. When a leading line starts with
// white space the header carries the indentation indicator 2, or the reader would take the
// content's own indentation for the block's.
void append_yaml_literal_block(std::string& out, std::string_view indent, std::string_view key,
                               std::span<const std::string_view> lines);
void append_yaml_literal_block(std::string& out, std::string_view indent, std::string_view key,
                               const std::vector<std::string>& lines);

}  // namespace tovik::generate
