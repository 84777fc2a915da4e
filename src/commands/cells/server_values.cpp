/*
 * Checks values against what rAthena accepts before they are used, and turns some of them into the
 * text to be written. The checks return an empty result when the value passes and otherwise an
 * error built by fill_text from one of the templates below. Lookups with no answer return an empty
 * optional instead, leaving the caller to decide what that means. Nothing here keeps state between
 * calls, so the functions can be called in any order.
 */
#include "commands/cells/server_values.hpp"

#include <algorithm>
#include <array>

#include "commands/cells/text_rules.hpp"
#include "lib/text.hpp"

namespace tovik::cells {
namespace {

// The callers pass the values in the order of the {} marks, so a reworded message must keep that
// order.
constexpr std::string_view kItemIdsOutside =
    "{} from {} for {} rows leave 1 to 2000000, the item ids rAthena loads";
constexpr std::string_view kItemIdOutside =
    "{}: the item id {} is outside 1 to 2000000, the item ids rAthena loads";
constexpr std::string_view kNotWholeNumber =
    "{} row {}: the {} \"{}\" is not a whole number of 0 or more, as rAthena reads it";
constexpr std::string_view kBelowZero = "{} row {}: the {} {} is below 0, which rAthena does not read";
constexpr std::string_view kEmptyAegisName =
    "{} row {}: the AegisName is empty, and rAthena drops an entry without one";

// The Aegis monster types of rAthena's monster database.
constexpr std::array<std::uint32_t, 21> kMobAiTypes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                       12, 13, 17, 19, 20, 21, 24, 25, 26, 27};

// rAthena's weapon subtypes (its item database documentation).
constexpr std::array<std::string_view, 23> kWeaponSubtypes = {
    "Fist",     "Dagger", "1hSword", "2hSword", "1hSpear", "2hSpear", "1hAxe",   "2hAxe",
    "Mace",     "Staff",  "Bow",     "Knuckle", "Musical", "Whip",    "Book",    "Katar",
    "Revolver", "Rifle",  "Gatling", "Shotgun", "Grenade", "Huuma",   "2hStaff",
};

}  // namespace

// Checks the whole run start to start + count - 1: from 1999999, two rows end at 2000000 and pass,
// three do not. No rows pass with any start, and that test comes first because count - 1 would
// wrap at 0.
Result<void> check_item_ids(std::string_view what, std::uint32_t start, std::size_t count) {
    if (count == 0) return {};
    if (start >= 1 && std::uint64_t{start} + (count - 1) <= kMaxItemId) return {};
    return make_error(fill_text(kItemIdsOutside, {what, std::to_string(start), std::to_string(count)}));
}

Result<void> check_item_id(std::string_view where, std::uint32_t id) {
    if (id >= 1 && id <= kMaxItemId) return {};
    return make_error(fill_text(kItemIdOutside, {where, std::to_string(id)}));
}

// Gives the digits as text, an empty optional for a blank cell, or an error. The result is a view
// into text, so it must not outlive it.
Result<std::optional<std::string_view>> unsigned_text_field(std::string_view row_kind, std::size_t row_index,
                                                            std::string_view field_name,
                                                            std::string_view text) {
    // Plain digits, the usual cell, need no trimming.
    std::string_view digits = text;
    // The empty test must come first, as front() needs a character. A leading '+' is readable but
    // still takes the slow path, which strips it: "+7" gives "7".
    if (digits.empty() || !read_u32_text(digits) || digits.front() == '+') {
        digits = trim_white_space(text);
        if (digits.empty()) return std::optional<std::string_view>{};
        // The message quotes the cell untrimmed, and counts rows from 1 while row_index counts
        // from 0.
        if (!read_u32_text(digits))
            return make_error(fill_text(
                kNotWholeNumber, {row_kind, std::to_string(row_index + 1), field_name, lossy_utf8(text)}));
        if (digits.front() == '+') digits.remove_prefix(1);
    }
    return std::optional<std::string_view>{digits};
}

Result<void> check_not_negative(std::string_view row_kind, std::size_t row_index, std::string_view field_name,
                                std::int64_t value) {
    if (value >= 0) return {};
    return make_error(
        fill_text(kBelowZero, {row_kind, std::to_string(row_index + 1), field_name, std::to_string(value)}));
}

Result<void> check_aegis_name(std::string_view row_kind, std::size_t row_index, std::string_view aegis_name) {
    // An ASCII letter, digit or mark first is never blank; only other texts need the Unicode check.
    if (!aegis_name.empty() && aegis_name[0] > ' ' && static_cast<unsigned char>(aegis_name[0]) < 0x80)
        return {};
    // Reached by empty names and by those that start with a space, a control character or a
    // non-ASCII byte; a name with a leading space passes if more than blanks follow.
    if (!is_blank(aegis_name)) return {};
    return make_error(fill_text(kEmptyAegisName, {row_kind, std::to_string(row_index + 1)}));
}

// Pads to two digits: 7 gives "07" and 13 gives "13", while 14 is not in the list and gives
// nothing.
std::optional<std::string> mob_ai_text(std::uint32_t ai) {
    if (std::find(kMobAiTypes.begin(), kMobAiTypes.end(), ai) == kMobAiTypes.end()) return std::nullopt;
    return (ai < 10 ? "0" : "") + std::to_string(ai);
}

// Outer white space and ASCII case do not matter, so " 1hsword " matches "1hSword".
bool is_weapon_subtype(std::string_view text) {
    std::string_view name = trim_white_space(text);
    return std::any_of(kWeaponSubtypes.begin(), kWeaponSubtypes.end(),
                       [&](std::string_view known) { return equal_ignoring_ascii_case(known, name); });
}

// Only these two subtypes are tied to a gender; any other text, known subtype or not, gives
// nothing. The views point at literals, so they stay valid after subtype is gone.
std::optional<std::string_view> weapon_gender(std::string_view subtype) {
    std::string_view name = trim_white_space(subtype);
    if (equal_ignoring_ascii_case(name, "Whip")) return "Female";
    if (equal_ignoring_ascii_case(name, "Musical")) return "Male";
    return std::nullopt;
}

}  // namespace tovik::cells
