// Each command family adds its table of commands in its own register function; a table names
// each command's body function (the command's own name) and the file it is in.
#pragma once

#include "lib/dispatcher.hpp"

namespace tovik {

void register_shell_commands(CommandTable& table);     // src/commands/shell/shell_commands.cpp
void register_update_commands(CommandTable& table);    // src/commands/update/update_commands.cpp
void register_import_commands(CommandTable& table);    // src/commands/import/register.cpp
void register_lookup_commands(CommandTable& table);    // src/commands/lookup/register.cpp
void register_generate_commands(CommandTable& table);  // src/commands/generate/register.cpp
void register_grf_commands(CommandTable& table);       // src/commands/grf/register.cpp
void register_sprite_commands(CommandTable& table);    // src/commands/sprites/register.cpp

}  // namespace tovik
