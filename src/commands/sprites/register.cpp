// The sprites family's commands. Each command's body is the function of its name, in the
// file named beside it.
#include "commands/grf/archive_commands.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

constexpr const char* kArchive[] = {grf_arg::kGrfPath};
constexpr const char* kListAll[] = {grf_arg::kGrfPath, grf_arg::kColumns};
constexpr const char* kExtractSprite[] = {grf_arg::kGrfPath, sprite_arg::kActPath, sprite_arg::kSprPath};
constexpr const char* kExtractAll[] = {grf_arg::kGrfPath, sprite_arg::kSpriteType};

constexpr CommandEntry kCommands[] = {
    {"grf_list_all_sprites", Runs::Sync, grf_list_all_sprites, kListAll},           // archive_sprites.cpp
    {"grf_list_npc_sprites", Runs::Sync, grf_list_npc_sprites, kArchive},           // archive_sprites.cpp
    {"grf_list_mob_sprites", Runs::Sync, grf_list_mob_sprites, kArchive},           // archive_sprites.cpp
    {"grf_extract_sprite", Runs::Sync, grf_extract_sprite, kExtractSprite},         // archive_sprites.cpp
    {"grf_extract_all_sprites", Runs::Sync, grf_extract_all_sprites, kExtractAll},  // archive_sprites.cpp
    {"pick_spr_file", Runs::Sync, pick_spr_file},                                   // pickers.cpp
    {"pick_and_read_spr", Runs::Sync, pick_and_read_spr},                           // pickers.cpp
    {"pick_and_read_act", Runs::Sync, pick_and_read_act},                           // pickers.cpp
    {"pick_and_read_spr_act", Runs::Sync, pick_and_read_spr_act},                   // pickers.cpp
    {"pick_and_read_spr_act_bulk", Runs::Sync, pick_and_read_spr_act_bulk},         // pickers.cpp
};

}  // namespace

void register_sprite_commands(CommandTable& table) {
    table.add("sprite", kCommands);
}

}  // namespace tovik
