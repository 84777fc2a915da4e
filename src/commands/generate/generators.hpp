// Bodies of the headgear and etc generators and of the last-ids and clearing commands. The
// translator is a parameter so the bodies run with any translator in tests.
#pragma once

#include "commands/generate/description_block.hpp"
#include "commands/records/results.hpp"
#include "commands/records/rows.hpp"
#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// generate_all: accessoryid.txt, accname.txt, itemInfo.lua, item_db_equip.yml in generated/headgear.
Result<void> generate_headgear(App& app, const GenerateParams& params, const ScriptTranslator& translate);

// generate_etc: item_db.yml, iteminfo.lua, itemmoveinfov5.txt in generated/etc.
Result<void> generate_etc_items(App& app, const GenerateEtcParams& params, const ScriptTranslator& translate);

// read_last_ids: the largest view id and item id in the headgear output.
Result<LastIds> read_last_ids(App& app);

// clear_generated_files: empties the existing output files of headgear, weapon, garment and etc.
Result<void> clear_generated_files(App& app);

}  // namespace tovik::generate
