// Bodies of the package, weapon, monster, NPC, garment and shop NPC generators, and the text
// builders they are made of. The translator is a parameter so the bodies run with any in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/generate/description_block.hpp"
#include "commands/records/rows.hpp"
#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// generated/package: item_db.yml, item_packages.yml, iteminfo.lua, selectpackageitem.lub.
Result<void> generate_package(App& app, const GeneratePackageParams& params);

// generated/weapon: weapontable.lub (always anew), itemdb.yml, custom_iteminfo.lua.
Result<void> generate_weapons(App& app, const GenerateWeaponsParams& params, const ScriptTranslator& translate);

// generated/mob: npcidentity.lub, jobname.lub, mob_db.yml.
Result<void> generate_mob(App& app, const GenerateMobParams& params);

// generated/npc: npcidentity.lub, jobname.lub, npc.hpp, script_constants.hpp.
Result<void> generate_npc(App& app, const GenerateNpcParams& params);

// Where the robe sprite templates are looked for besides the resource directory.
struct RobeTemplateRoots {
    std::optional<std::filesystem::path> fallback_root;
};
// The program's setting: no fallback folder (a folder of the build machine means nothing elsewhere).
RobeTemplateRoots default_robe_template_roots();

// generated/garment: spriterobeid.lua, spriterobename.lua, transparentitem.lua, itemdb.yml,
// custom_iteminfo.lua, then the robe sprite folders.
Result<void> generate_garments(App& app, const GenerateGarmentsParams& params, const ScriptTranslator& translate,
                               const RobeTemplateRoots& templates);

// generated/shop_npc.txt, always anew.
Result<void> generate_shop_npc(App& app, const GenerateShopNpcParams& params);

// Text builders (pure).
std::string mob_db_entry(const MobRow& row, std::uint32_t mob_id);
Result<std::string> shop_npc_text(const std::vector<ShopEntryDto>& shops);

}  // namespace tovik::generate
