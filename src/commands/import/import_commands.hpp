// Bodies of the import family's commands; register.cpp puts them in the command table.
#pragma once

#include "commands/records/results.hpp"
#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik {

// Picked BMP images (SPR sprites for garments) become new rows, one per accepted file.
Result<OrderedJson> import_items(App& app);
Result<OrderedJson> import_weapons(App& app);
Result<OrderedJson> import_etc(App& app);
Result<OrderedJson> import_garments(App& app);
Result<OrderedJson> pick_folder(App& app);

Result<OrderedJson> load_item_db(App& app);
Result<OrderedJson> load_item_combos(App& app);

Result<OrderedJson> load_bonus_templates(App& app);
Result<OrderedJson> get_bonus_templates_path(App& app);
Result<OrderedJson> open_bonus_templates_file(App& app);

}  // namespace tovik
