// Each generator answers through the headless runner, with the real dispatcher and translator.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "lib/text.hpp"
#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

// Starts the built tovik-invoke program through a shell, in a fresh temporary resource directory,
// and checks its exit status, its output text and the files it leaves. A table of cases drives the
// parameterised test, one command to a case: the parameters go to args.json, the output is caught
// in out.txt, and both it and the written file are looked at afterwards. Two further tests cover
// runs that end in a question, which exit with status 3 and print JSON with an "ask" key. Without
// the built program the tests are skipped.
struct InvokeCase {
    const char* command;
    json params;
    std::string written;  // a file the run must leave, relative to generated/
    std::string answer;   // the runner's output line; "{}" stands for the resource directory
};

// The plain TEST further down can share this name because the instantiation puts its prefix before
// it: these cases run as Commands/HeadlessRunner.
class HeadlessRunner : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(HeadlessRunner, AnswersAndWrites) {
    const std::filesystem::path runner = std::filesystem::path(TOVIK_BINARY_DIR) / "tovik-invoke";
    if (!std::filesystem::exists(runner)) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir resources;
    // The runner shows the folder with xdg-open: a stand-in that does nothing keeps the desktop out.
    test::write_file(resources.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
    // A PATH search passes over a file without the execute bit, so without this line the shell
    // would go on to the desktop's own xdg-open.
    std::filesystem::permissions(resources.path() / "xdg-open", std::filesystem::perms::owner_all);
    // Passing the parameters in a file keeps the quotes of the JSON away from the shell.
    test::write_file(resources.path() / "args.json", json{{"params", GetParam().params}}.dump());
    const std::string dir = resources.path().string();
    // The temporary directory comes first on PATH, so its xdg-open wins. $PATH stands in double
    // quotes because the shell must expand it, while the paths stand in single quotes. The order
    // of the redirections matters: 2>&1 after the file sends both streams to out.txt, so a stray
    // line on the error stream also fails the comparison below.
    std::string command = "PATH='" + dir + "':\"$PATH\" '" + runner.string() + "' --resource-dir '" + dir +
                          "' " + GetParam().command + " @'" + dir + "/args.json' > '" + dir +
                          "/out.txt' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::read_file(resources.path() / "out.txt");
    // The whole text is compared, so key order and spacing count too. Only the garment case has a
    // "{}" to fill, in its note.
    EXPECT_EQ(test::read_file(resources.path() / "out.txt"), fill_text(GetParam().answer, {dir}) + "\n");
    EXPECT_TRUE(std::filesystem::exists(resources.path() / "generated" / GetParam().written));
}

// The key is the item id as text. It matches the item_id_start of 20000 in the weapon and garment
// cases, whose single row takes that first id.
json descriptions() {
    return {{"20000", {{"description", "Sharp."}, {"script", "bonus bStr,1;"}}}};
}

// The command doubles as the test's name, and googletest wants names unique within an
// instantiation, so a second case for one command needs another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Commands, HeadlessRunner,
    ::testing::Values(
        InvokeCase{"generate_package",
                   {{"entries",
                     {{{"item_id", 1},
                       {"aegis_name", "Box"},
                       {"groups", {{{"group_id", 1}, {"group_name", "G"}, {"items", json::array()}}}}}}}},
                   "package/item_packages.yml",
                   R"({"written":{"item_db.yml":["1"],"item_packages.yml":["Box"],"iteminfo.lua":["1"],)"
                   R"("selectpackageitem.lub":["1"]}})"},
        InvokeCase{"generate_weapons",
                   {{"item_id_start", 20000},
                    {"weapon_id_start", 2000},
                    {"weapons", {test::plain_weapon_row()}},
                    {"descriptions", descriptions()}},
                   "weapon/custom_iteminfo.lua",
                   R"({"written":{"custom_iteminfo.lua":["20000"],"itemdb.yml":["20000"],"weapontable.lub":)"
                   R"(["WEAPONTYPE_Wep_blade","Weapon_IDs.WEAPONTYPE_Wep_blade"]}})"},
        InvokeCase{
            "generate_mob",
            {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("a")}}},
            "mob/mob_db.yml",
            R"({"written":{"jobname.lub":["jobtbl.JT_A"],"mob_db.yml":["4000"],"npcidentity.lub":["JT_A"]}})"},
        InvokeCase{
            "generate_npc",
            {{"npc_id_start", 10000}, {"npcs", {{{"sprite_name", "a"}, {"npc_name", "A"}, {"npc_id", 0}}}}},
            "npc/npc.hpp",
            R"({"written":{"jobname.lub":["jobtbl.JT_A"],"npc.hpp":["JT_A"],"npcidentity.lub":["JT_A"],)"
            R"("script_constants.hpp":["export_constant_npc(JT_A);"]}})"},
        InvokeCase{
            "generate_garments",
            {{"item_id_start", 20000},
             {"spriterobe_id_start", 1},
             {"costume", false},
             {"garments", {test::plain_garment_row()}},
             {"descriptions", descriptions()}},
            "garment/transparentitem.lua",
            R"({"written":{"custom_iteminfo.lua":["20000"],"itemdb.yml":["20000"],"spriterobeid.lua":["ROBE_wing"],)"
            R"("spriterobename.lua":["SPRITE_ROBE_IDs.ROBE_wing"],"transparentitem.lua":["1"]},)"
            R"("note":"The robe sprite folders were not written: {}/sprite_template/data/sprite holds no robe )"
            R"(sprite template folder."})"},
        InvokeCase{"generate_shop_npc",
                   {{"shops", json::array()}},
                   "shop_npc.txt",
                   R"({"written":{"shop_npc.txt":[]}})"}),
    [](const auto& info) { return std::string(info.param.command); });

// A run that asks instead of writing exits with a status of its own.
TEST(HeadlessRunner, ARunThatAsksExitsWithItsOwnStatus) {
    const std::filesystem::path runner = std::filesystem::path(TOVIK_BINARY_DIR) / "tovik-invoke";
    if (!std::filesystem::exists(runner)) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir resources;
    test::write_file(resources.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(resources.path() / "xdg-open", std::filesystem::perms::owner_all);
    const std::string dir = resources.path().string();
    // Each call overwrites args.json and out.txt but keeps the generated folder, so a later run
    // meets what the earlier ones wrote.
    auto run = [&](const json& params) {
        test::write_file(resources.path() / "args.json", json{{"params", params}}.dump());
        const std::string command = "PATH='" + dir + "':\"$PATH\" '" + runner.string() +
                                    "' --resource-dir '" + dir + "' generate_mob @'" + dir +
                                    "/args.json' > '" + dir + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        // std::system gives a wait status, not the exit code, so the 3 has to be unpacked. A run
        // ended by a signal gives -1, which matches no expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The list "first" writes mob 4000. The list "second" would replace that row with mob 4001, so
    // it asks; the same parameters with append set keep the old row and go through.
    json params = {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("a")}}, {"list", "first"}};
    ASSERT_EQ(run(params), 0) << test::read_file(resources.path() / "out.txt");
    params["list"] = "second";
    params["mobs"] = {test::plain_mob_row("b")};
    params["mob_id_start"] = 4001;
    EXPECT_EQ(run(params), 3);
    EXPECT_EQ(json::parse(test::read_file(resources.path() / "out.txt"))["ask"], "rewrite");
    params["append"] = true;
    EXPECT_EQ(run(params), 0) << test::read_file(resources.path() / "out.txt");
}

// A question of any size exits as one: 3,000 items moving give an answer over a MiB.
TEST(HeadlessRunner, ALongQuestionExitsAsAQuestion) {
    if (!std::filesystem::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
    std::vector<std::string> names;
    for (int n = 0; n < 3000; ++n) names.push_back("Wide_Hat_" + std::to_string(n));
    // Each item moves its item id and its view id.
    const auto hats = [&](std::uint32_t item_start, const std::string& list) {
        // The view id follows the item id: 40100 gives 9000 and 40101 gives 9001. The subtraction
        // is unsigned, so item_start must not be below 31100.
        return json{{"view_id_start", item_start - 31100},
                    {"item_id_start", item_start},
                    {"costume", false},
                    {"items", test::plain_hat_rows(names)},
                    {"append", true},
                    {"list", list}};
    };
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_all", hats(40100, "monday")).ok);
    const std::string before = run.file("headgear", "item_db_equip.yml");
    // Starting one higher under another list name shifts all 3,000 hats: the first goes from 40100
    // to 40101 and the last from 43099 to 43100.
    test::InvokeRun asked = test::run_invoke_limited(run.dir.path(), "true", "generate_all",
                                                     json{{"params", hats(40101, "tuesday")}}.dump());
    EXPECT_EQ(asked.exit_code, 3) << asked.err;
    // 1 << 20 is 1,048,576 bytes, which 3,000 items pass at about 350 bytes each.
    EXPECT_GT(asked.out.size(), std::size_t{1} << 20);
    EXPECT_EQ(json::parse(asked.out)["ask"], "moves");
    // A question must come before any write, so the file still holds the first list's ids.
    EXPECT_EQ(run.file("headgear", "item_db_equip.yml"), before);
}

}  // namespace
}  // namespace tovik::generate
