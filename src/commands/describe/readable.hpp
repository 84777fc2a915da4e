// Script expressions made readable for description lines: refine counts, stats, skill levels and
// enchant grades by name, constant arithmetic folded, amounts given in fractions of a percent scaled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::describe {

// The value of an expression made only of integers, + - * / %, unary signs and parentheses, computed
// as rAthena does (integer division truncating toward zero); nullopt for anything else.
std::optional<std::int64_t> constant_value(std::string_view expression);

// expression_display_text after naming what it cannot: 'readparam(bLuk)/10' -> 'Luck / 10',
// 'getskilllv("AL_HEAL")' -> 'Heal Level'; several refine counts are told apart by their slots.
std::string readable_expression(std::string_view expression);

// A condition as words: its tests joined by "and" / "or", each test readable.
std::string readable_condition(std::string_view condition);

// n / divisor (a power of ten) as an exact decimal without trailing zeros: 250, 100 -> "2.5".
std::string scaled_number_text(std::int64_t n, std::int64_t divisor);

// An amount written in 1/divisor units, as a number text: '500', 100 -> "5"; an expression comes back
// readable, divided ('getrefine()*100', 100 -> "Refine Rate"; 'x', 10 -> "(x / 10)").
std::string scaled_amount_text(std::string_view value, std::int64_t divisor);
// A drop chance given in hundredths of a percent ("1%" for 100).
std::string drop_chance_text(std::string_view value);

// A readable expression put where an operator may bind to it: parenthesised unless it is one term.
std::string grouped(std::string_view readable);

// Whether the expression text is a single term (a number, a name or a call), so that no parentheses
// are needed around it next to an operator.
bool is_single_term(std::string_view expression);

// An equipment slot constant as the descriptions name it ("EQI_HAND_R" -> "Right Hand"); an unknown
// one as written.
std::string slot_name(std::string_view slot);

// Top-level pieces of a text cut at `separator` (outside parentheses and strings), trimmed.
std::vector<std::string_view> split_top_level(std::string_view text, std::string_view separator);

// The text without parentheses that enclose all of it.
std::string_view strip_enclosing_parentheses(std::string_view text);

// One comparison "left OP right" at the top level of a condition (no "&&" or "||" beside it).
struct Comparison {
    std::string_view left, op, right;
};
std::optional<Comparison> read_comparison(std::string_view condition);

}  // namespace tovik::describe
