// The lookup family's commands: item data and icons from Divine Pride, NPC sprites from the
// NPC list site. Each command's body is the function of its name, in the file named beside it.
#include "commands/lookup/web_lookups.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

using namespace lookup_arg;
constexpr const char* kNpcSprite[] = {kUrl};
constexpr const char* kItem[] = {kItemId, kApiKey};
constexpr const char* kItemIcon[] = {kItemId};

// Beside the command queue: a slow site must not hold the window's other commands.
constexpr CommandEntry kCommands[] = {
    {"fetch_npc_sprite", Runs::Task, fetch_npc_sprite, kNpcSprite},                         // web_lookups.cpp
    {"fetch_divine_pride_item", Runs::Task, fetch_divine_pride_item, kItem},                // web_lookups.cpp
    {"fetch_divine_pride_item_icon", Runs::Task, fetch_divine_pride_item_icon, kItemIcon},  // web_lookups.cpp
};

}  // namespace

void register_lookup_commands(CommandTable& table) {
    table.add("lookup", kCommands);
}

}  // namespace tovik
