// The sprite command groups of this family.
#pragma once

#include "lib/dispatcher.hpp"

namespace tovik {

void register_archive_sprite_commands(CommandTable& table);  // archive_sprites.cpp
void register_sprite_picker_commands(CommandTable& table);   // pickers.cpp

}  // namespace tovik
