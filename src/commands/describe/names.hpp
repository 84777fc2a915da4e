// The translator's name tables: bonus names and value texts, races, elements, sizes, monster classes,
// status effects, stats, skills and items. All lookups are pure and read-only; the rows live in the
// TSV files under data/, shared with the front end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::describe {

// Bonus names and value texts.
// The canonical spelling of a bonus name (case-insensitive, whole text), or the input unchanged.
std::string canonical_bonus_name(std::string_view name);
// The short stat label of a canonical bonus name (exact match), or nullopt.
std::optional<std::string_view> bonus_stat_label(std::string_view canonical_name);
// Whether the value of a canonical bonus name is a percentage (exact match).
bool is_percent_bonus(std::string_view canonical_name);
// "+ 5", "- 3", "+ 10%"; a value that is not a number comes back as "(text)" or "(text%)".
std::string signed_value_text(std::string_view value, bool percent);
// "10%" for a number, else the trimmed text itself.
std::string percent_text(std::string_view value);

// Game constants; every comparison is exact and case-sensitive, no input is trimmed.
std::string race_display_name(std::string_view race);  // "7", "RC_DemiHuman" -> "Demi-Human"
// The player races as bonuses against them name them: "RC_Player_Human" -> "Human players"; else nullopt.
std::optional<std::string> player_race_name(std::string_view race);
std::string element_display_name(std::string_view element);      // "3", "Ele_Fire" -> "Fire"
std::string size_display_name(std::string_view size);            // "0", "Size_Small" -> "Small"
std::string monster_class_name(std::string_view monster_class);  // "Class_Boss" -> "Boss"
// "Eff_Stun" -> "^CC5500Stun^000000".
std::string status_effect_label(std::string_view effect);
// "bStr" -> "Strength"; anything else "Stat".
std::string_view stat_display_name(std::string_view parameter);
// "Fire" -> "^FF4400Fire^000000"; any other text unchanged.
std::string colored_element_name(std::string_view element_name);

// "SM_BASH" (quotes and outer white space allowed) -> "Bash"; an unknown constant comes back prepared.
std::string skill_display_name(std::string_view skill);
// Whether an auto-spell without a target flag casts the skill on the wearer (a self or support
// skill) rather than on the enemy; nullopt for a skill outside the table.
std::optional<bool> casts_on_wearer(std::string_view skill);
// "501" -> "Red Potion"; an id without a row -> "Item #501"; not a number -> "Item #0".
std::string item_display_name(std::string_view item_id);

}  // namespace tovik::describe
