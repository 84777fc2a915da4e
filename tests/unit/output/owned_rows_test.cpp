// Generate judges every row by what the output folders hold: the folder's record of the rows the
// program wrote and for which list, the keys as their readers read them, and every item database
// the program writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "commands/output/kept_rows.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/row_scan.hpp"
#include "lib/text.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string row_record_text(const std::vector<RecordedRow>& rows) {
    RowRecordWriter writer;
    for (const RecordedRow& row : rows) writer.add(row);
    return std::move(writer).text();
}

json hats(const std::vector<std::string>& names, std::uint32_t item_start, const std::string& list,
          bool append = true, std::uint32_t view_start = 9000) {
    json items = test::plain_hat_rows(names);
    return {{"view_id_start", view_start},
            {"item_id_start", item_start},
            {"costume", false},
            {"items", items},
            {"append", append},
            {"list", list}};
}

json etc_items(const std::vector<std::string>& names, std::uint32_t item_start, const std::string& list) {
    json rows = json::array();
    for (const std::string& name : names)
        rows.push_back(
            {{"sprite_name", name}, {"display_name", name}, {"buy", "1"}, {"sell", "0"}, {"weight", "1"}});
    return {{"item_id_start", item_start}, {"etc_items", rows}, {"list", list}, {"append", true}};
}

class OwnedRows : public testing::Test {
   protected:
    json answer(const CallOutcome& out) const { return json::parse(out.payload); }
    // "Id AegisName" of each entry of a generated item database, checked loadable and unique.
    std::vector<std::string> entries(const std::string& kind, const std::string& file) const {
        YAML::Node db = test::parse_yaml(run.file(kind, file));
        std::vector<std::string> out;
        std::set<std::string> ids, names;
        for (const YAML::Node& item : db) {
            const std::string id = item["Id"].as<std::string>(), name = item["AegisName"].as<std::string>();
            EXPECT_TRUE(ids.insert(id).second) << "Id " << id << " twice";
            EXPECT_TRUE(names.insert(name).second) << "AegisName " << name << " twice";
            out.push_back(id + " " + name);
        }
        return out;
    }
    std::size_t item_infos() const {
        return test::lua_item_info_entries(run.file("headgear", "itemInfo.lua")).size();
    }
    std::string headgear_files() const {
        std::string all;
        for (const char* name : {"accessoryid.txt", "accname.txt", "itemInfo.lua", "item_db_equip.yml"})
            all += run.exists("headgear", name) ? run.file("headgear", name) : "-";
        return all;
    }
    test::GeneratorRun run;
};

// A second window, or the same page after a restart, sends another list's identity.
TEST_F(OwnedRows, AfterARestartTheSameItemsFromTheSameStartKeepTheirRows) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    const std::string once = headgear_files();
    CallOutcome again = run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "tuesday"));
    ASSERT_TRUE(again.ok) << again.payload;
    EXPECT_TRUE(answer(again).contains("written"));
    EXPECT_EQ(headgear_files(), once);
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40100 Dragon_Helm", "40101 Poring_Cap"}));
}

TEST_F(OwnedRows, AfterARestartAShiftedStartAsksBeforeTheItemsMove) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    const std::string before = headgear_files();
    json params = hats({"Dragon_Helm", "Poring_Cap"}, 40101, "tuesday");
    CallOutcome asked = run.run("generate_all", params);
    ASSERT_TRUE(asked.ok) << asked.payload;
    json asked_answer = answer(asked);
    EXPECT_EQ(asked_answer["moves_asked"].get<std::string>().size(), 16u);
    asked_answer.erase("moves_asked");
    EXPECT_EQ(
        asked_answer,
        json(
            {{"ask", "moves"},
             {"question",
              "2 items move to new ids: each id one higher.\n"
              "Dragon_Helm: item 40100 becomes 40101 in itemInfo.lua and item_db_equip.yml.\n"
              "Poring_Cap: item 40101 becomes 40102 in itemInfo.lua and item_db_equip.yml.\n"
              "Generate gives these rows, written before for the same items, this list's ids. Move them?"},
             {"summary", "2 items move to new ids: each id one higher"},
             {"moves",
              {{{"row", 1},
                {"item", "Dragon_Helm"},
                {"what", "item"},
                {"from", "40100"},
                {"to", "40101"},
                {"files", {"itemInfo.lua", "item_db_equip.yml"}}},
               {{"row", 2},
                {"item", "Poring_Cap"},
                {"what", "item"},
                {"from", "40101"},
                {"to", "40102"},
                {"files", {"itemInfo.lua", "item_db_equip.yml"}}}}},
             {"prompt",
              "Generate gives these rows, written before for the same items, this list's ids. Move them?"}}));
    EXPECT_EQ(headgear_files(), before);
    params["moves"] = true;
    CallOutcome moved = run.run("generate_all", params);
    ASSERT_TRUE(moved.ok) << moved.payload;
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40101 Dragon_Helm", "40102 Poring_Cap"}));
    EXPECT_EQ(item_infos(), 2u);
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"),
              "    ACCESSORY_Dragon_Helm = 9000,\n    ACCESSORY_Poring_Cap = 9001,\n");
}

// The moves are listed in the list's order, not by name, after one line on what happens.
TEST_F(OwnedRows, TheMoveQuestionSaysInOneLineWhatHappensAndListsTheMovesInTheListsOrder) {
    struct Case {
        std::vector<std::string> names;
        std::uint32_t start;
        std::string summary;
        std::vector<std::string> order;
        std::uint32_t view_start = 9000;
    };
    const std::vector<Case> cases = {
        {{"Zeta_Hat", "Alpha_Cap"},
         40097,
         "2 items move to new ids: each id 3 lower",
         {"Zeta_Hat", "Alpha_Cap"}},
        // Each of the two swaps its item id and its view id.
        {{"Alpha_Cap", "Zeta_Hat"},
         40100,
         "2 items move to new ids",
         {"Alpha_Cap", "Alpha_Cap", "Zeta_Hat", "Zeta_Hat"}},
        {{"Alpha_Cap"}, 40102, "1 item moves to new ids: each id one higher", {"Alpha_Cap"}, 9001},
    };
    for (const Case& c : cases) {
        test::GeneratorRun fresh;
        ASSERT_TRUE(fresh.run("generate_all", hats({"Zeta_Hat", "Alpha_Cap"}, 40100, "monday")).ok);
        CallOutcome asked = fresh.run("generate_all", hats(c.names, c.start, "tuesday", true, c.view_start));
        ASSERT_TRUE(asked.ok) << asked.payload;
        const json question = answer(asked);
        EXPECT_EQ(question["summary"], c.summary);
        std::vector<std::string> order;
        for (const json& move : question["moves"]) order.push_back(move["item"]);
        EXPECT_EQ(order, c.order) << c.summary;
        EXPECT_EQ(question["question"].get<std::string>().substr(0, c.summary.size() + 2), c.summary + ".\n");
    }
}

// rAthena loads every item database into one table.
TEST_F(OwnedRows, AnEtcListOverHeadgearIdsAndNamesIsRefused) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "hats")).ok);
    CallOutcome refused = run.run("generate_etc", etc_items({"Red_Stone", "Poring_Cap"}, 40101, "stones"));
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.payload,
        "etc row 1: headgear/item_db_equip.yml: the item id 40101 is already there (Id 40101 Poring_Cap); "
        "this list's Red_Stone would write it again\n"
        "etc row 2: headgear/item_db_equip.yml: the AegisName Poring_Cap is already there (Id 40101 "
        "Poring_Cap); this list's Poring_Cap would write it again\n"
        "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is held "
        "whatever the ids are. Rename this list's rows that would write it, or remove the rows that hold it "
        "from the files, and Generate again.\n"
        "Nothing was written.");
    EXPECT_FALSE(run.exists("etc", "item_db.yml"));
}

// Window 2 wrote a sprite window 1 also has: it is window 2's now, and window 1 removing it
// leaves it.
TEST_F(OwnedRows, TwoListsSharingASpriteKeepTheLastWritersRow) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "window1")).ok);
    json second = hats({"Poring_Cap", "Angel_Hat"}, 40101, "window2", true, 9001);
    ASSERT_TRUE(run.run("generate_all", second).ok);
    CallOutcome removed = run.run("generate_all", hats({"Dragon_Helm"}, 40100, "window1"));
    ASSERT_TRUE(removed.ok) << removed.payload;
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40100 Dragon_Helm", "40101 Poring_Cap", "40102 Angel_Hat"}));
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"),
              "    ACCESSORY_Dragon_Helm = 9000,\n    ACCESSORY_Poring_Cap = 9001,\n    ACCESSORY_Angel_Hat "
              "= 9002,\n");
    // Window 1's own row it dropped goes: its list now holds one row.
    ASSERT_TRUE(run.run("generate_all", hats({}, 40100, "window1")).ok);
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40101 Poring_Cap", "40102 Angel_Hat"}));
}

TEST_F(OwnedRows, AClientTablePutInAfterAFirstRunIsNotTheLists) {
    TOVIK_REQUIRE_CORPUS(corpus);
    ASSERT_TRUE(run.run("generate_all", hats({"Gemmed_Sallet"}, 40100, "list", true, 30000)).ok);
    run.place(corpus / "client" / "accessoryid.lub", "headgear", "accessoryid.txt");
    const std::string stock = run.file("headgear", "accessoryid.txt");
    CallOutcome refused = run.run("generate_all", hats({"Gemmed_Sallet"}, 40100, "list", true, 30000));
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.payload,
        "headgear row 1: accessoryid.txt: the table already gives ACCESSORY_Gemmed_Sallet the id 2211; "
        "this list would give it 30000\nNo id start clears these clashes: a name above (an AegisName, a "
        "constant or an NPC name) is held whatever the ids are. Rename this list's rows that would write "
        "it, or remove the rows that hold it from the files, and Generate again.\nNothing was written.");
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"), stock);
}

// A hostile or stale identity names no row the record gives to it: nothing of the client's goes.
TEST_F(OwnedRows, AnIdentityTheRecordGivesNothingDeletesNothing) {
    TOVIK_REQUIRE_CORPUS(corpus);
    run.place(corpus / "client" / "accessoryid.lub", "headgear", "accessoryid.txt");
    const std::string stock = run.file("headgear", "accessoryid.txt");
    for (const std::string& list :
         std::vector<std::string>{"", "evil", ".tovik-rows", std::string(5000, 'x')}) {
        CallOutcome asked = run.run("generate_all", hats({"my_hat"}, 40100, list, false));
        ASSERT_TRUE(asked.ok) << asked.payload;
        EXPECT_EQ(answer(asked)["ask"], "rewrite");
        EXPECT_EQ(run.file("headgear", "accessoryid.txt"), stock);
    }
    ASSERT_TRUE(run.run("generate_all", hats({"my_hat"}, 40100, "evil")).ok);
    test::LuaRun lua =
        test::run_lua(run.file("headgear", "accessoryid.txt") +
                      "\nlocal n = 0 for _ in pairs(ACCESSORY_IDs) do n = n + 1 end print(n, "
                      "ACCESSORY_IDs.ACCESSORY_my_hat, ACCESSORY_IDs.ACCESSORY_Gemmed_Sallet)\n");
    ASSERT_TRUE(lua.ok) << lua.output.substr(0, 300);
    EXPECT_EQ(lua.output, "2693\t9000\t2211\n");
}

struct SpellingCase {
    const char* name;
    const char* file;
    std::string text;
    std::string refusal;  // a line of the refusal
};

class KeySpellings : public testing::TestWithParam<SpellingCase> {};

TEST_P(KeySpellings, AreTheSameKeyAsTheirReaderReadsThem) {
    test::GeneratorRun run;
    fs::create_directories(run.out("headgear"));
    test::write_file(run.out("headgear") / GetParam().file, GetParam().text);
    CallOutcome refused = run.run("generate_all", hats({"my_hat"}, 30000, "list"));
    ASSERT_FALSE(refused.ok);
    EXPECT_NE(refused.payload.find(GetParam().refusal), std::string::npos) << refused.payload;
    EXPECT_EQ(refused.payload.substr(refused.payload.rfind('\n') + 1), "Nothing was written.");
    EXPECT_EQ(test::read_file(run.out("headgear") / GetParam().file), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeySpellings,
    testing::Values(
        SpellingCase{"QuotedLuaKey", "accessoryid.txt",
                     "ACCESSORY_IDs = {\n\t[\"ACCESSORY_my_hat\"] = 2211,\n}\n",
                     "accessoryid.txt: the table already gives ACCESSORY_my_hat the id 2211; this list would "
                     "give it 9000"},
        SpellingCase{"HexId", "accessoryid.txt", "ACCESSORY_IDs = {\n\tACCESSORY_Other = 0x2328,\n}\n",
                     "accessoryid.txt: the table already gives the id 9000 to ACCESSORY_Other"},
        SpellingCase{"FloatId", "accessoryid.txt", "ACCESSORY_IDs = {\n\tACCESSORY_Other = 9000.0,\n}\n",
                     "accessoryid.txt: the table already gives the id 9000 to ACCESSORY_Other"},
        SpellingCase{"HexItemKey", "itemInfo.lua", "[0x7530] = {\n\tidentifiedDisplayName = \"X\",\n},\n",
                     "itemInfo.lua: the item id 30000 is already there ([0x7530] = {)"},
        SpellingCase{"FloatItemKey", "itemInfo.lua", "[30000.0] = { },\n", "itemInfo.lua: the item id 30000"},
        SpellingCase{"FlowYaml", "item_db_equip.yml", "  - {Id: 30000, AegisName: Flow_Hat}\n",
                     "item_db_equip.yml: the item id 30000 is already there (Id 30000 Flow_Hat)"},
        SpellingCase{"IdNotFirst", "item_db_equip.yml",
                     "  - AegisName: Late_Id\n    Name: Late\n    Id: 30000\n",
                     "item_db_equip.yml: the item id 30000 is already there (Id 30000 Late_Id)"},
        SpellingCase{"AegisNameCase", "item_db_equip.yml", "  - Id: 5\n    AegisName: MY_HAT\n",
                     "item_db_equip.yml: the AegisName my_hat is already there (Id 5 MY_HAT)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LuaKeyText, ReadsKeysAndNumbersAsLuaDoes) {
    for (const auto& [text, key] :
         std::vector<std::pair<std::string, std::string>>{{"NAME", "NAME"},
                                                          {"\"NAME\"", "NAME"},
                                                          {"'NAME'", "NAME"},
                                                          {"0x7530", "30000"},
                                                          {"30000.0", "30000"},
                                                          {"3e4", "30000"},
                                                          {" 30000 ", "30000"},
                                                          {"30000.5", "30000.5"},
                                                          {"007", "7"},
                                                          {"0", "0"},
                                                          {"123456789012345", "123456789012345"},
                                                          {"1234567890123456", "1234567890123456"},
                                                          {"9007199254740993", "9007199254740992"},
                                                          {"jobtbl.JT_A", "jobtbl.JT_A"}})
        EXPECT_EQ(lua_key_text(text), key) << text;
}

// Rows compared as their file's reader reads them: line ends, indentation, comments and the
// spelling of keys and numbers aside; values, strings and YAML nesting count.
TEST(RowMeaning, IsOneForTheSameReadingOnly) {
    struct Case {
        RowShape shape;
        std::string a, b;
        bool same;
    };
    const std::string info = "[40100] = {\n\t\tidentifiedDisplayName = \"Hat\",\n\t\tslotCount = 0,\n\t},\n";
    const std::vector<Case> cases = {
        {RowShape::LuaFields, "ACCESSORY_X = 9000,\n", "\t[\"ACCESSORY_X\"] = 9000,\r\n", true},
        {RowShape::LuaFields, "ACCESSORY_X = 9000,", "ACCESSORY_X=0x2328;", true},
        {RowShape::LuaFields, "ACCESSORY_X = 9000,", "ACCESSORY_X = 9001,", false},
        {RowShape::LuaFields, info,
         "[0x9CA4] = { -- hand\r\n    identifiedDisplayName = \"Hat\",\r\n    [\"slotCount\"] = 0\r\n},\r\n",
         true},
        {RowShape::LuaFields, info,
         "[40100] = {\n\t\tidentifiedDisplayName = \"Hat \",\n\t\tslotCount = 0,\n\t},\n", false},
        {RowShape::LuaFields, "[A.B] = \"x\",", "[A.B] = 'x',", true},
        {RowShape::YamlList, "  - Id: 5\n    AegisName: A\n", "- Id: 5\r\n  AegisName: A\r\n\r\n", true},
        {RowShape::YamlList, "  - Id: 5\n    AegisName: A\n", "  - Id: 5\n    # by hand\n    AegisName: A\n",
         true},
        {RowShape::YamlList, "  - Id: 5\n    Flags:\n      BuyingStore: true\n",
         "  - Id: 5\n    Flags:\n    BuyingStore: true\n", false},
        {RowShape::YamlList, "  - Id: 5\n    AegisName: A\n", "  - Id: 5\n    AegisName: B\n", false},
        {RowShape::Lines, "40100 1 0 1\n", "40100\t1  0 1\r\n", true},
        {RowShape::Lines, "40100 1 0 1\n", "40100 1 0 0\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row_meaning(c.a, c.shape) == row_meaning(c.b, c.shape), c.same) << c.a << "\n" << c.b;
}

// The rows of rAthena's own database, put in the folder, are no list's.
TEST_F(OwnedRows, RathenasOwnItemsClashAndStay) {
    TOVIK_REQUIRE_CORPUS(corpus);
    run.place(corpus / "rathena" / "re" / "item_db_equip.yml", "headgear", "item_db_equip.yml");
    const std::string stock = run.file("headgear", "item_db_equip.yml");
    CallOutcome refused = run.run("generate_all", hats({"Sunglasses", "my_hat"}, 2201, "list"));
    ASSERT_FALSE(refused.ok);
    EXPECT_NE(refused.payload.find("headgear row 1: item_db_equip.yml: the item id 2201 is already there (Id "
                                   "2201 Sunglasses)"),
              std::string::npos)
        << refused.payload.substr(0, 600);
    EXPECT_NE(refused.payload.find("headgear row 1: item_db_equip.yml: the AegisName Sunglasses"),
              std::string::npos);
    // The AegisNames stay held whatever the ids: no start is offered.
    EXPECT_NE(refused.payload.find("\nNo id start clears these clashes: "), std::string::npos);
    EXPECT_EQ(run.file("headgear", "item_db_equip.yml"), stock);
}

// A monster's sprite constant the client's table holds never takes another id.
TEST_F(OwnedRows, AStockMonsterConstantIsNeverGivenAnotherId) {
    TOVIK_REQUIRE_CORPUS(corpus);
    run.place(corpus / "client" / "npcidentity.lub", "mob", "npcidentity.lub");
    json params = {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("PORING")}}, {"append", true}};
    for (bool moves : {false, true}) {
        params["moves"] = moves;
        CallOutcome refused = run.run("generate_mob", params);
        ASSERT_FALSE(refused.ok);
        EXPECT_EQ(
            refused.payload.substr(0, refused.payload.find('\n')),
            "monster row 1: npcidentity.lub: the table already gives JT_PORING the id 1002; this list would "
            "give it 4000");
    }
}

TEST_F(OwnedRows, TwoPackageBoxesWithOneItemIdAreRefused) {
    json box = {{"item_id", 944000},
                {"aegis_name", "Box_A"},
                {"groups", {{{"group_id", 1}, {"group_name", "G"}, {"items", json::array()}}}}};
    json other = box;
    other["aegis_name"] = "Box_B";
    CallOutcome refused = run.run("generate_package", {{"entries", {box, other}}});
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload.substr(0, refused.payload.find('\n')),
              "package row 2: item_db.yml: row 1 of this list writes 944000 too");
    EXPECT_FALSE(run.exists("package", "item_db.yml"));
    // One box appended again and again keeps the files' size.
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run.run("generate_package", {{"entries", {box}}, {"append", true}}).ok);
        sizes.push_back(run.file("package", "iteminfo.lua").size() +
                        run.file("package", "item_db.yml").size() +
                        run.file("package", "selectpackageitem.lub").size());
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[1], sizes[2]);
}

// Another list's rows of the same weapon give way to this list's in the weapon table too: no
// question, and each key is named once.
TEST_F(OwnedRows, TheSameWeaponOfAnotherListAsksNothingAndItsKeysAreNamedOnce) {
    json params = {
        {"item_id_start", 20000}, {"weapon_id_start", 2000}, {"weapons", {test::plain_weapon_row()}}};
    ASSERT_TRUE(run.run("generate_weapons", params).ok);
    params["list"] = "another";
    CallOutcome again = run.run("generate_weapons", params);
    ASSERT_TRUE(again.ok) << again.payload;
    EXPECT_EQ(answer(again)["written"]["weapontable.lub"],
              json({"WEAPONTYPE_Wep_blade", "Weapon_IDs.WEAPONTYPE_Wep_blade"}));
}

// One Generate names the rows its own checks refuse and the clashes of the others together.
TEST_F(OwnedRows, RowFaultsAndClashesAreOneRefusal) {
    fs::create_directories(run.out("etc"));
    test::write_file(run.out("etc") / "item_db.yml", "  - Id: 40101\n    AegisName: Red_Stone\n");
    json params = hats({"Bad_Hat", "Good_Hat"}, 40100, "list");
    params["items"][0]["armor_level"] = "5";
    CallOutcome refused = run.run("generate_all", params);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.payload,
        "headgear row 1: the armour level \"5\" is above 2, the highest rAthena knows\n"
        "headgear row 2: etc/item_db.yml: the item id 40101 is already there (Id 40101 Red_Stone); this "
        "list's Good_Hat would write it again\n"
        "The first free item id start is 40104.\nNothing was written.");
    EXPECT_FALSE(run.exists("headgear", "item_db_equip.yml"));
    // A row fault alone stands as the checks gave it, and makes no folder.
    params["item_id_start"] = 40200;
    test::GeneratorRun fresh;
    CallOutcome alone = fresh.run("generate_all", params);
    ASSERT_FALSE(alone.ok);
    EXPECT_EQ(alone.payload, "headgear row 1: the armour level \"5\" is above 2, the highest rAthena knows");
    EXPECT_FALSE(fs::exists(fresh.out("")));
}

std::vector<std::string> shown(const RowRecord& record);

TEST(RowRecord, ReadsBackWhatItWrote) {
    test::TempDir dir;
    std::vector<RecordedRow> rows = {{"list", "a b.txt", "Hat", "[\"X\"]\n", row_hash("  row,\n")},
                                     {"", "f", "", "k", 0}};
    test::write_file(dir.path() / std::string(kRecordName), row_record_text(rows));
    RowRecord read = read_row_record(dir.path());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.rows()[0].file, "a b.txt");
    EXPECT_EQ(read.rows()[0].key, "[\"X\"]\n");
    EXPECT_EQ(read.rows()[0].hash, row_hash("row,"));
    // Line ends of CR LF throughout, as a Windows editor or a checkout leaves them, read the same.
    std::string crlf;
    for (char c : row_record_text(rows)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(shown(RowRecord::parse(crlf)), shown(read));
    EXPECT_EQ(row_hash("[1] = {\r\n\tA = 1,\r\n},\r\n"), row_hash("[1] = {\n\tA = 1,\n},\n"));
    EXPECT_NE(row_hash("A = \"\r\","), row_hash("A = \"\","));
    // A damaged record gives no rows: they are then no one's and stay.
    test::write_file(dir.path() / std::string(kRecordName), row_record_text(rows) + "row zz\n");
    EXPECT_TRUE(read_row_record(dir.path()).empty());
}

std::vector<std::string> shown(const RowRecord& record) {
    std::vector<std::string> out;
    for (const RecordedRow& row : record)
        out.push_back(std::string(row.list) + "|" + std::string(row.file) + "|" + std::string(row.item) +
                      "|" + std::string(row.key) + "|" + std::to_string(row.hash));
    return out;
}

// Every byte of a name, an item or a key comes back, whatever the line form makes of it.
TEST(RowRecord, HostileFieldsComeBackAsWritten) {
    using namespace std::string_literals;
    const std::string nul_list = "nul\0list"s, control_key = "\x7f\x01\0"s;  // the rows view them
    const std::vector<RecordedRow> rows = {
        {"my list", "item_db_equip.yml", "Hat", "40100", 1},
        {"my list", "item_db_equip.yml", "", "40101", 0},  // no item
        {"my list", "a%b.txt", "list", "end", 2},          // the group lines' own words
        {"", "a%b.txt", "%41 ", "two\nlines\r\n", 0xffffffffffffffffull},
        {nul_list, "tab\tfile", "\xff\xfe", control_key, 3},
        {"my list", "item_db_equip.yml", "x y z", "", 4},
    };
    const std::string text = row_record_text(rows);
    // The head, 4 list and 4 file lines, the rows and the end: no field breaks a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    const RowRecord read = RowRecord::parse(text);
    std::vector<std::string> expected;
    for (const RecordedRow& row : rows)
        expected.push_back(std::string(row.list) + "|" + std::string(row.file) + "|" + std::string(row.item) +
                           "|" + std::string(row.key) + "|" + std::to_string(row.hash));
    EXPECT_EQ(shown(read), expected);
    // Rows of one group share its name.
    EXPECT_EQ(read.rows()[0].list.data(), read.rows()[1].list.data());
    // A move keeps the views.
    RowRecord moved = RowRecord::parse(text);
    const char* before = moved.rows()[0].item.data();
    RowRecord taken = std::move(moved);
    EXPECT_EQ(taken.rows()[0].item.data(), before);
    EXPECT_EQ(shown(taken), expected);
}

// One line a row; a list or a file is named once for the rows after it.
TEST(RowRecord, NamesEachGroupOnce) {
    const std::string text = row_record_text({{"monday", "accname.txt", "Dragon_Helm", "40100", 0xab},
                                              {"monday", "accname.txt", "Poring_Cap", "40101", 0xcd},
                                              {"monday", "itemInfo.lua", "Poring_Cap", "[40101]", 0xef}});
    EXPECT_EQ(text,
              "tovik-rows 2\nlist monday\nfile accname.txt\nDragon_Helm 40100 ab\nPoring_Cap 40101 cd\n"
              "file itemInfo.lua\nPoring_Cap [40101] ef\nend 3\n");
}

// A record this program did not write whole gives no rows: they are then no one's and stay.
TEST(RowRecord, ADamagedRecordIsNoRecord) {
    const std::string good = "tovik-rows 2\nlist l\nfile f\nHat 40100 ab\nCap 40101 cd\nend 2\n";
    ASSERT_EQ(RowRecord::parse(good).size(), 2u);
    std::vector<std::string> damaged = {
        "",
        "tovik-rows 2",
        "tovik-rows 3\nlist l\nfile f\nHat 40100 ab\nend 1\n",  // an unknown version
        "tovik-rows 2\nfile f\nHat 40100 ab\nend 1\n",          // a row of no list
        "tovik-rows 2\nlist l\nHat 40100 ab\nend 1\n",          // a row of no file
        "tovik-rows 2\nlist l\nfile f\nHat 40100 ab\nend 2\n",  // a row short
        "tovik-rows 2\nlist l\nfile f\nHat 40100 ab\nend 1\nCap 40101 cd\n",
        "tovik-rows 2\nlist l\nfile f\nHat 40100 ab\nend 1\nend 1\n",
        "tovik-rows 2\nlist l\nfile f\nHat 40100 ab\nend one\n",
        "tovik-rows 2\nlist l\nfile f\nHat 40100 ab cd\nend 1\n",              // four fields
        "tovik-rows 2\nlist l\nfile f\nHat\nend 0\n",                          // one
        "tovik-rows 2\nlist l\nfile f\nname Hat\nend 0\n",                     // two, of no known word
        "tovik-rows 2\nlist l\nfile f\nHat 40100 xyz\nend 1\n",                // not a hash
        "tovik-rows 2\nlist l\nfile f\nHat 40100 \nend 1\n",                   // no hash
        "tovik-rows 2\nlist l\nfile f\nHat 40100 10000000000000000\nend 1\n",  // 65 bits
        "tovik-rows 2\nlist l\nfile f\nH%4 40100 ab\nend 1\n",                 // escapes cut short
        "tovik-rows 2\nlist l\nfile f\nHat 401%G0 ab\nend 1\n",
        "tovik-rows 2\nlist l\nfile f\nHat 4010% ab\nend 1\n",
        "tovik-rows 2\nlist l\nfile f\nH\tt 40100 ab\nend 1\n",  // a control byte unescaped
        "tovik-rows 2\nlist l\nfile f\r\nHat 40100 ab\nend 1\n",
        "tovik-rows 1\nrow 6c 66 486174 3430313030\n",    // format 1 without its hash
        "tovik-rows 1\nrow 6c 66 48617 3430313030 ab\n",  // odd hex
        "tovik-rows 1\nrow 6c 66 4861zz 3430313030 ab\n",
        "tovik-rows 1\nrow 6c 66 486174 3430313030 ab",  // the last line cut
    };
    // Cut anywhere, the whole record is none.
    for (std::size_t size = 0; size < good.size(); ++size) damaged.push_back(good.substr(0, size));
    for (const std::string& text : damaged) EXPECT_TRUE(RowRecord::parse(text).empty()) << text;
}

// "tovik-rows 1": every field in hexadecimal on one line a row.
std::string format_one(const RowRecord& record) {
    auto hex = [](std::string_view bytes) {
        std::string out;
        for (unsigned char c : bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
        return out;
    };
    std::string text = "tovik-rows 1\n";
    char hash[17];
    for (const RecordedRow& row : record) {
        std::snprintf(hash, sizeof hash, "%llx", static_cast<unsigned long long>(row.hash));
        text += "row " + hex(row.list) + " " + hex(row.file) + " " + hex(row.item) + " " + hex(row.key) +
                " " + hash + "\n";
    }
    return text;
}

// A folder the earlier version wrote: its record still gives the list its rows, and the next run
// writes the record anew.
TEST_F(OwnedRows, ARecordOfTheEarlierFormGivesTheListItsRows) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    const fs::path record = run.out("headgear") / std::string(kRecordName);
    const RowRecord written = RowRecord::parse(test::read_file(record));
    ASSERT_EQ(written.size(), 8u);  // two rows in each of four files
    test::write_file(record, format_one(written));
    EXPECT_EQ(shown(read_row_record(run.out("headgear"))), shown(written));

    CallOutcome dropped = run.run("generate_all", hats({"Dragon_Helm"}, 40100, "monday"));
    ASSERT_TRUE(dropped.ok) << dropped.payload;
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"), (std::vector<std::string>{"40100 Dragon_Helm"}));
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"), "    ACCESSORY_Dragon_Helm = 9000,\n");
    EXPECT_EQ(test::read_file(record).substr(0, 13), "tovik-rows 2\n");
    EXPECT_EQ(read_row_record(run.out("headgear")).size(), 4u);
}

// A record cut short gives no row to anyone: the rows the list writes as they stand are found
// again, every other row stays and clashes, and the refusal says the record cannot be read. The
// run that writes keeps the cut record aside, never replacing it silently.
TEST_F(OwnedRows, ARecordCutShortGivesNoRowsAndIsKeptAside) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    const fs::path record = run.out("headgear") / std::string(kRecordName);
    const std::string whole = test::read_file(record);
    const std::string cut = whole.substr(0, whole.rfind("end "));
    test::write_file(record, cut);
    const std::string before = headgear_files();
    CallOutcome refused = run.run("generate_all", hats({"Dragon_Helm"}, 40200, "monday"));
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.payload,
        "headgear row 1: item_db_equip.yml: the AegisName Dragon_Helm is already there (Id 40100 "
        "Dragon_Helm); this list's Dragon_Helm would write it again\n"
        "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is held "
        "whatever the ids are. Rename this list's rows that would write it, or remove the rows that hold it "
        "from the files, and Generate again.\n" +
            path_text(record) +
            ", the folder's record of the rows this program wrote there, cannot be read (it is cut short "
            "or not a record this program writes), so only rows that stand as this list writes them "
            "count as its own. Put a good copy of the record in its place, or remove the rows named above "
            "from the files, and Generate again; a run that writes keeps the record aside under a name of "
            "its own.\nNothing was written.");
    EXPECT_EQ(headgear_files(), before);
    EXPECT_EQ(test::read_file(record), cut);

    CallOutcome written = run.run("generate_all", hats({"Dragon_Helm"}, 40100, "monday"));
    ASSERT_TRUE(written.ok) << written.payload;
    const fs::path aside = run.out("headgear") / (std::string(kRecordName) + ".unreadable-1");
    EXPECT_EQ(answer(written)["note"],
              "The folder's record of the rows could not be read; it is kept as " + path_text(aside) +
                  ", and the new record holds only this run's rows and those found as written.");
    EXPECT_EQ(test::read_file(aside), cut);
    // Poring_Cap's rows were the list's, but nothing says so any more: they stay.
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40100 Dragon_Helm", "40101 Poring_Cap"}));
    EXPECT_EQ(read_row_record(run.out("headgear")).size(), 4u);
}

// A name the record would be kept aside as is never replaced: it goes to the next number.
TEST_F(OwnedRows, ARecordKeptAsideTakesTheNextFreeName) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm"}, 40100, "monday")).ok);
    const fs::path folder = run.out("headgear");
    test::write_file(folder / std::string(kRecordName), "garbage");
    const auto aside = [&](int n) {
        return folder / (std::string(kRecordName) + ".unreadable-" + std::to_string(n));
    };
    test::write_file(aside(1), "another program's file");
    CallOutcome written = run.run("generate_all", hats({"Dragon_Helm"}, 40100, "monday"));
    ASSERT_TRUE(written.ok) << written.payload;
    EXPECT_EQ(test::read_file(aside(1)), "another program's file");
    EXPECT_EQ(test::read_file(aside(2)), "garbage");
    EXPECT_NE(answer(written)["note"].get<std::string>().find(path_text(aside(2))), std::string::npos);
}

// The folder's files as another editor, a copy or a checkout leaves them.
void to_crlf(const fs::path& file) {
    std::string text = test::read_file(file), out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    test::write_file(file, out);
}

// Every line's indentation doubled (tabs become four spaces), a YAML item's keys after its "- "
// with it: Lua and YAML read it as before.
void reindent(const fs::path& file) {
    std::string text = test::read_file(file), out;
    bool line_start = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (line_start && (c == ' ' || c == '\t')) {
            out += c == '\t' ? "    " : "  ";
            continue;
        }
        if (line_start && c == '-' && i + 1 < text.size() && text[i + 1] == ' ') {
            out += "-  ";
            line_start = false;
            continue;
        }
        line_start = c == '\n';
        out += c;
    }
    test::write_file(file, out);
}

const std::vector<std::string> kHeadgearFiles = {"accessoryid.txt", "accname.txt", "itemInfo.lua",
                                                 "item_db_equip.yml"};

// What became of the folder's files and of its record since the first run.
enum class Resaved { As, CrLf, Reindented };
enum class Record { Kept, Deleted, Cut, Garbage, OverTheBound, Fifo, Folder, CrLf };

struct RecordDamage {
    const char* name;
    Resaved files;
    Record record;
    bool kept_aside() const {
        return record != Record::Kept && record != Record::Deleted && record != Record::CrLf;
    }
    void apply(const fs::path& folder) const {
        for (const std::string& name : kHeadgearFiles) {
            if (files == Resaved::CrLf) to_crlf(folder / name);
            if (files == Resaved::Reindented) reindent(folder / name);
        }
        const fs::path file = folder / std::string(kRecordName);
        switch (record) {
            case Record::Kept:
                break;
            case Record::Deleted:
                fs::remove(file);
                break;
            case Record::Cut:
                test::write_file(file, test::read_file(file).substr(0, 40));
                break;
            case Record::Garbage:
                test::write_file(file, "\x89PNG\r\n\x1a\n garbage");
                break;
            case Record::OverTheBound:
                fs::resize_file(file, kMaxReadFileBytes + 1);
                break;
            case Record::Fifo:
                fs::remove(file);
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                break;
            case Record::Folder:
                fs::remove(file);
                fs::create_directories(file / "inside");
                break;
            case Record::CrLf:
                to_crlf(file);
                break;
        }
    }
};

class RecordLostOrFilesResaved : public OwnedRows, public testing::WithParamInterface<RecordDamage> {};

// The list's own rows stand as the run writes them: found again whatever became of the record or
// of the files' line ends and indentation; the client's row stays as it was.
TEST_P(RecordLostOrFilesResaved, TheListsRowsAreItsOwnAndTheClientsStay) {
    fs::create_directories(run.out("headgear"));
    test::write_file(run.out("headgear") / "accessoryid.txt",
                     "ACCESSORY_IDs = {\n\tACCESSORY_Stock = 5,\n}\n");
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    const fs::path record = run.out("headgear") / std::string(kRecordName);
    const std::string recorded = test::read_file(record);
    GetParam().apply(run.out("headgear"));

    // Without append the question counts the client's row alone.
    CallOutcome asked = run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday", false));
    ASSERT_TRUE(asked.ok) << asked.payload;
    EXPECT_EQ(answer(asked)["question"],
              "accessoryid.txt holds 1 row that is not in this list. Replace rewrites them with this list "
              "alone; Add to them keeps them and merges this list in.");
    // Add to them.
    CallOutcome added = run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday"));
    ASSERT_TRUE(added.ok) << added.payload;
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"),
              (std::vector<std::string>{"40100 Dragon_Helm", "40101 Poring_Cap"}));
    EXPECT_EQ(item_infos(), 2u);
    test::LuaRun lua = test::run_lua(run.file("headgear", "accessoryid.txt") +
                                     "\nlocal n = 0 for _ in pairs(ACCESSORY_IDs) do n = n + 1 end print(n, "
                                     "ACCESSORY_IDs.ACCESSORY_Stock, ACCESSORY_IDs.ACCESSORY_Poring_Cap)\n");
    ASSERT_TRUE(lua.ok) << lua.output;
    EXPECT_EQ(lua.output, "3\t5\t9001\n");
    const fs::path aside = run.out("headgear") / (std::string(kRecordName) + ".unreadable-1");
    if (GetParam().kept_aside()) {
        EXPECT_EQ(answer(added)["note"],
                  "The folder's record of the rows could not be read; it is kept as " + path_text(aside) +
                      ", and the new record holds only this run's rows and those found as written.");
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    } else {
        EXPECT_FALSE(answer(added).contains("note"));
        EXPECT_FALSE(fs::exists(aside));
    }
    // The record is whole again: the list's own rows go once the list drops them.
    ASSERT_TRUE(run.run("generate_all", hats({"Poring_Cap"}, 40101, "monday", true, 9001)).ok);
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"), (std::vector<std::string>{"40101 Poring_Cap"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordLostOrFilesResaved,
    testing::Values(RecordDamage{"RecordDeleted", Resaved::As, Record::Deleted},
                    RecordDamage{"RecordCut", Resaved::As, Record::Cut},
                    RecordDamage{"RecordGarbage", Resaved::As, Record::Garbage},
                    RecordDamage{"RecordOverTheBound", Resaved::As, Record::OverTheBound},
                    RecordDamage{"RecordAFifo", Resaved::As, Record::Fifo},
                    RecordDamage{"RecordAFolder", Resaved::As, Record::Folder},
                    RecordDamage{"FilesCrLf", Resaved::CrLf, Record::Kept},
                    RecordDamage{"FilesAndRecordCrLf", Resaved::CrLf, Record::CrLf},
                    RecordDamage{"FilesReindented", Resaved::Reindented, Record::Kept},
                    RecordDamage{"FilesReindentedAndRecordDeleted", Resaved::Reindented, Record::Deleted}),
    [](const auto& info) { return std::string(info.param.name); });

// A row of the list's key that means something else is still a clash; without the record the
// refusal says why no row counted as the list's and what to do.
TEST_F(OwnedRows, ARowOfOtherMeaningClashesAndTheRefusalNamesTheMissingRecord) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday")).ok);
    fs::remove(run.out("headgear") / std::string(kRecordName));
    const std::string before = headgear_files();
    CallOutcome refused =
        run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday", true, 9001));
    ASSERT_FALSE(refused.ok);
    const std::string record = path_text(run.out("headgear") / std::string(kRecordName));
    // The ids moved (the rows hold the view id), and nothing says the old rows are the list's.
    EXPECT_EQ(
        refused.payload,
        "headgear row 1: accessoryid.txt: the table already gives ACCESSORY_Dragon_Helm the id 9000; this "
        "list would give it 9001\n"
        "headgear row 2: accessoryid.txt: the table already gives ACCESSORY_Poring_Cap the id 9001; this "
        "list would give it 9002\n"
        "headgear row 1: itemInfo.lua: the item id 40100 is already there ([40100] = {); this list's "
        "Dragon_Helm would write it again\n"
        "headgear row 2: itemInfo.lua: the item id 40101 is already there ([40101] = {); this list's "
        "Poring_Cap would write it again\n"
        "headgear row 1: item_db_equip.yml: the item id 40100 is already there (Id 40100 Dragon_Helm); "
        "this list's Dragon_Helm would write it again\n"
        "headgear row 1: item_db_equip.yml: the AegisName Dragon_Helm is already there (Id 40100 "
        "Dragon_Helm); this list's Dragon_Helm would write it again\n"
        "headgear row 2: item_db_equip.yml: the item id 40101 is already there (Id 40101 Poring_Cap); "
        "this list's Poring_Cap would write it again\n"
        "headgear row 2: item_db_equip.yml: the AegisName Poring_Cap is already there (Id 40101 "
        "Poring_Cap); this list's Poring_Cap would write it again\n"
        "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is held "
        "whatever the ids are. Rename this list's rows that would write it, or remove the rows that hold it "
        "from the files, and Generate again.\n" +
            record +
            ", the folder's record of the rows this program wrote there, is missing (a copy with \"cp "
            "dir/*\" leaves it out), so only rows that stand as this list writes them count as its own. "
            "Copy the record back beside the files, or remove the rows named above from the files, and "
            "Generate again.\nNothing was written.");
    EXPECT_EQ(headgear_files(), before);
}

// The client's own tables copied with the list's rows but not the record ("cp dir/*"): the
// question counts the client's rows alone, and Add to them keeps all of them.
TEST_F(OwnedRows, WithoutTheRecordAddToThemKeepsTheClientsTableAndTheListsRows) {
    TOVIK_REQUIRE_CORPUS(corpus);
    run.place(corpus / "client" / "accessoryid.lub", "headgear", "accessoryid.txt");
    run.place(corpus / "client" / "accname.lub", "headgear", "accname.txt");
    ASSERT_TRUE(
        run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday", true, 30000)).ok);
    fs::remove(run.out("headgear") / std::string(kRecordName));
    const std::string before = headgear_files();
    CallOutcome asked =
        run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday", false, 30000));
    ASSERT_TRUE(asked.ok) << asked.payload;
    EXPECT_EQ(
        answer(asked)["question"],
        "accessoryid.txt and accname.txt hold 2,692 rows that are not in this list. Replace rewrites them "
        "with this list alone; Add to them keeps them and merges this list in.");
    CallOutcome added =
        run.run("generate_all", hats({"Dragon_Helm", "Poring_Cap"}, 40100, "monday", true, 30000));
    ASSERT_TRUE(added.ok) << added.payload;
    EXPECT_EQ(headgear_files(), before);
}

// A refused run names every fault it finds: the ids another kind's folder holds, and the
// clashes with the client's tables that Add to them would meet; the client's text is quoted as
// the client reads it (CP949), names as they are written.
TEST_F(OwnedRows, ARefusalNamesTheOtherFoldersAndTheClientTablesClashesInTheClientsText) {
    TOVIK_REQUIRE_CORPUS(corpus);
    run.place(corpus / "client" / "accessoryid.lub", "headgear", "accessoryid.txt");
    run.place(corpus / "client" / "accname.lub", "headgear", "accname.txt");
    fs::create_directories(run.out("etc"));
    test::write_file(run.out("etc") / "item_db.yml", "  - Id: 40100\n    AegisName: Red_Stone\n");
    json params = hats({"Gemmed_Sallet", "GEMMED_SALLET"}, 40100, "list", false, 30000);
    CallOutcome refused = run.run("generate_all", params);
    ASSERT_FALSE(refused.ok);
    // No note of a missing record: only the client's own tables clash, and no list's rows are there.
    EXPECT_EQ(
        refused.payload,
        "headgear row 2: item_db_equip.yml: row 1 of this list writes GEMMED_SALLET too\n"
        "headgear row 1: etc/item_db.yml: the item id 40100 is already there (Id 40100 Red_Stone); this "
        "list's Gemmed_Sallet would write it again\n"
        "headgear row 1: accessoryid.txt: the table already gives ACCESSORY_Gemmed_Sallet the id 2211; this "
        "list would give it 30000\n"
        "headgear row 1: accname.txt: ACCESSORY_IDs.ACCESSORY_Gemmed_Sallet is already there "
        "([ACCESSORY_IDs.ACCESSORY_Gemmed_Sallet] = \"_\xEC\xA5\xAC\xEC\x96\xBC\xED\x97\xAC\xEB\xA6\x84\",); "
        "this list's Gemmed_Sallet would write it again\n"
        "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is held "
        "whatever the ids are. Rename this list's rows that would write it, or remove the rows that hold it "
        "from the files, and Generate again.\n"
        "Nothing was written.");
}

// Two windows answer the move question at one moment: the second one's moves are no longer
// those it asked about, so it asks again.
TEST_F(OwnedRows, AMoveWhoseHolderChangedSinceTheQuestionAsksAgain) {
    ASSERT_TRUE(run.run("generate_all", hats({"Dragon_Helm"}, 40100, "monday")).ok);
    json first = hats({"Dragon_Helm"}, 41100, "window1");
    json second = hats({"Dragon_Helm"}, 42100, "window2");
    CallOutcome asked_first = run.run("generate_all", first);
    CallOutcome asked_second = run.run("generate_all", second);
    ASSERT_EQ(answer(asked_first)["ask"], "moves");
    ASSERT_EQ(answer(asked_second)["ask"], "moves");
    first["moves"] = true;
    first["moves_asked"] = answer(asked_first)["moves_asked"];
    ASSERT_TRUE(run.run("generate_all", first).ok);
    second["moves"] = true;
    second["moves_asked"] = answer(asked_second)["moves_asked"];
    CallOutcome again = run.run("generate_all", second);
    ASSERT_TRUE(again.ok) << again.payload;
    EXPECT_EQ(answer(again)["moves"], json::parse(R"([{"row": 1, "item": "Dragon_Helm", "what": "item",
        "from": "41100", "to": "42100", "files": ["itemInfo.lua", "item_db_equip.yml"]}])"));
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"), (std::vector<std::string>{"41100 Dragon_Helm"}));
    // Answered for what it names now, it moves.
    second["moves_asked"] = answer(again)["moves_asked"];
    ASSERT_TRUE(run.run("generate_all", second).ok);
    EXPECT_EQ(entries("headgear", "item_db_equip.yml"), (std::vector<std::string>{"42100 Dragon_Helm"}));
}

// The first free start a refusal offers is one the run accepts, clear of the other rows with
// room for this list and the one below it to grow.
TEST_F(OwnedRows, TheFirstFreeStartIsOneTheRunAcceptsWithRoomForTheList) {
    fs::create_directories(run.out("etc"));
    std::string held;
    for (std::uint32_t id : {40100u, 40101u, 40104u, 1999999u, 2000000u})
        held += "  - Id: " + std::to_string(id) + "\n    AegisName: Held_" + std::to_string(id) + "\n";
    test::write_file(run.out("etc") / "item_db.yml", held);
    struct Case {
        std::uint32_t start;
        std::size_t rows;
        std::string free;
    };
    for (const Case& c :
         std::vector<Case>{{40101, 2, "40107"}, {1999999, 2, "1999995"}, {40100, 1, "40106"}}) {
        std::vector<std::string> names;
        for (std::size_t n = 0; n < c.rows; ++n) names.push_back("Hat_" + std::to_string(n));
        CallOutcome refused = run.run("generate_all", hats(names, c.start, "list"));
        ASSERT_FALSE(refused.ok);
        EXPECT_NE(refused.payload.find("\nThe first free item id start is " + c.free + ".\n"),
                  std::string::npos)
            << c.start << "\n"
            << refused.payload;
    }
}

}  // namespace
}  // namespace tovik::output
