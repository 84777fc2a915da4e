// Commands of this family are added to the table here.
#include "commands/sprites/sprite_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {

void register_sprite_commands(CommandTable& table) {
    register_archive_sprite_commands(table);
    register_sprite_picker_commands(table);
}

}  // namespace tovik
