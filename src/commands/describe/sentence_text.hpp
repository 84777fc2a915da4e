// Small text helpers shared by the statement handlers: splitting and prefix tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/describe/frame.hpp"
#include "lib/text.hpp"

namespace tovik::describe::sentences {

// What a handler gives back: nullopt when it does not take the statement, else its lines (maybe none).
using Taken = std::optional<std::vector<std::string>>;

// The text before and after the first `separator`; nullopt when there is none.
struct Halves {
    std::string_view before, after;
};
std::optional<Halves> split_first(std::string_view text, char separator);

// Splits at `separator` into at most `max_pieces`, the last holding the rest; pieces are trimmed.
std::vector<std::string_view> split_trimmed(std::string_view text, char separator, std::size_t max_pieces);

// Removes every leading repetition of `prefix`.
std::string_view strip_prefix_repeated(std::string_view text, std::string_view prefix);

// Found in ASCII lower case: the keyword prefixes tested here are ASCII, and no other character
// lower-cases to an ASCII letter that could complete one of them and still name a known bonus.
std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle);

// An unsigned 32-bit decimal: an optional "+" then digits only, no overflow.
std::optional<std::uint32_t> read_unsigned32(std::string_view text);

// One named flag of a bonus's flag argument and its bit.
struct NamedFlag {
    std::string_view name;
    std::int64_t value;
};

// Which of rAthena's defaults fill what BF_ flags leave open: an auto-spell's own, or those of the
// other triggered bonuses (auto-bonuses, element and race bonuses, vanish rates).
enum class TriggerDefaults { bonus, auto_spell };

// What sets off a bonus with rAthena's BF_ trigger flags ("BF_MAGIC", "BF_SHORT|BF_NORMAL" or a
// number): "when dealing melee physical damage from normal attacks", "when receiving ..." when hit;
// nullopt for a flag it does not know.
std::optional<std::string> trigger_from_flags(std::string_view flags, bool when_hit,
                                              TriggerDefaults defaults = TriggerDefaults::bonus);

}  // namespace tovik::describe::sentences
