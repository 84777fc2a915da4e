// Garment generator: the robe tables, transparent rows, itemdb.yml and custom_iteminfo.lua.
#include <gtest/gtest.h>

#include "commands/generate/generators.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

// Builds a valid row in which the keys of `extra` replace the defaults or are added to them, so a
// test names only what matters to it. Numbers and the refineable mark are texts here, as the
// decoder is given them.
json garment(json extra = json::object()) {
    json row = {{"sprite_name", "Angel Wing"},
                {"display_name", "Wing"},
                {"slot", "1"},
                {"defense", "2"},
                {"weight", "30"},
                {"refineable", "1"}};
    row.update(extra);
    return row;
}

// Item ids and robe ids count up side by side from their own starts: the first row gets 19000 and
// 200, the second 19001 and 201. `costume` applies to the whole run, while a single row can set
// "costume_garment".
json garment_params(json rows, bool costume = false) {
    return {{"item_id_start", 19000}, {"spriterobe_id_start", 200}, {"costume", costume}, {"garments", rows}};
}

TEST(GarmentGenerator, WritesTheFiveFiles) {
    test::GeneratorRun run;
    json rows = {
        garment({{"sprite_name", "__Angel Wing-2"}, {"slot", "9"}, {"weight", "0"}}),
        garment(
            {{"sprite_name", "b\"q"}, {"costume_garment", true}, {"defense", "0"}, {"refineable", "true"}})};
    // Decoding the JSON first puts the field names and text values through the same step as a real
    // request, and the descriptions are then added to the decoded record.
    Result<GenerateGarmentsParams> params = decode_record<GenerateGarmentsParams>(garment_params(rows));
    ASSERT_TRUE(params) << params.error();
    // The description is blank and the third text empty, so only the script has content. The
    // second garment has no entry at all, which brings out the placeholder text further down.
    params->descriptions["19000"] = {"  ", "bonus bStr,1;", ""};
    ASSERT_TRUE(generate_garments(run.fake.app, *params, test::fake_translate, {}));

    // Characters that can't stand in a Lua name are dropped from the constant: "__Angel Wing-2"
    // becomes ROBE___AngelWing2, one underscore from the prefix and two from the sprite. The name
    // table keeps the original sprite name, escaped as a Lua string.
    EXPECT_EQ(run.file("garment", "spriterobeid.lua"),
              "SPRITE_ROBE_IDs = {\n    ROBE___AngelWing2 = 200,\n    ROBE_bq = 201,\n}\n");
    EXPECT_EQ(run.file("garment", "spriterobename.lua"),
              "RobeNameTable = {\n    [SPRITE_ROBE_IDs.ROBE___AngelWing2] = \"__Angel Wing-2\",\n"
              "    [SPRITE_ROBE_IDs.ROBE_bq] = \"b\\\"q\",\n}\n");
    EXPECT_EQ(run.file("garment", "transparentitem.lua"),
              "transparentItemlist = {\n\t{ 200, 255, 255, 25500 },\n\t{ 201, 255, 255, 25500 },\n\t{ 0, 0, "
              "0, 0 }\n}\n");
    // The id table must run first, because the name table's keys look up SPRITE_ROBE_IDs while it
    // is being built. The expected count of 3 is the two robes and the closing row of zeros.
    test::LuaRun lua =
        test::run_lua(run.file("garment", "spriterobeid.lua") + run.file("garment", "spriterobename.lua") +
                      run.file("garment", "transparentitem.lua") +
                      "print(RobeNameTable[SPRITE_ROBE_IDs.ROBE_bq], #transparentItemlist)\n");
    EXPECT_TRUE(lua.ok) << lua.output;
    EXPECT_EQ(lua.output, "b\"q\t3\n");

    YAML::Node db = test::parse_yaml(run.file("garment", "itemdb.yml"));
    ASSERT_EQ(db.size(), 2u);
    EXPECT_EQ(db[0]["AegisName"].as<std::string>(), "__Angel Wing-2");
    // A weight of "0" is left out of the server entry, though the client text below still shows
    // it.
    EXPECT_FALSE(db[0]["Weight"]);
    // The requested "9" slots are cut to 4, and the client entry must show the same number.
    EXPECT_EQ(db[0]["Slots"].as<int>(), 4);
    EXPECT_EQ(db[0]["Refineable"].as<bool>(), true);
    // View carries the robe id, which ties the item to its row in the robe tables.
    EXPECT_EQ(db[0]["View"].as<int>(), 200);
    EXPECT_TRUE(db[0]["Locations"]["Garment"].as<bool>());
    EXPECT_EQ(db[0]["Script"].as<std::string>(), "bonus bStr,1;\n");
    // A costume gets prefixes in both names and its own equip location. Refineable is absent
    // although the row asks for "true", and a defense of "0" writes no key.
    EXPECT_EQ(db[1]["AegisName"].as<std::string>(), "Costume_b\"q");
    EXPECT_EQ(db[1]["Name"].as<std::string>(), "Costume Wing");
    EXPECT_FALSE(db[1]["Defense"]);
    EXPECT_FALSE(db[1]["Refineable"]);
    EXPECT_TRUE(db[1]["Locations"]["Costume_Garment"].as<bool>());

    std::vector<std::string> client = test::lua_item_info_entries(run.file("garment", "custom_iteminfo.lua"));
    // The client marks the costume with "[C] : " where the server uses "Costume ", so the two
    // names differ on purpose. The sprite field keeps the raw name without the "Costume_" prefix.
    EXPECT_EQ(client, (std::vector<std::string>{
                          "19000|Wing|__Angel Wing-2|4|200|false|  /<bonus bStr,1>/^FFFFFF_^000000/"
                          "Class: ^6666CCGarment^000000/Defense:^CC0000 2^000000/Weight:^009900 0^000000",
                          "19001|[C] : Wing|b\"q|1|201|true|Effects will be added soon/^FFFFFF_^000000/"
                          "Class: ^6666CCCostume^000000/Weight:^009900 30^000000"}));
    // No template under the resource directory: text files only.
    EXPECT_FALSE(std::filesystem::exists(run.out("garment") / "data"));
    EXPECT_EQ(run.fake.launcher.folders, std::vector<std::filesystem::path>{run.out("garment")});
}

// Runs the command by name with JSON, first as a plain garment and then as a costume with merging
// on. Both start ids move up by one so that the second garment adds rows instead of clashing with
// 200 and 19000.
TEST(GarmentGenerator, SecondRunMergesIntoTheFirst) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_garments", garment_params({garment({{"sprite_name", "A"}})})).ok);
    json again = garment_params({garment({{"sprite_name", "B"}})}, true);
    again["append"] = true;
    again["spriterobe_id_start"] = 201;
    again["item_id_start"] = 19001;
    ASSERT_TRUE(run.run("generate_garments", again).ok);
    EXPECT_EQ(run.file("garment", "spriterobeid.lua"),
              "SPRITE_ROBE_IDs = {\n    ROBE_A = 200,\n    ROBE_B = 201,\n}\n");
    // The new row takes a line of its own before the terminator row, which keeps its line.
    EXPECT_EQ(run.file("garment", "transparentitem.lua"),
              "transparentItemlist = {\n\t{ 200, 255, 255, 25500 },\n\t{ 201, 255, 255, 25500 },\n\t{ 0, 0, "
              "0, 0 }\n}\n");
    EXPECT_EQ(test::parse_yaml(run.file("garment", "itemdb.yml")).size(), 2u);
    EXPECT_EQ(test::lua_item_info_entries(run.file("garment", "custom_iteminfo.lua")).size(), 2u);
    // Running the merged tables shows that they are still valid Lua and that the constants resolve
    // to the numbers 200 and 201, by which the names are looked up.
    test::LuaRun lua =
        test::run_lua(run.file("garment", "spriterobeid.lua") + run.file("garment", "spriterobename.lua") +
                      "print(RobeNameTable[200], RobeNameTable[201])\n");
    EXPECT_TRUE(lua.ok) << lua.output;
    EXPECT_EQ(lua.output, "A\tB\n");
}

// The Lua tables are written even without rows, so scripts that load them still find the globals,
// and the transparency table keeps its closing row. An explicit json::array() is needed, as a
// default json value is null and not an empty list.
TEST(GarmentGenerator, EmptyListWritesEmptyTables) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_garments", garment_params(json::array())).ok);
    EXPECT_EQ(run.file("garment", "spriterobeid.lua"), "SPRITE_ROBE_IDs = {\n}\n");
    EXPECT_EQ(run.file("garment", "spriterobename.lua"), "RobeNameTable = {\n}\n");
    EXPECT_EQ(run.file("garment", "transparentitem.lua"), "transparentItemlist = {\n\t{ 0, 0, 0, 0 }\n}\n");
    EXPECT_EQ(run.file("garment", "itemdb.yml"), "");
    EXPECT_EQ(run.file("garment", "custom_iteminfo.lua"), "");
}

}  // namespace
}  // namespace tovik::generate
