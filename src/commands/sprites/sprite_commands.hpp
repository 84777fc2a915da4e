// The sprite command groups of this family.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/dispatcher.hpp"

namespace tovik {

// grf_extract_all_sprites answers every pair of a folder at once, as base64 in JSON: at most
// this much of it.
inline constexpr std::uint64_t kMaxSpriteAnswerBytes = 256ull << 20;
std::string sprite_answer_too_large_text(std::string_view folder);

void register_archive_sprite_commands(CommandTable& table);  // archive_sprites.cpp
void register_sprite_picker_commands(CommandTable& table);   // pickers.cpp

}  // namespace tovik
