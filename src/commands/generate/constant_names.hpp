// Constant names built from sprite names: the NPC identity suffix and the weapon and robe
// constants of the client tables.
#pragma once

#include <string>
#include <string_view>

namespace tovik::generate {

// Upper-cased with the full Unicode case mapping ("ß" becomes "SS"), then every space made "_".
std::string npc_constant_name(std::string_view sprite_name);

// The characters of the text that are Unicode Alphabetic or Numeric, or "_", in order.
std::string word_characters(std::string_view text);

// "WEAPONTYPE_Wep_" and the word characters of the sprite name.
std::string weapon_constant_name(std::string_view sprite_name);

// "ROBE_" and the word characters of the sprite name.
std::string robe_constant_name(std::string_view sprite_name);

}  // namespace tovik::generate
