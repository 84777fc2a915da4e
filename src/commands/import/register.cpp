// The import family's commands. Each command's body is the function of its name, in the file
// named beside it.
#include "commands/import/import_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

constexpr CommandEntry kCommands[] = {
    {"import_items", Runs::Sync, import_items},                            // row_import.cpp
    {"import_weapons", Runs::Sync, import_weapons},                        // row_import.cpp
    {"import_garments", Runs::Sync, import_garments},                      // row_import.cpp
    {"import_etc", Runs::Sync, import_etc},                                // row_import.cpp
    {"pick_folder", Runs::Sync, pick_folder},                              // row_import.cpp
    {"load_item_db", Runs::Sync, load_item_db},                            // loaders.cpp
    {"load_item_combos", Runs::Sync, load_item_combos},                    // loaders.cpp
    {"load_bonus_templates", Runs::Sync, load_bonus_templates},            // bonus_templates.cpp
    {"get_bonus_templates_path", Runs::Sync, get_bonus_templates_path},    // bonus_templates.cpp
    {"open_bonus_templates_file", Runs::Sync, open_bonus_templates_file},  // bonus_templates.cpp
};

}  // namespace

void register_import_commands(CommandTable& table) {
    table.add("import", kCommands);
}

}  // namespace tovik
