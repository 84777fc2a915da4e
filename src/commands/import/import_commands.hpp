// Bodies of the import family's commands (register.cpp has the table).
#pragma once

#include "commands/records/results.hpp"
#include "lib/dispatcher.hpp"

namespace tovik {

// Picked BMP images (SPR sprites for garments) become new rows, one per accepted file.
Result<OrderedJson> import_items(const Args& args, App& app);
Result<OrderedJson> import_weapons(const Args& args, App& app);
Result<OrderedJson> import_etc(const Args& args, App& app);
Result<OrderedJson> import_garments(const Args& args, App& app);
Result<OrderedJson> pick_folder(const Args& args, App& app);

Result<OrderedJson> load_item_db(const Args& args, App& app);
Result<OrderedJson> load_item_combos(const Args& args, App& app);

Result<OrderedJson> load_bonus_templates(const Args& args, App& app);
Result<OrderedJson> get_bonus_templates_path(const Args& args, App& app);
Result<OrderedJson> open_bonus_templates_file(const Args& args, App& app);

}  // namespace tovik
