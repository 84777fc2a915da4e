// Monster and NPC generators: identity and job name tables, mob_db.yml, the NPC constants.
#include <gtest/gtest.h>

#include "commands/generate/constant_names.hpp"
#include "commands/generate/generators.hpp"
#include "support/run_support.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

// Builds a row the generator accepts, with the sprite name doubling as the monster's name. Keys in
// extra are added or replace the ones here. Sharing mob_id 1002 between rows does no harm, as the
// written ids count up from mob_id_start.
json mob(const std::string& sprite, json extra = json::object()) {
    json row = {
        {"sprite_name", sprite}, {"mob_name", sprite}, {"mob_id", 1002}, {"level", 10}, {"hp", 100},
        {"atk_min", 1},          {"atk_max", 2},       {"def", 3},       {"mdef", 4},   {"move_speed", 150},
        {"attack_delay", 1000}};
    row.update(extra);
    return row;
}
// The name is "ignored" because the outputs are built from the sprite name alone; were it used,
// the expected tables below would not match.
json npc(const std::string& sprite) {
    return {{"sprite_name", sprite}, {"npc_name", "ignored"}, {"npc_id", 1}};
}

// A sprite name and the three constants made from it. The NPC form is only the suffix: the JT_
// prefix is not part of npc_constant_name's result.
struct NameCase {
    std::string sprite, npc_suffix, weapon, robe;
};

class ConstantNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConstantNames, FollowTheSpriteName) {
    EXPECT_EQ(npc_constant_name(GetParam().sprite), GetParam().npc_suffix);
    EXPECT_EQ(weapon_constant_name(GetParam().sprite), GetParam().weapon);
    EXPECT_EQ(robe_constant_name(GetParam().sprite), GetParam().robe);
}

// The NPC form is upper-cased and turns spaces into underscores but keeps dashes and dots;
// upper-casing follows Unicode, so "straße" grows to STRASSE. The weapon and robe forms keep the
// case and drop spaces, dashes and dots, but not underscores. An empty name leaves just the
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantNames,
    ::testing::Values(NameCase{"poring king", "PORING_KING", "WEAPONTYPE_Wep_poringking", "ROBE_poringking"},
                      NameCase{"ice-bat.2", "ICE-BAT.2", "WEAPONTYPE_Wep_icebat2", "ROBE_icebat2"},
                      NameCase{"straße", "STRASSE", "WEAPONTYPE_Wep_straße", "ROBE_straße"},
                      NameCase{"__Angel Wing-2", "__ANGEL_WING-2", "WEAPONTYPE_Wep___AngelWing2",
                               "ROBE___AngelWing2"},
                      NameCase{"날개 Ⅻ", "날개_Ⅻ", "WEAPONTYPE_Wep_날개Ⅻ", "ROBE_날개Ⅻ"},
                      NameCase{"", "", "WEAPONTYPE_Wep_", "ROBE_"}),
    [](const auto& info) { return test::case_name(info.param.sprite); });

TEST(MobGenerator, WritesTheThreeFiles) {
    test::GeneratorRun run;
    // The first row has quotes and a backslash in its name, the second a colon in its race; both
    // must come through YAML unchanged. Each row also sets optional fields that the other leaves
    // out.
    json params = {
        {"mob_id_start", 4000},
        {"mobs",
         {mob("poring king", {{"mob_name", "King \"P\" \\ 1"}, {"resistance", 5}, {"damage_taken", 50}}),
          mob("b", {{"sp", 7}, {"int", 3}, {"mob_class", "Boss"}, {"race", "Brute: big"}})}}};
    CallOutcome outcome = run.run("generate_mob", params);
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    // Ids follow the row order from the start id: 4000, then 4001.
    EXPECT_EQ(run.file("mob", "npcidentity.lub"),
              "jobtbl = {\n\tJT_PORING_KING = 4000,\n\tJT_B = 4001,\n}\n");
    EXPECT_EQ(
        run.file("mob", "jobname.lub"),
        "JobNameTable = {\n\t[jobtbl.JT_PORING_KING] = \"poring king\",\n\t[jobtbl.JT_B] = \"b\",\n}\n");
    std::string db = run.file("mob", "mob_db.yml");
    // Pins the header and the first lines as exact text. The name stands there without surrounding
    // quotes, since a plain YAML value takes inner quotes and backslashes literally.
    const std::string start =
        "Header:\n  Type: MOB_DB\n  Version: 5\n\nBody:\n"
        "  - Id: 4000\n    AegisName: poring king\n    Name: King \"P\" \\ 1\n"
        "    JapaneseName: King \"P\" \\ 1\n    Level: 10\n    Hp: 100\n    BaseExp: 0\n    JobExp: 0\n"
        "    Attack: 1\n    Attack2: 2\n    Defense: 3\n    MagicDefense: 4\n    Resistance: 5\n";
    // Only the start is compared as text; the rest is checked through the parsed document.
    EXPECT_EQ(db.substr(0, start.size()), start);
    YAML::Node body = test::parse_yaml(db)["Body"];
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["Name"].as<std::string>(), "King \"P\" \\ 1");
    EXPECT_EQ(body[0]["DamageTaken"].as<int>(), 50);
    // The first row gave no sp, so its entry has no such line, while the second row's 7 is
    // written.
    EXPECT_FALSE(body[0]["Sp"]);
    EXPECT_EQ(body[1]["Sp"].as<int>(), 7);
    EXPECT_EQ(body[1]["Int"].as<int>(), 3);
    EXPECT_EQ(body[1]["Race"].as<std::string>(), "Brute: big");
    EXPECT_EQ(body[1]["Class"].as<std::string>(), "Boss");
    EXPECT_EQ(body[1]["Id"].as<int>(), 4001);
    // The identity table has to run first, because the name table's keys are read from jobtbl.
    // print puts a tab between its values and a newline after them.
    test::LuaRun lua = test::run_lua(run.file("mob", "npcidentity.lub") + run.file("mob", "jobname.lub") +
                                     "print(JobNameTable[4000], JobNameTable[4001])\n");
    EXPECT_TRUE(lua.ok) << lua.output;
    EXPECT_EQ(lua.output, "poring king\tb\n");
    ASSERT_EQ(run.fake.launcher.folders.size(), 1u);
    EXPECT_EQ(run.fake.launcher.folders[0], run.out("mob"));
}

// The twelve lines left out at their neutral values, in one entry of defaults.
TEST(MobGenerator, EntryLeavesOutNeutralValues) {
    // Decoding fills each field the JSON lacks with its default, which is what the entry below
    // shows.
    Result<MobRow> row = decode_record<MobRow>(mob("poring"));
    ASSERT_TRUE(row) << row.error();
    // The id is the second argument, 7, not the row's mob_id of 1002. Defaults such as Size
    // Medium, Race Demihuman and Ai 21 are still written out. The entry ends with a blank line, so
    // entries can be joined as they are.
    EXPECT_EQ(
        mob_db_entry(*row, 7),
        "  - Id: 7\n    AegisName: poring\n    Name: \"poring\"\n    JapaneseName: \"poring\"\n    Level: "
        "10\n"
        "    Hp: 100\n    BaseExp: 0\n    JobExp: 0\n    Attack: 1\n    Attack2: 2\n    Defense: 3\n"
        "    MagicDefense: 4\n    AttackRange: 1\n    SkillRange: 10\n    ChaseRange: 12\n    Size: Medium\n"
        "    Race: Demihuman\n    Element: Neutral\n    ElementLevel: 1\n    WalkSpeed: 200\n"
        "    AttackDelay: 1000\n    AttackMotion: 672\n    DamageMotion: 480\n    Ai: 21\n    Class: "
        "Normal\n\n");
}

TEST(MobGenerator, AppendMergesBeforeTheBraceAndAfterTheText) {
    test::GeneratorRun run;
    // The folder must exist before the old files can be put into it.
    std::filesystem::create_directories(run.out("mob"));
    // A table of another name (as earlier versions wrote) still takes the rows before its last brace.
    test::write_file(run.out("mob") / "npcidentity.lub", "NPCIDENTITY = {\n\tJT_A = 4000,\n}\n");
    test::write_file(run.out("mob") / "mob_db.yml", "Header:\n  Type: MOB_DB\n  Version: 3\n\nBody:\n");
    // jobname.lub is not prepared, so this single run covers merging into old files and starting a
    // new one.
    ASSERT_TRUE(run.run("generate_mob", {{"mob_id_start", 4001}, {"mobs", {mob("b")}}, {"append", true}}).ok);
    EXPECT_EQ(run.file("mob", "npcidentity.lub"), "NPCIDENTITY = {\n\tJT_A = 4000,\n\tJT_B = 4001,\n}\n");
    EXPECT_EQ(run.file("mob", "jobname.lub"), "JobNameTable = {\n\t[jobtbl.JT_B] = \"b\",\n}\n");
    std::string db = run.file("mob", "mob_db.yml");
    // The search starts at 1 to step over the header that opens the file; a second one would mean
    // the new text was appended whole.
    EXPECT_EQ(db.find("Header:", 1), std::string::npos);
    // The old file ended at "Body:", so the new entry has to land below it to become the first
    // element.
    EXPECT_EQ(test::parse_yaml(db)["Body"][0]["Id"].as<int>(), 4001);
}

// A run that must fail, with the exact text of its refusal.
struct RefusedRun {
    const char* name;
    std::string command;
    json params;
    std::string error;
};

class RefusedIdentityRun : public ::testing::TestWithParam<RefusedRun> {};

// Nothing is created: the kind folder does not even appear.
TEST_P(RefusedIdentityRun, FailsBeforeWriting) {
    // A new temporary directory for each case, so the folder check at the end sees this run only.
    test::GeneratorRun run;
    CallOutcome outcome = run.run(GetParam().command, GetParam().params);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().error);
    EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "generated"));
}

// The dash, the dot and the Hangul letters pass through npc_constant_name and are refused only
// afterwards, as Lua 5.1 names consist of ASCII letters, digits and underscores. In the last case
// the first id just fits and the second would be 4294967296.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedIdentityRun,
    ::testing::Values(RefusedRun{"mob_dash_and_dot",
                                 "generate_mob",
                                 {{"mob_id_start", 4000}, {"mobs", {mob("poring"), mob("ice-bat.2")}}},
                                 "monster row 2: \"JT_ICE-BAT.2\" is not a Lua identifier"},
                      RefusedRun{"npc_hangul",
                                 "generate_npc",
                                 {{"npc_id_start", 10000}, {"npcs", {npc("카프라")}}},
                                 "NPC row 1: \"JT_카프라\" is not a Lua identifier"},
                      RefusedRun{"mob_ids_pass_limit",
                                 "generate_mob",
                                 {{"mob_id_start", 4294967295u}, {"mobs", {mob("a"), mob("b")}}},
                                 "monster ids from 4294967295 for 2 rows pass 4294967295"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NpcGenerator, WritesTablesAndConstants) {
    test::GeneratorRun run;
    // "4_f_kafra" starts with a digit, which is no obstacle once JT_ stands in front of it.
    json params = {{"npc_id_start", 10000}, {"npcs", {npc("4_f_kafra"), npc("old man")}}};
    ASSERT_TRUE(run.run("generate_npc", params).ok);
    EXPECT_EQ(run.file("npc", "npcidentity.lub"),
              "jobtbl = {\n\tJT_4_F_KAFRA = 10000,\n\tJT_OLD_MAN = 10001,\n}\n");
    EXPECT_EQ(run.file("npc", "jobname.lub"),
              "JobNameTable = {\n\t[jobtbl.JT_4_F_KAFRA] = \"4_f_kafra\",\n\t[jobtbl.JT_OLD_MAN] = \"old "
              "man\",\n}\n");
    std::string header = run.file("npc", "npc.hpp");
    // Rows only, with no enum around them, so the text can go into an existing enum.
    EXPECT_EQ(header, "\tJT_4_F_KAFRA = 10000,\n\tJT_OLD_MAN = 10001,\n");
    std::string constants = run.file("npc", "script_constants.hpp");
    EXPECT_EQ(constants, "\texport_constant_npc(JT_4_F_KAFRA);\n\texport_constant_npc(JT_OLD_MAN);\n");
    // The rows go into the server's enum and its constant table by hand: they must compile there,
    // with the export macro as the server defines it (a name and its value).
    test::write_file(run.dir.path() / "check.cpp",
                     "enum e_job_types {\n" + header +
                         "};\nvoid export_constant(const char*, long long);\n"
                         "#define export_constant_npc(a) export_constant(#a, a)\n"
                         "void script_hardcoded_constants() {\n" +
                         constants + "}\nint main() {}\n");
    // The compiler only checks syntax and types and leaves no output file. The quotes keep a path
    // with spaces in one piece. The test needs g++ on the search path.
    std::string compile = "g++ -fsyntax-only '" + (run.dir.path() / "check.cpp").string() + "' 2>&1";
    EXPECT_EQ(std::system(compile.c_str()), 0);

    // Starts at 10002, one past the last id of the first run, so the new row does not clash with
    // an old one.
    ASSERT_TRUE(
        run.run("generate_npc", {{"npc_id_start", 10002}, {"npcs", {npc("c")}}, {"append", true}}).ok);
    // The header has no closing brace, so its new row goes at the very end; in the Lua table below
    // it goes before the brace.
    EXPECT_EQ(run.file("npc", "npc.hpp"), header + "\tJT_C = 10002,\n");
    EXPECT_EQ(run.file("npc", "npcidentity.lub"),
              "jobtbl = {\n\tJT_4_F_KAFRA = 10000,\n\tJT_OLD_MAN = 10001,\n\tJT_C = 10002,\n}\n");
}

TEST(NpcGenerator, EmptyListWritesEmptyTables) {
    test::GeneratorRun run;
    // json::array() is spelled out because empty braces would give null instead of an empty list.
    ASSERT_TRUE(run.run("generate_npc", {{"npc_id_start", 1}, {"npcs", json::array()}}).ok);
    // The Lua files keep their table even without rows, so they still define the name, while the
    // two C++ fragments have nothing to wrap and stay empty.
    EXPECT_EQ(run.file("npc", "npcidentity.lub"), "jobtbl = {\n}\n");
    EXPECT_EQ(run.file("npc", "jobname.lub"), "JobNameTable = {\n}\n");
    EXPECT_EQ(run.file("npc", "npc.hpp"), "");
    EXPECT_EQ(run.file("npc", "script_constants.hpp"), "");
}

}  // namespace
}  // namespace tovik::generate
