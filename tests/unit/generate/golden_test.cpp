// Whole outputs of the package, weapon, garment, monster, NPC and shop generators against golden
// files (TOVIK_UPDATE_GOLDEN=1 rewrites them), each read back by yaml-cpp or Lua 5.1.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/generate/generators.hpp"
#include "commands/output/output_files.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;
namespace output_files = output::output_files;

// Shared by the weapon and garment runs. The keys are item ids as text: 20000 is the start id in
// weapon_params, and 19001 is one past the start id in garment_params. In "combos" a bar parts the
// item names from the bonus script.
json descriptions() {
    // The inner quotes and the CRLF between the two bonuses put escaping and line ends into the
    // output under test.
    return {{"20000", {{"description", "A sharp \"blade\"."}, {"script", "bonus bStr,1;\r\nbonus bAtk,5;"}}},
            {"19001",
             {{"description", "Soft."}, {"script", "bonus bMdef,2;"}, {"combos", "Wing,Hat|bonus bLuk,1;"}}}};
}

// Three weapons that differ only where the run needs another branch. Numbers are given as text
// here, unlike the monster rows, which carry JSON numbers.
json weapon_params() {
    // The space and dash are deliberate: weapon_constant_name drops both, giving
    // WEAPONTYPE_Wep_mysword2.
    json blade = {{"sprite_name", "my sword-2"},
                  {"display_name", "Blade"},
                  {"weapon_type", "WEAPONTYPE_SWORD"},
                  {"weapon_subtype", "1hSword"},
                  {"weapon_location", "Right_Hand"},
                  {"weapon_level", "2"},
                  {"slot", "1"},
                  {"attack", "100"},
                  {"range", "1"},
                  {"weight", "50"},
                  {"refineable", "1"},
                  {"jobs", "Knight, Crusader"}};
    // Copying a json value copies its whole tree, so the update below leaves blade alone. update
    // replaces the keys it names and keeps the rest: whip gets range 2 but still has attack 100,
    // weight 50 and slot 1.
    json whip = blade;
    whip.update({{"sprite_name", "rope"},
                 {"display_name", "Rope"},
                 {"weapon_type", "WEAPONTYPE_WHIP"},
                 {"weapon_subtype", "Whip"},
                 {"jobs", "BardDancer"},
                 {"range", "2"}});
    // Still a 1hSword by type, but flagged as a costume for this row alone and with an empty job
    // list.
    json shadow = blade;
    shadow.update(
        {{"sprite_name", "shade"}, {"display_name", "Shade"}, {"costume_weapon", true}, {"jobs", ""}});
    return {{"item_id_start", 20000},
            {"weapon_id_start", 2000},
            {"weapons", {blade, whip, shadow}},
            {"descriptions", descriptions()}};
}

json garment_params() {
    json wing = {{"sprite_name", "Angel Wing"},
                 {"display_name", "Wing"},
                 {"slot", "1"},
                 {"defense", "2"},
                 {"weight", "30"},
                 {"refineable", "1"}};
    // Pairs an empty defense cell with a costume flag on the row, while "costume" for the whole
    // run stays false below.
    json cape = {{"sprite_name", "cape"},  {"display_name", "Cape"}, {"slot", "0"},
                 {"defense", ""},          {"weight", "10"},         {"refineable", "0"},
                 {"costume_garment", true}};
    return {{"item_id_start", 19000},
            {"spriterobe_id_start", 200},
            {"costume", false},
            {"garments", {wing, cape}},
            {"descriptions", descriptions()}};
}

// The written ids count up from mob_id_start, so these two become 4000 and 4001; the mob_id values
// 1002 and 1003 do not become the Id of an entry.
json mob_params() {
    json poring = {{"sprite_name", "PORING"},
                   {"mob_name", "Poring"},
                   {"mob_id", 1002},
                   {"level", 1},
                   {"hp", 55},
                   {"base_exp", 150},
                   {"job_exp", 40},
                   {"atk_min", 8},
                   {"atk_max", 1},
                   {"def", 2},
                   {"mdef", 5},
                   {"str", 6},
                   {"agi", 1},
                   {"vit", 1},
                   {"dex", 6},
                   {"luk", 30},
                   {"move_speed", 150},
                   {"attack_delay", 1872},
                   {"walk_speed", 400},
                   {"size", "Medium"},
                   {"race", "Plant"},
                   {"element", "Water"},
                   {"ai", 2}};
    // Leaves out size, race, element and the base stats, so their defaults are used, and sets sp,
    // mvp_exp, resistance and damage_taken, which poring lacks. The quotes in mob_name must
    // survive into YAML.
    json boss = {{"sprite_name", "golden king"},
                 {"mob_name", "King \"G\""},
                 {"mob_id", 1003},
                 {"level", 99},
                 {"hp", 1000000},
                 {"sp", 500},
                 {"mvp_exp", 9000},
                 {"atk_min", 900},
                 {"atk_max", 1200},
                 {"def", 80},
                 {"mdef", 60},
                 {"resistance", 10},
                 {"move_speed", 150},
                 {"attack_delay", 1000},
                 {"damage_taken", 50},
                 {"mob_class", "Boss"},
                 {"ai", 21}};
    return {{"mob_id_start", 4000}, {"mobs", {poring, boss}}};
}

// As with monsters, the job ids come from npc_id_start: 10000 and 10001, whatever npc_id says. The
// sprite names give JT_4_F_KAFRA and JT_OLD_MAN.
json npc_params() {
    return {{"npc_id_start", 10000},
            {"npcs",
             {{{"sprite_name", "4_f_kafra"}, {"npc_name", "Kafra"}, {"npc_id", 1}},
              {{"sprite_name", "old man"}, {"npc_name", "Old"}, {"npc_id", 2}}}}};
}

// One package with one group; its first item sets only an amount, its second only a refine level
// and a rental time, so each leaves the other's fields to their defaults.
json package_params() {
    json potions = {{"group_id", 1},
                    {"group_name", "Potions"},
                    {"items",
                     {{{"aegis_name", "Red_Potion"}, {"amount", 10}},
                      {{"aegis_name", "Knife"}, {"refine", 7}, {"rental_hours", 24}}}}};
    return {{"entries", {{{"item_id", 30001}, {"aegis_name", "Old_Blue_Box"}, {"groups", {potions}}}}}};
}

// The second shop uses the map name "-", which in rAthena scripts means an NPC that stands on no
// map, hence its zero position. Both shops sell fly, so an item may appear in more than one list.
json shop_params() {
    json potion = {
        {"item_id", 501}, {"aegis_name", "Red_Potion"}, {"display_name", "Red Potion"}, {"price", 50}};
    json fly = {{"item_id", 601}, {"aegis_name", "Wing_Of_Fly"}, {"display_name", "Fly Wing"}, {"price", 60}};
    return {{"shops",
             {{{"shop_name", "Tool Dealer"},
               {"map", "prontera"},
               {"x", 150},
               {"y", 180},
               {"direction", 4},
               {"sprite_id", 83},
               {"items", {potion, fly}}},
              {{"shop_name", "Hidden"},
               {"map", "-"},
               {"x", 0},
               {"y", 0},
               {"direction", 0},
               {"sprite_id", 111},
               {"items", {fly}}}}}};
}

// One generator run: command and params go in, files must come out. The name becomes the test's
// suffix, so it may hold only letters, digits and underscores.
struct GoldenRun {
    const char* name;
    std::string command;
    json params;
    // Names both the output folder and the golden folder. It is empty for the shop run, whose
    // golden files then lie under "shop".
    std::string kind;
    std::vector<std::string> files;
};

class GoldenOutput : public ::testing::TestWithParam<GoldenRun> {};

// What a reader of each file type says about it: YAML and Lua must load as the server and the
// client load them.
void read_back(const std::string& name, const std::string& text) {
    // The list check comes first, so a file that is a bare sequence is not looked up by key; a
    // mapping must have a Body.
    if (name.ends_with(".yml")) {
        YAML::Node node = test::parse_yaml(text);
        EXPECT_TRUE(node.IsSequence() || node["Body"]) << name;
    } else if (name == "iteminfo.lua" || name == "custom_iteminfo.lua") {
        // Tested before the general Lua branch, which would also match these two names but would
        // not notice a table without entries. Names that match no branch, such as .txt and .hpp,
        // get the golden comparison only.
        EXPECT_FALSE(test::lua_item_info_entries(text).empty()) << name;
    } else if (name.ends_with(".lua") || name.ends_with(".lub")) {
        // The name tables index the client's id tables, stood in for here.
        test::LuaRun lua = test::run_lua(
            "local any = {__index = function() return 1 end}\n"
            "jobtbl = setmetatable({}, any)\nSPRITE_ROBE_IDs = setmetatable({}, any)\n" +
            text);
        EXPECT_TRUE(lua.ok) << name << ": " << lua.output;
    }
}

// Items with descriptions run with the stand-in translator, so their files do not follow the
// translator's wording.
Result<void> run_generator(test::GeneratorRun& run, const GoldenRun& golden) {
    nlohmann::json params = golden.params;
    // Weapons and garments are called directly because the command path has no place to pass a
    // translator; the other commands take the route through run.run.
    if (golden.command == "generate_weapons") {
        Result<GenerateWeaponsParams> decoded = decode_record<GenerateWeaponsParams>(params);
        if (!decoded) return decoded.take_error();
        return generate_weapons(run.fake.app, *decoded, test::fake_translate);
    }
    if (golden.command == "generate_garments") {
        Result<GenerateGarmentsParams> decoded = decode_record<GenerateGarmentsParams>(params);
        if (!decoded) return decoded.take_error();
        return generate_garments(run.fake.app, *decoded, test::fake_translate, {});
    }
    CallOutcome outcome = run.run(golden.command, params);
    // On failure the payload is the error text, so both routes report through the same Result.
    if (!outcome.ok) return make_error(outcome.payload);
    return {};
}

TEST_P(GoldenOutput, MatchesItsGoldenFilesAndReadsBack) {
    test::GeneratorRun run;
    Result<void> done = run_generator(run, GetParam());
    // Stops here on failure, since the checks below read the output folder.
    ASSERT_TRUE(done) << done.error();
    // The table of output names lists every file the generator writes.
    std::vector<std::string> written;
    // Only plain files directly in the folder count; subfolders and names starting with a dot are
    // passed over.
    for (const auto& entry : std::filesystem::directory_iterator(run.out(GetParam().kind)))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            written.push_back(entry.path().filename().string());
    std::vector<std::string> listed = GetParam().files;
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(written.begin(), written.end());
    std::sort(listed.begin(), listed.end());
    // A mismatch is recorded without ending the test, so the files are still compared one by one.
    EXPECT_EQ(written, listed);
    for (const std::string& name : GetParam().files) {
        const std::string text = run.file(GetParam().kind, name);
        // The golden path is the kind plus the file name, for example "npc/script_constants.hpp".
        test::expect_golden((GetParam().kind.empty() ? "shop" : GetParam().kind) + "/" + name, text);
        read_back(name, text);
    }
}

// The last argument names each case, giving for example
// Generators/GoldenOutput.MatchesItsGoldenFilesAndReadsBack/weapon. The expected file lists come
// from the program's own table, so a new output must be entered there and also be written.
INSTANTIATE_TEST_SUITE_P(
    Generators, GoldenOutput,
    ::testing::Values(
        GoldenRun{"package", "generate_package", package_params(), "package",
                  output_files::names_of("package")},
        GoldenRun{"weapon", "generate_weapons", weapon_params(), "weapon", output_files::names_of("weapon")},
        GoldenRun{"garment", "generate_garments", garment_params(), "garment",
                  output_files::names_of("garment")},
        GoldenRun{"mob", "generate_mob", mob_params(), "mob", output_files::names_of("mob")},
        GoldenRun{"npc", "generate_npc", npc_params(), "npc", output_files::names_of("npc")},
        GoldenRun{"shop", "generate_shop_npc", shop_params(), "", output_files::names_of("shop")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::generate
