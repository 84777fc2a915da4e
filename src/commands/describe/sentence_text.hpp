// Small text helpers shared by the statement handlers: splitting, prefix tests, template filling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/describe/frame.hpp"

namespace tovik::describe::sentences {

// What a handler gives back: nullopt when it does not take the statement, else its lines (maybe none).
using Taken = std::optional<std::vector<std::string>>;

// Fills each "{}" of the template, left to right, with the next argument.
std::string fill(std::string_view line_template, std::initializer_list<std::string_view> args);

// The text before and after the first `separator`; nullopt when there is none.
struct Halves {
    std::string_view before, after;
};
std::optional<Halves> split_first(std::string_view text, char separator);

// Splits at `separator` into at most `max_pieces`, the last holding the rest; pieces are trimmed.
std::vector<std::string_view> split_trimmed(std::string_view text, char separator, std::size_t max_pieces);

// Removes every leading / trailing character of `chars`.
std::string_view strip_leading(std::string_view text, std::string_view chars);
std::string_view strip_trailing(std::string_view text, std::string_view chars);
std::string_view strip_both(std::string_view text, std::string_view chars);

// Removes every leading repetition of `prefix`.
std::string_view strip_prefix_repeated(std::string_view text, std::string_view prefix);

// ASCII lower case: the keyword prefixes tested here are ASCII, and no other character lower-cases
// to an ASCII letter that could complete one of them and still name a known bonus.
std::string ascii_lower(std::string_view text);
std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle);

// An unsigned 32-bit decimal: an optional "+" then digits only, no overflow.
std::optional<std::uint32_t> read_unsigned32(std::string_view text);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace tovik::describe::sentences
