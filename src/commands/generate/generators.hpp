// The generate family's generators and the command bodies that do more than run one; the
// generators take the translator as a parameter so they run with any translator in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/generate/description_block.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/records/results.hpp"
#include "commands/records/rows.hpp"
#include "lib/app.hpp"
#include "lib/dispatcher.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// The one argument of the generators: their params record (rows.hpp).
inline constexpr char kParamsKey[] = "params";

// The run of a list page: its kind folder, what a row is called in a refusal, and the page's run
// fields (TOVIK_LIST_RUN_FIELDS).
template <class Params>
output::OutputRun list_run(std::string_view kind, std::string_view row_kind, const Params& params) {
    return {.kind = std::string(kind),
            .append = params.append,
            .list = params.list,
            .moves = params.moves,
            .moves_asked = params.moves_asked,
            .edits = params.edits,
            .edits_asked = params.edits_asked,
            .row_kind = std::string(row_kind),
            .rewrite = params.rewrite};
}

// The run of an item list page: rAthena loads the other item folders' databases into the same
// table, so the run checks its ids and names against them too.
template <class Params>
output::OutputRun item_list_run(std::string_view kind, const Params& params) {
    output::OutputRun run = list_run(kind, kind, params);
    run.other_item_databases = output::output_files::other_item_databases(kind);
    return run;
}

// The command bodies that do more than run their generator (the others are rows of register.cpp).
Result<void> generate_all(const Args& args, App& app, AnswerWriter& out);  // headgear.cpp
Result<OrderedJson> read_last_ids(const Args& args, App& app);             // last_ids.cpp
Result<OrderedJson> clear_generated_files(const Args& args, App& app);     // clear_files.cpp

// generate_all: accessoryid.txt, accname.txt, itemInfo.lua, item_db_equip.yml in generated/headgear.
Result<void> generate_headgear(App& app, const GenerateParams& params, const ScriptTranslator& translate,
                               output::RunReport* report = nullptr);

// generate_etc: item_db.yml, iteminfo.lua, itemmoveinfov5.txt in generated/etc.
Result<void> generate_etc_items(App& app, const GenerateEtcParams& params, const ScriptTranslator& translate,
                                output::RunReport* report = nullptr);

// read_last_ids: the largest view id and item id in the headgear output.
Result<LastIds> read_last_ids(App& app);

// clear_generated_files: empties the existing output files of headgear, weapon, garment and etc.
Result<void> clear_generated_files(App& app);

// generated/package: item_db.yml, item_packages.yml, iteminfo.lua, selectpackageitem.lub.
Result<void> generate_package(App& app, const GeneratePackageParams& params,
                              output::RunReport* report = nullptr);

// generated/weapon: weapontable.lub (always anew), itemdb.yml, custom_iteminfo.lua.
Result<void> generate_weapons(App& app, const GenerateWeaponsParams& params,
                              const ScriptTranslator& translate, output::RunReport* report = nullptr);

// generated/mob: npcidentity.lub, jobname.lub, mob_db.yml.
Result<void> generate_mob(App& app, const GenerateMobParams& params, output::RunReport* report = nullptr);

// generated/npc: npcidentity.lub, jobname.lub, npc.hpp, script_constants.hpp.
Result<void> generate_npc(App& app, const GenerateNpcParams& params, output::RunReport* report = nullptr);

// Where the robe sprite templates are looked for besides the resource directory.
struct RobeTemplateRoots {
    std::optional<std::filesystem::path> fallback_root;
};
// The program's setting: no fallback folder (a folder of the build machine means nothing elsewhere).
RobeTemplateRoots default_robe_template_roots();

// generated/garment: spriterobeid.lua, spriterobename.lua, transparentitem.lua, itemdb.yml,
// custom_iteminfo.lua, then the robe sprite folders.
Result<void> generate_garments(App& app, const GenerateGarmentsParams& params,
                               const ScriptTranslator& translate, const RobeTemplateRoots& templates,
                               output::RunReport* report = nullptr);

// generated/shop_npc.txt, written anew; asks before it drops lines that are not the list's.
Result<void> generate_shop_npc(App& app, const GenerateShopNpcParams& params,
                               output::RunReport* report = nullptr);

// A generator's answer: {"written": keys per file} ({"question": text} when it asked instead),
// written straight out: a long list's keys run to megabytes. The report is left to be freed
// after the answer.
Result<void> write_run_answer(AnswerWriter& out, Result<void> done, output::RunReport& report);

// Text builders (pure).
std::string mob_db_entry(const MobRow& row, std::uint32_t mob_id);
Result<std::string> shop_npc_text(const std::vector<ShopEntryDto>& shops);

}  // namespace tovik::generate
