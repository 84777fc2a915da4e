// Files a person saved by hand that the next run must not damage: a YAML database they broke, a
// value too long to read back, a client's table longer than a row, and the first free start a
// name clash cannot use.
#include <gtest/gtest.h>

#include "commands/output/row_record.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json hats(const std::vector<std::string>& names, bool append, std::uint32_t item_start = 40100) {
    return {{"view_id_start", 30000}, {"item_id_start", item_start},
            {"costume", false},       {"items", test::plain_hat_rows(names)},
            {"append", append},       {"list", "tvk"}};
}

TEST(HandSaved, AYamlDatabaseAPersonBrokeIsRefusedByFileAndLine) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_all", hats({"Tvk_Hat"}, true)).ok);
    const fs::path db = run.out("headgear") / "item_db_equip.yml";
    std::string text = test::read_file(db);
    const std::size_t at = text.find("    Locations:\n");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, std::string("    Locations:\n").size());
    test::write_file(db, text);
    for (bool append : {true, false}) {
        CallOutcome refused = run.run("generate_all", hats({"Tvk_Hat"}, append));
        ASSERT_FALSE(refused.ok) << refused.payload;
        EXPECT_EQ(refused.payload,
                  "item_db_equip.yml line 6 is not a row of this file: Head_Top: true. Remove that line (or "
                  "the file) and Generate again.\nNothing was written.");
        EXPECT_EQ(test::read_file(db), text);
    }
}

// What the YAML reading passes: block scalars, sequences of mappings, plain values going on.
TEST(HandSaved, YamlThatRathenaReadsIsNoFault) {
    test::GeneratorRun run;
    fs::create_directories(run.out("headgear"));
    const std::string held =
        "  - Id: 7\n    AegisName: Held\n    Name: A long\n      name going on\n    Script: |\n"
        "      bonus bStr,1;\n        if (x) { a: b }\n    Drops:\n      - Item: Apple\n        Rate: 100\n"
        "    Flags:\n      BuyingStore: true  # a note\n";
    test::write_file(run.out("headgear") / "item_db_equip.yml", held);
    CallOutcome done = run.run("generate_all", hats({"Tvk_Hat"}, true));
    ASSERT_TRUE(done.ok) << done.payload;
    EXPECT_EQ(run.file("headgear", "item_db_equip.yml").substr(0, held.size()), held);
}

TEST(HandSaved, ARowLongerThanTheBoundIsRefusedBeforeWritingNamingRowAndField) {
    test::GeneratorRun run;
    json params = hats({"Tvk_Hat"}, true);
    params["items"][0]["display_name"] = std::string((std::size_t{17} << 20), 'x');
    CallOutcome refused = run.run("generate_all", params);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.payload,
        "headgear row 1: itemInfo.lua: its identifiedDisplayName makes the row longer than 16 MiB, which "
        "no later run reads back; shorten it\n"
        "headgear row 1: item_db_equip.yml: its Name makes the row longer than 16 MiB, which no later "
        "run reads back; shorten it\nNothing was written.");
    EXPECT_FALSE(fs::exists(run.out("headgear")));
}

// A client's own table longer than the longest row is read whole, as the client's tables are.
TEST(HandSaved, AClientTableLongerThanARowMerges) {
    test::GeneratorRun run;
    // Long names and one value: Lua 5.1 holds at most 2^18 constants in one table constructor.
    std::string table = "-- the client's table\nACCESSORY_IDs = {\n";
    const std::string name =
        "\tACCESSORY_A_RATHER_LONG_SPRITE_NAME_OF_A_CLIENT_THAT_NAMES_EVERY_HAT_AT_LENGTH_";
    for (int n = 1; n <= 200000; ++n) table += name + std::to_string(n) + " = 7,\n";
    table += "}\n";
    ASSERT_GT(table.size(), std::size_t{16} << 20);
    fs::create_directories(run.out("headgear"));
    test::write_file(run.out("headgear") / "accessoryid.txt", table);
    json params = hats({"Tvk_Hat"}, true);
    params["view_id_start"] = 500000;
    CallOutcome done = run.run("generate_all", params);
    ASSERT_TRUE(done.ok) << done.payload.substr(0, 300);
    const test::LuaRun lua =
        test::run_lua(run.file("headgear", "accessoryid.txt") +
                      "\nlocal n = 0 for _ in pairs(ACCESSORY_IDs) do n = n + 1 end print(n, "
                      "ACCESSORY_IDs.ACCESSORY_Tvk_Hat)\n");
    EXPECT_EQ(lua.output, "200001\t500000\n");
}

// An AegisName held elsewhere stays held whatever the ids: no start is offered for it, and the
// refusal says what would help; an id clash alone offers a start the same run accepts.
TEST(HandSaved, TheFirstFreeStartIsOfferedOnlyWhereItClearsEveryClash) {
    test::GeneratorRun run;
    fs::create_directories(run.out("etc"));
    test::write_file(run.out("etc") / "item_db.yml",
                     "  - Id: 40100\n    AegisName: Red_Stone\n  - Id: 50000\n    AegisName: Tvk_Cap\n");
    CallOutcome named = run.run("generate_all", hats({"Tvk_Hat", "Tvk_Cap"}, true));
    ASSERT_FALSE(named.ok);
    EXPECT_EQ(
        named.payload,
        "headgear row 1: etc/item_db.yml: the item id 40100 is already there (Id 40100 Red_Stone); this "
        "list's Tvk_Hat would write it again\n"
        "headgear row 2: etc/item_db.yml: the AegisName Tvk_Cap is already there (Id 50000 Tvk_Cap); "
        "this list's Tvk_Cap would write it again\n"
        "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is "
        "held whatever the ids are. Rename this list's rows that would write it, or remove the rows "
        "that hold it from the files, and Generate again.\nNothing was written.");
    CallOutcome ids = run.run("generate_all", hats({"Tvk_Hat", "Tvk_Hood"}, true));
    ASSERT_FALSE(ids.ok);
    const std::string offered = "The first free item id start is ";
    const std::size_t at = ids.payload.find(offered);
    ASSERT_NE(at, std::string::npos) << ids.payload;
    const std::uint32_t start =
        static_cast<std::uint32_t>(std::stoul(ids.payload.substr(at + offered.size())));
    CallOutcome taken = run.run("generate_all", hats({"Tvk_Hat", "Tvk_Hood"}, true, start));
    EXPECT_TRUE(taken.ok) << taken.payload;
}

}  // namespace
}  // namespace tovik::output
