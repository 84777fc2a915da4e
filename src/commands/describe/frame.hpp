// Pieces of the translator frame that the statement handlers share: number reading, text helpers,
// the display form of expressions and the tag lines that the last pass groups into sentences.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/text.hpp"

namespace tovik::describe {

// Unicode lower-case mapping of UTF-8 text (invalid bytes are kept as they are).
std::string lower_case(std::string_view text);

// A whole number: an optional single "+" or "-", then ASCII digits only, within the signed 64-bit range.
// The text is not trimmed.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// Arithmetic on numbers read from scripts: results clamp to the signed 64-bit range.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);
std::int64_t saturating_sub(std::int64_t a, std::int64_t b);
std::int64_t saturating_mul(std::int64_t a, std::int64_t b);
// |value| without overflow (the most negative value included).
std::uint64_t magnitude(std::int64_t value);

// 'getrefine()*2' -> 'Refine Rate * 2'; 'BaseLevel/10' -> 'Base Level / 10'.
std::string expression_display_text(std::string_view expression);

// Tag lines: internal lines that merge_tagged_lines turns into one sentence per kind and value.
// subdef and magsubdef: damage from enemies of a defence element (not attacks of that element).
enum class ElementTagKind { Sub, MagSub, Add, MagAdd, SubDef, MagSubDef };
// value_text as percent_text gives it, element_name as element_display_name gives it.
std::string element_tag_line(ElementTagKind kind, std::string_view value_text, std::string_view element_name);
// value as written (trimmed), race_name the race's display name.
std::string critical_tag_line(std::string_view value, std::string_view race_name);

// Replaces each group of tag lines of equal kind and value by one sentence at the place of the
// group's first line; every other line passes through in order.
std::vector<std::string> merge_tagged_lines(const std::vector<std::string>& lines);

}  // namespace tovik::describe
