// Each generator answers through the headless runner, with the real dispatcher and translator.
#include <gtest/gtest.h>

#include <cstdlib>

#include "run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

struct InvokeCase {
    const char* command;
    json params;
    std::string written;  // a file the run must leave, relative to generated/
};

class HeadlessRunner : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(HeadlessRunner, AnswersNull) {
    const std::filesystem::path runner = std::filesystem::path(TOVIK_BINARY_DIR) / "tovik-invoke";
    if (!std::filesystem::exists(runner)) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir resources;
    // The runner shows the folder with xdg-open: a stand-in that does nothing keeps the desktop out.
    test::write_file(resources.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(resources.path() / "xdg-open", std::filesystem::perms::owner_all);
    test::write_file(resources.path() / "args.json", json{{"params", GetParam().params}}.dump());
    const std::string dir = resources.path().string();
    std::string command = "PATH='" + dir + "':\"$PATH\" '" + runner.string() + "' --resource-dir '" + dir +
                          "' " + GetParam().command + " @'" + dir + "/args.json' > '" + dir +
                          "/out.txt' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::read_file(resources.path() / "out.txt");
    EXPECT_EQ(test::read_file(resources.path() / "out.txt"), "null\n");
    EXPECT_TRUE(std::filesystem::exists(resources.path() / "generated" / GetParam().written));
}

json descriptions() {
    return {{"20000", {{"description", "Sharp."}, {"script", "bonus bStr,1;"}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HeadlessRunner,
    ::testing::Values(
        InvokeCase{"generate_package",
                   {{"entries", {{{"item_id", 1}, {"aegis_name", "Box"}, {"groups", json::array()}}}}},
                   "package/item_packages.yml"},
        InvokeCase{"generate_weapons",
                   {{"item_id_start", 20000},
                    {"weapon_id_start", 2000},
                    {"weapons", {test::plain_weapon_row()}},
                    {"descriptions", descriptions()}},
                   "weapon/custom_iteminfo.lua"},
        InvokeCase{
            "generate_mob", {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("a")}}}, "mob/mob_db.yml"},
        InvokeCase{
            "generate_npc",
            {{"npc_id_start", 10000}, {"npcs", {{{"sprite_name", "a"}, {"npc_name", "A"}, {"npc_id", 0}}}}},
            "npc/npc.hpp"},
        InvokeCase{"generate_garments",
                   {{"item_id_start", 20000},
                    {"spriterobe_id_start", 1},
                    {"costume", false},
                    {"garments", {test::plain_garment_row()}},
                    {"descriptions", descriptions()}},
                   "garment/transparentitem.lua"},
        InvokeCase{"generate_shop_npc", {{"shops", json::array()}}, "shop_npc.txt"}),
    [](const auto& info) { return std::string(info.param.command); });

}  // namespace
}  // namespace tovik::generate
