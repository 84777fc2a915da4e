// Values as rAthena's map-server reads them. A value it would refuse, drop or read as something
// else is either written in the form it reads as meant, or refused (naming the row and field)
// before any file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik::cells {

// The highest item id the generators write. rAthena's own items end near 1,230,000; much larger
// ids make its map-server size its tables by them and run out of memory at start.
inline constexpr std::uint32_t kMaxItemId = 2000000;

// Fails unless every id of `count` rows from `start` lies in 1 to kMaxItemId; `what` names the
// rows ("headgear item ids").
Result<void> check_item_ids(std::string_view what, std::uint32_t start, std::size_t count);
// One id given by the row itself; `where` names it ("package entry 2").
Result<void> check_item_id(std::string_view where, std::uint32_t id);

// A YAML-unsigned field typed as text (weight, defence): nullopt when the text is blank (the line
// is left out and rAthena takes 0), else the digits rAthena reads. Surrounding white space and a
// leading "+" are dropped; anything else that is not a whole number of 0 or more is refused. The
// digits are a view into `text`.
Result<std::optional<std::string_view>> unsigned_text_field(std::string_view row_kind, std::size_t row_index,
                                                            std::string_view field, std::string_view text);

// Fails when a signed value is below 0 where rAthena reads the field unsigned.
Result<void> check_not_negative(std::string_view row_kind, std::size_t row_index, std::string_view field,
                                std::int64_t value);

// An AegisName that ends up empty gives an entry rAthena drops.
Result<void> check_aegis_name(std::string_view row_kind, std::size_t row_index, std::string_view aegis_name);

// Armour levels rAthena knows: 1 and 2.
inline constexpr std::uint32_t kMaxArmorLevel = 2;

// rAthena's monster AI types, written with two digits ("04"); nullopt for a number it does not know.
std::optional<std::string> mob_ai_text(std::uint32_t ai);

// One of rAthena's weapon subtypes ("1hSword", "Whip"; white space around it and ASCII case aside).
bool is_weapon_subtype(std::string_view text);

// The weapon subtypes rAthena restricts to one gender: "Female" for whips, "Male" for musical
// instruments, nullopt for the rest.
std::optional<std::string_view> weapon_gender(std::string_view subtype);

}  // namespace tovik::cells
