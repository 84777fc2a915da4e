// The sprites family's commands. Each command's body is the function of its name, in the
// file named beside it.
#include "commands/sprites/sprite_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

constexpr CommandEntry kCommands[] = {
    {"grf_list_all_sprites", Runs::Sync, grf_list_all_sprites},              // archive_sprites.cpp
    {"grf_list_npc_sprites", Runs::Sync, grf_list_npc_sprites},              // archive_sprites.cpp
    {"grf_list_mob_sprites", Runs::Sync, grf_list_mob_sprites},              // archive_sprites.cpp
    {"grf_extract_sprite", Runs::Sync, grf_extract_sprite},                  // archive_sprites.cpp
    {"grf_extract_all_sprites", Runs::Sync, grf_extract_all_sprites},        // archive_sprites.cpp
    {"pick_spr_file", Runs::Sync, pick_spr_file},                            // pickers.cpp
    {"pick_and_read_spr", Runs::Sync, pick_and_read_spr},                    // pickers.cpp
    {"pick_and_read_act", Runs::Sync, pick_and_read_act},                    // pickers.cpp
    {"pick_and_read_spr_act", Runs::Sync, pick_and_read_spr_act},            // pickers.cpp
    {"pick_and_read_spr_act_bulk", Runs::Sync, pick_and_read_spr_act_bulk},  // pickers.cpp
};

}  // namespace

void register_sprite_commands(CommandTable& table) {
    table.add(kCommands);
}

}  // namespace tovik
