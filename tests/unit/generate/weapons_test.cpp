// Weapon generator: the weapon table, itemdb.yml and custom_iteminfo.lua.
#include <gtest/gtest.h>

#include "commands/generate/generators.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

// Builds a valid weapon row and lays `extra` over it, so a case names just the cells it changes.
// The merge works on whole top-level keys: a key in `extra` replaces the default or joins the row,
// and the others stay. The default argument must be an object, since `update` throws on a json
// null.
json weapon(json extra = json::object()) {
    // The space and the hyphen are deliberate input. They stay in AegisName and in the client's
    // name table ("_my sword-2"), but drop out of the Lua constant WEAPONTYPE_Wep_mysword2.
    json row = {{"sprite_name", "my sword-2"},
                {"display_name", "Blade"},
                {"weapon_type", "WEAPONTYPE_SWORD"},
                {"weapon_subtype", "1hSword"},
                {"weapon_location", "Right_Hand"},
                {"weapon_level", "2"},
                {"slot", "1"},
                {"attack", "100"},
                {"range", "1"},
                {"weight", "50"},
                {"refineable", "1"}};
    row.update(extra);
    return row;
}

// Rows are numbered from both starts in list order: the first gets item 20000 and view 2000, the
// second 20001 and 2001. The expected texts below rest on these numbers.
json weapon_params(json rows) {
    return {{"item_id_start", 20000}, {"weapon_id_start", 2000}, {"weapons", rows}};
}

// A YAML value as one text: a scalar as it reads, a map as its keys joined with ","; absent: "".
std::string yaml_text(const YAML::Node& node) {
    // A missing key gives an undefined node, which converts to false. Returning "" for it lets a
    // case expect a left-out key with an empty `value`, though a key holding an empty scalar would
    // read the same.
    if (!node) return "";
    if (node.IsScalar()) return node.as<std::string>();
    std::string keys;
    // Only the keys are kept, in file order, so a Locations map with the key Shadow_Weapon reads
    // "Shadow_Weapon" and Jobs can read "Knight,Crusader".
    for (const auto& pair : node) keys += (keys.empty() ? "" : ",") + pair.first.as<std::string>();
    return keys;
}

struct CellCase {
    // Becomes the suffix of the test's name through the lambda at the end of the instantiation, so
    // it must be unique within the suite and hold only ASCII letters, digits and underscores.
    const char* name;
    json cells;
    std::string key;         // key of the server entry
    std::string value;       // "" when the key is left out
    std::string shown_line;  // a line of the client description, or ""
};

class WeaponCells : public ::testing::TestWithParam<CellCase> {};

// Runs the command with one changed row and checks both sides of the result: one key of the
// server's itemdb.yml and, where the case gives it, one line of the client's description.
TEST_P(WeaponCells, ReadAsTheWeaponPageMeansThem) {
    test::GeneratorRun run;
    CallOutcome outcome = run.run("generate_weapons", weapon_params({weapon(GetParam().cells)}));
    // Stops here on a refusal, because the files read next would not hold this run's entry.
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    YAML::Node entry = test::parse_yaml(run.file("weapon", "itemdb.yml"))[0];
    EXPECT_EQ(yaml_text(entry[GetParam().key]), GetParam().value);
    std::vector<std::string> client = test::lua_item_info_entries(run.file("weapon", "custom_iteminfo.lua"));
    ASSERT_EQ(client.size(), 1u);
    if (!GetParam().shown_line.empty()) {
        // The helper joins description lines with "/", so the leading "/" ties the match to the
        // start of a line. The very first description line follows a "|" instead and could not be
        // matched this way. The end of the line is left open.
        EXPECT_NE(client[0].find("/" + GetParam().shown_line), std::string::npos) << client[0];
    }
}

// The two sides may read one cell differently. A weapon level of "9" is capped to 5 for the server
// while the client still shows 9, and " 120 " is trimmed for the server but keeps its spaces in
// the description. Empty and zero differ too: an empty range becomes 1, while "0" stays 0. A
// costume weapon moves to Shadow_Weapon although its row says Right_Hand, and then loses the
// attack, weapon level and subtype that shadow gear has no use for on the server.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponCells,
    ::testing::Values(
        CellCase{"attack_spaced", {{"attack", " 120 "}}, "Attack", "120", "Attack:^CC0000  120 ^000000"},
        CellCase{"attack_empty", {{"attack", ""}}, "Attack", "", "Attack:^CC0000 ^000000"},
        CellCase{"range_empty", {{"range", ""}}, "Range", "1", ""},
        CellCase{"range_zero", {{"range", "0"}}, "Range", "0", ""},
        CellCase{"level_zero", {{"weapon_level", "0"}}, "WeaponLevel", "1", "Weapon Level:^009900 0^000000"},
        CellCase{"level_nine", {{"weapon_level", "9"}}, "WeaponLevel", "5", "Weapon Level:^009900 9^000000"},
        CellCase{"slot_plus", {{"slot", "+2"}}, "Slots", "2", ""},
        CellCase{"slot_capped", {{"slot", "7"}}, "Slots", "4", ""},
        CellCase{"slot_spaced", {{"slot", " 2"}}, "Slots", "", ""},
        CellCase{"weight_zero", {{"weight", "0"}}, "Weight", "", "Weight:^009900 0^000000"},
        CellCase{"refine_empty", {{"refineable", ""}}, "Refineable", "", "Refine:^009900 Refineable^000000"},
        CellCase{
            "refine_zero", {{"refineable", "0"}}, "Refineable", "", "Refine:^CC0000Not Refineable^000000"},
        CellCase{"refine_spaced",
                 {{"refineable", " 1 "}},
                 "Refineable",
                 "true",
                 "Refine:^009900 Refineable^000000"},
        CellCase{"shadow_not_refineable",
                 {{"weapon_location", "Shadow_Weapon"}},
                 "Locations",
                 "Shadow_Weapon",
                 "Refine:^CC0000Not Refineable^000000"},
        CellCase{"both_hand", {{"weapon_location", "Both_Hand"}}, "Locations", "Both_Hand", ""},
        CellCase{"lower_case_location", {{"weapon_location", "both_hand"}}, "Locations", "Right_Hand", ""},
        CellCase{"costume",
                 {{"costume_weapon", true}},
                 "Locations",
                 "Shadow_Weapon",
                 "Refine:^CC0000Not Refineable^000000"},
        CellCase{"costume_name", {{"costume_weapon", true}}, "Name", "[C] : Blade", ""},
        CellCase{"costume_is_shadow_gear", {{"costume_weapon", true}}, "Type", "ShadowGear", ""},
        CellCase{"shadow_is_shadow_gear", {{"weapon_location", "Shadow_Weapon"}}, "Type", "ShadowGear", ""},
        CellCase{"shadow_has_no_weapon_level", {{"weapon_location", "Shadow_Weapon"}}, "WeaponLevel", "", ""},
        CellCase{
            "shadow_has_no_attack", {{"costume_weapon", true}}, "Attack", "", "Attack:^CC0000 100^000000"},
        CellCase{"shadow_has_no_subtype",
                 {{"costume_weapon", true}, {"weapon_subtype", "Whip"}},
                 "SubType",
                 "",
                 ""},
        CellCase{"weapon_type", json::object(), "Type", "Weapon", ""},
        CellCase{"whip_female", {{"weapon_subtype", "Whip"}}, "Gender", "Female", ""},
        CellCase{"musical_male", {{"weapon_subtype", "musical"}}, "Gender", "Male", ""},
        CellCase{"sword_any_gender", json::object(), "Gender", "", ""},
        CellCase{"weight_spaced", {{"weight", " 50 "}}, "Weight", "50", ""},
        CellCase{"weight_empty", {{"weight", ""}}, "Weight", "", "Weight:^009900 ^000000"},
        CellCase{"aegis_is_the_sprite_name", json::object(), "AegisName", "my sword-2", ""},
        CellCase{"costume_aegis", {{"costume_weapon", true}}, "AegisName", "Costume_my sword-2", ""},
        CellCase{"jobs_named",
                 {{"jobs", "Knight, Crusader"}},
                 "Jobs",
                 "Knight,Crusader",
                 "Jobs:^6666CC Knight, Crusader Class^000000"},
        CellCase{"jobs_only_all", {{"jobs", ", all ,"}}, "Jobs", "", "Jobs:^6666CC All Class^000000"},
        CellCase{
            "jobs_all",
            {{"jobs", "ALL"}},
            "Jobs",
            "Acolyte,Alchemist,Archer,Assassin,BardDancer,Blacksmith,Crusader,Gunslinger,Hunter,KagerouOboro,"
            "Knight,Mage,Merchant,Monk,Ninja,Novice,Priest,Rebellion,Rogue,Sage,SoulLinker,StarGladiator,"
            "Summoner,SuperNovice,Swordman,Taekwon,Thief,Wizard",
            "Jobs:^6666CC All Class^000000"},
        CellCase{"subtype", {{"weapon_subtype", "Katar"}}, "SubType", "Katar", "Class:^6666CC Katar^000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file holds the client's three tables, and a merge of the same list writes each row once.
TEST(WeaponGenerator, WritesTheClientsThreeTablesEachRowOnce) {
    test::GeneratorRun run;
    // The first row's own table name is trimmed, gets a leading underscore and has its quotes
    // escaped. The second row has none, so its sprite name serves: "__Blade" becomes "_Blade" in
    // the name table, while the constant keeps both underscores after "Wep_", giving
    // WEAPONTYPE_Wep___Blade.
    json rows = {weapon({{"weapon_name_table", " Saber \"x\" "}}), weapon({{"sprite_name", "__Blade"}})};
    json params = weapon_params(rows);
    // Makes both runs merge, so the second one meets the rows the first one wrote.
    params["append"] = true;
    ASSERT_TRUE(run.run("generate_weapons", params).ok);
    ASSERT_TRUE(run.run("generate_weapons", params).ok);
    const std::string table = run.file("weapon", "weapontable.lub");
    // Comparing the whole text catches a doubled row, a doubled heading and a changed order alike.
    // Weapon_IDs has to come first, since the other two tables look their keys up in it while they
    // load.
    EXPECT_EQ(table,
              "-- Custom weapons - merge into your weapontable.lub\n-- Add to Weapon_IDs:\nWeapon_IDs = {\n"
              "\tWEAPONTYPE_Wep_mysword2 = 2000,\n\tWEAPONTYPE_Wep___Blade = 2001,\n}\n\n"
              "-- Add to WeaponNameTable:\nWeaponNameTable = {\n"
              "\t[Weapon_IDs.WEAPONTYPE_Wep_mysword2] = \"_Saber \\\"x\\\"\",\n"
              "\t[Weapon_IDs.WEAPONTYPE_Wep___Blade] = \"_Blade\",\n}\n\n"
              "-- Add to Expansion_Weapon_IDs:\nExpansion_Weapon_IDs = {\n"
              "\t[Weapon_IDs.WEAPONTYPE_Wep_mysword2] = Weapon_IDs.WEAPONTYPE_SWORD,\n"
              "\t[Weapon_IDs.WEAPONTYPE_Wep___Blade] = Weapon_IDs.WEAPONTYPE_SWORD,\n}\n");
    // Loading the text as Lua proves that the escaped quotes and the constants resolve: the names
    // are found under the plain numbers 2000 and 2001.
    test::LuaRun lua = test::run_lua(table + "print(WeaponNameTable[2000], WeaponNameTable[2001])\n");
    EXPECT_TRUE(lua.ok) << lua.output;
    EXPECT_EQ(lua.output, "_Saber \"x\"\t_Blade\n");
    // The second run's rows took the places of the first run's: each stands once.
    EXPECT_EQ(test::parse_yaml(run.file("weapon", "itemdb.yml")).size(), 2u);
}

TEST(WeaponGenerator, DescriptionLinesInOrder) {
    test::GeneratorRun run;
    // Decodes the record and calls the generator directly rather than by command name, so the test
    // can pass its own translate function. In the expected text that function's output stands in
    // angle brackets: "bonus bStr,1;" shows as "<bonus bStr,1>".
    Result<GenerateWeaponsParams> params = decode_record<GenerateWeaponsParams>(
        json{{"item_id_start", 20000},
             {"weapon_id_start", 2000},
             // Four weapons: one item database never holds one AegisName twice.
             {"weapons",
              {weapon(), weapon({{"sprite_name", "sword_b"}}), weapon({{"sprite_name", "sword_c"}}),
               weapon({{"sprite_name", "sword_d"}})}},
             {"descriptions",
              {{"20000",
                {{"description", "A\r\r\r\nB \"q\""},
                 {"script", "bonus bStr,1;\r\nbonus bAgi,2;"},
                 {"combos", "Poring_Card, Drops_Card | bonus bLuk,3;"}}},
               {"20001", {{"description", "  "}, {"script", "bonus bStr,1;"}}},
               {"20002", {{"description", "A\rB"}, {"script", ""}}}}}});
    ASSERT_TRUE(params) << params.error();
    ASSERT_TRUE(generate_weapons(run.fake.app, *params, test::fake_translate));
    // The tail all four entries share, since they differ only in sprite name and descriptions. It
    // starts with "/" because it is appended straight after the last effect line.
    const std::string kind =
        "/^FFFFFF_^000000/Class:^6666CC 1hSword^000000/Attack:^CC0000 100^000000/"
        "Weight:^009900 50^000000/Weapon Level:^009900 2^000000/Jobs:^6666CC All Class^000000/"
        "Refine:^009900 Refineable^000000";
    // Each entry reads item id, name, sprite, slots, view id, costume flag, then the description
    // lines joined by "/". Descriptions are found by item id. In 20000 the carriage returns before
    // the line feed vanish, and a line of one space parts the text from the script. In 20001 the
    // two spaces stay, with the script right after them. In 20002 the lone carriage return stays
    // inside its line as an escape. 20003 has no description and gets the placeholder.
    std::vector<std::string> entries = test::lua_item_info_entries(run.file("weapon", "custom_iteminfo.lua"));
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "20000|Blade|my sword-2|1|2000|false|A/B \"q\"/ /<bonus bStr,1>/<bonus bAgi,2>/"
                           "^009900[ Poring Card + Drops Card ]^000000/<bonus bLuk,3>" +
                               kind,
                           "20001|Blade|sword_b|1|2001|false|  /<bonus bStr,1>" + kind,
                           "20002|Blade|sword_c|1|2002|false|A\\rB" + kind,
                           "20003|Blade|sword_d|1|2003|false|Effects will be added soon" + kind}));
    YAML::Node db = test::parse_yaml(run.file("weapon", "itemdb.yml"));
    // The server script has plain line feeds in place of the CRLF given above, and ends with one.
    EXPECT_EQ(db[0]["Script"].as<std::string>(), "bonus bStr,1;\nbonus bAgi,2;\n");
    // An empty script leaves the key out, just as having no description at all does for the fourth
    // weapon.
    EXPECT_FALSE(db[2]["Script"]);
    EXPECT_FALSE(db[3]["Script"]);
    EXPECT_EQ(run.fake.launcher.folders, std::vector<std::filesystem::path>{run.out("weapon")});
}

// A plain and a costume weapon of one sprite: rAthena needs two AegisNames, the client's entry
// marks the costume one, and each view id keeps a constant of its own in the client's table.
TEST(WeaponGenerator, PlainAndCostumeWeaponsOfOneSpriteStayApart) {
    test::GeneratorRun run;
    // The rows differ only in the costume flag, so every difference checked below comes from that
    // flag or from the numbering.
    ASSERT_TRUE(
        run.run("generate_weapons", weapon_params({weapon(), weapon({{"costume_weapon", true}})})).ok);
    YAML::Node db = test::parse_yaml(run.file("weapon", "itemdb.yml"));
    ASSERT_EQ(db.size(), 2u);
    EXPECT_EQ(db[0]["AegisName"].as<std::string>(), "my sword-2");
    EXPECT_EQ(db[1]["AegisName"].as<std::string>(), "Costume_my sword-2");
    std::vector<std::string> client = test::lua_item_info_entries(run.file("weapon", "custom_iteminfo.lua"));
    ASSERT_EQ(client.size(), 2u);
    // Compares only the part before the description. Both entries keep the bare sprite name "my
    // sword-2", because the Costume_ prefix belongs to the server's AegisName.
    EXPECT_EQ(client[0].substr(0, 35), "20000|Blade|my sword-2|1|2000|false");
    EXPECT_EQ(client[1].substr(0, 41), "20001|[C] : Blade|my sword-2|1|2001|true|");
    test::LuaRun lua =
        test::run_lua(run.file("weapon", "weapontable.lub") +
                      "print(Weapon_IDs.WEAPONTYPE_Wep_mysword2, Weapon_IDs.WEAPONTYPE_Wep_Costume_mysword2, "
                      "WeaponNameTable[2000], WeaponNameTable[2001])\n");
    // If both rows shared one constant, Weapon_IDs could hold only one of the two view ids, and a
    // lookup here would print nil.
    EXPECT_EQ(lua.output, "2000\t2001\t_my sword-2\t_my sword-2\n");
}

TEST(WeaponGenerator, EmptyListWritesHeadersOnly) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_weapons", weapon_params(json::array())).ok);
    // The three tables are still opened and closed, so the file stays loadable Lua without rows,
    // whereas the two item files come out as empty text.
    EXPECT_EQ(
        run.file("weapon", "weapontable.lub"),
        "-- Custom weapons - merge into your weapontable.lub\n-- Add to Weapon_IDs:\nWeapon_IDs = {\n}\n\n"
        "-- Add to WeaponNameTable:\nWeaponNameTable = {\n}\n\n"
        "-- Add to Expansion_Weapon_IDs:\nExpansion_Weapon_IDs = {\n}\n");
    EXPECT_EQ(run.file("weapon", "itemdb.yml"), "");
    EXPECT_EQ(run.file("weapon", "custom_iteminfo.lua"), "");
}

struct RefusedWeapon {
    const char* name;
    // Laid over the default row and sent as the second weapon, which is why the expected errors
    // say "weapon row 2": rows are counted from 1.
    json cells;
    std::string error;
};

class RefusedWeapons : public ::testing::TestWithParam<RefusedWeapon> {};

// Values pasted into Lua code must be what the client table allows; nothing is written otherwise.
TEST_P(RefusedWeapons, FailBeforeWriting) {
    test::GeneratorRun run;
    // The valid first row matters: a generator that wrote row by row would already have produced
    // output for it before reaching the bad one.
    CallOutcome outcome = run.run("generate_weapons", weapon_params({weapon(), weapon(GetParam().cells)}));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().error);
    // Nothing in this test creates the folder, so its absence shows that the check ran before any
    // output was started.
    EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "generated"));
}

// The first type begins with a valid code, so matching only a prefix would let it through; the
// second differs from a valid code only in letter case. The third fails through the constant built
// from the sprite name: spaces and hyphens are dropped there, but accented letters are kept and
// then refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWeapons,
    ::testing::Values(
        RefusedWeapon{
            "code_injection",
            {{"weapon_type", "WEAPONTYPE_SWORD os.exit()"}},
            "weapon row 2: the weapon type \"WEAPONTYPE_SWORD os.exit()\" is not a weapon type code of "
            "the client's weapon table"},
        RefusedWeapon{
            "lower_case_type",
            {{"weapon_type", "weapontype_sword"}},
            "weapon row 2: the weapon type \"weapontype_sword\" is not a weapon type code of the client's "
            "weapon table"},
        RefusedWeapon{"accented_constant",
                      {{"sprite_name", "Épée"}},
                      "weapon row 2: \"WEAPONTYPE_Wep_Épée\" is not a Lua identifier"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::generate
