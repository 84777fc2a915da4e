// Commands of this family are added to the table here.
#include "commands/import/import_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {

void register_import_commands(CommandTable& table) {
    using Body = Result<OrderedJson> (*)(App&);
    const std::pair<const char*, Body> commands[] = {
        {"import_items", import_items},
        {"import_weapons", import_weapons},
        {"import_garments", import_garments},
        {"import_etc", import_etc},
        {"pick_folder", pick_folder},
        {"load_item_db", load_item_db},
        {"load_item_combos", load_item_combos},
        {"load_bonus_templates", load_bonus_templates},
        {"get_bonus_templates_path", get_bonus_templates_path},
        {"open_bonus_templates_file", open_bonus_templates_file},
    };
    for (const auto& [name, body] : commands)
        table.add(name, Runs::Sync, [body](const Args&, App& app) { return body(app); });
}

}  // namespace tovik
