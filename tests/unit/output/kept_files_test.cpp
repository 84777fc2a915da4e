// Every file of the table of output files is keyed: the same list merged again leaves it as it
// was, a hand row makes a rewrite ask first, a byte order mark reads as white space, and a line
// that is no row of it either stays (outside the rows of a table) or refuses the merge by its line.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <vector>

#include "commands/output/journal.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_record.hpp"
#include "lib/text.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A run of each generator with one row, and how a hand edit lands in each of its files.
struct GeneratorCase {
    std::string command;
    json params;
};

std::map<std::string, GeneratorCase> generator_cases() {
    json hats = test::plain_hat_rows({"my_hat"});
    json box = {{"item_id", 944000},
                {"aegis_name", "Box_A"},
                {"groups", {{{"group_id", 1}, {"group_name", "G"}, {"items", json::array()}}}}};
    return {
        {"headgear",
         {"generate_all",
          {{"view_id_start", 9000}, {"item_id_start", 30000}, {"costume", false}, {"items", hats}}}},
        {"weapon",
         {"generate_weapons",
          {{"item_id_start", 20000}, {"weapon_id_start", 2000}, {"weapons", {test::plain_weapon_row()}}}}},
        {"garment",
         {"generate_garments",
          {{"item_id_start", 19000},
           {"spriterobe_id_start", 9300},
           {"costume", false},
           {"garments", {test::plain_garment_row()}}}}},
        {"etc",
         {"generate_etc",
          {{"item_id_start", 40100},
           {"etc_items",
            {{{"sprite_name", "Red_Stone"},
              {"display_name", "Red"},
              {"buy", "1"},
              {"sell", "0"},
              {"weight", "1"},
              {"trade", "NoDrop"}}}}}}},
        {"package", {"generate_package", {{"entries", {box}}}}},
        {"mob", {"generate_mob", {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("a")}}}}},
        {"npc",
         {"generate_npc",
          {{"npc_id_start", 10000}, {"npcs", {{{"sprite_name", "a"}, {"npc_name", "A"}, {"npc_id", 0}}}}}}},
        {"shop",
         {"generate_shop_npc",
          {{"shops",
            {{{"shop_name", "Tools"},
              {"map", "prontera"},
              {"x", 150},
              {"y", 180},
              {"direction", 4},
              {"sprite_id", 83},
              {"items",
               {{{"item_id", 501},
                 {"aegis_name", "Red_Potion"},
                 {"display_name", "R"},
                 {"price", 50}}}}}}}}}},
    };
}

// How a file's rows stand, so that a hand edit of that shape can be made.
enum class Shape {
    BareLua,  // fields of no table: a line of code above them is no row
    Yaml,     // list items: an item without a key is no row
    Lines,    // a row a line: every line is a row
    Table,    // fields inside a table: what stands outside it is kept
    Script,   // rAthena script lines: an NPC's line is a row by its name
};

// Every file the generators write, by name and folder; a file missing here fails the walk.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> all = {
        {"headgear/item_db_equip.yml", Shape::Yaml},
        {"headgear/itemInfo.lua", Shape::BareLua},
        {"headgear/accessoryid.txt", Shape::BareLua},
        {"headgear/accname.txt", Shape::BareLua},
        {"weapon/weapontable.lub", Shape::Table},
        {"weapon/itemdb.yml", Shape::Yaml},
        {"weapon/custom_iteminfo.lua", Shape::BareLua},
        {"garment/spriterobeid.lua", Shape::Table},
        {"garment/spriterobename.lua", Shape::Table},
        {"garment/transparentitem.lua", Shape::Table},
        {"garment/itemdb.yml", Shape::Yaml},
        {"garment/custom_iteminfo.lua", Shape::BareLua},
        {"etc/item_db.yml", Shape::Yaml},
        {"etc/iteminfo.lua", Shape::BareLua},
        {"etc/itemmoveinfov5.txt", Shape::Lines},
        {"package/item_db.yml", Shape::Yaml},
        {"package/item_packages.yml", Shape::Yaml},
        {"package/iteminfo.lua", Shape::BareLua},
        {"package/selectpackageitem.lub", Shape::Table},
        {"mob/npcidentity.lub", Shape::Table},
        {"mob/jobname.lub", Shape::Table},
        {"mob/mob_db.yml", Shape::Yaml},
        {"npc/npcidentity.lub", Shape::Table},
        {"npc/jobname.lub", Shape::Table},
        {"npc/npc.hpp", Shape::Lines},
        {"npc/script_constants.hpp", Shape::Lines},
        {"/shop_npc.txt", Shape::Script},  // in generated itself
    };
    return all;
}

// A row of no one's list, of the file's shape, put where the file's rows stand.
std::string with_hand_row(const std::string& text, Shape shape) {
    switch (shape) {
        case Shape::BareLua:
            return "HAND_ROW = 1,\n" + text;
        case Shape::Yaml:
            return "  - Id: 7\n    AegisName: Hand_Row\n" + text;
        case Shape::Lines:
            return "HAND_ROW 1\n" + text;
        case Shape::Script:
            return "prontera,1,1,0\tshop\tHand Shop\t46,501:10\n" + text;
        case Shape::Table: {
            const std::size_t open = text.find("{\n") + 2;
            return text.substr(0, open) + "\tHAND_ROW = 1,\n" + text.substr(open);
        }
    }
    return text;
}

// A line above the rows that is none of them: refused where the merge reads bare rows.
std::string foreign_line(Shape shape) {
    return shape == Shape::Yaml ? "- note\n" : "local note = 1\n";
}

bool refuses_foreign_line(Shape shape) {
    return shape == Shape::BareLua || shape == Shape::Yaml;
}

class KeptFiles : public ::testing::Test {
   protected:
    // The generator's files as they stand, by name.
    std::map<std::string, std::string> files_of(const std::string& generator) const {
        std::map<std::string, std::string> files;
        for (const output_files::Listed& file : output_files::kAll)
            if (file.generator == generator)
                files[std::string(file.name)] = run.file(std::string(file.folder), std::string(file.name));
        return files;
    }
    CallOutcome generate(const GeneratorCase& c, const std::string& list, bool append) {
        json params = c.params;
        params["list"] = list;
        params["append"] = append;
        return run.run(c.command, params);
    }
    test::GeneratorRun run;
};

// rAthena loads every item database into one table: a run of each item folder is refused by an
// entry of its id in any other folder's item database that the table of output files names.
TEST_F(KeptFiles, EveryItemDatabaseOfTheTableIsCheckedByTheOtherItemFolders) {
    const std::map<std::string, GeneratorCase> cases = generator_cases();
    std::vector<output_files::Listed> databases;
    for (const output_files::Listed& listed : output_files::kAll)
        if (listed.item_database) databases.push_back(listed);
    ASSERT_GE(databases.size(), 2u);
    for (const output_files::Listed& runs : databases) {
        const GeneratorCase& c = cases.at(std::string(runs.generator));
        fs::remove_all(run.out(""));
        CallOutcome first = generate(c, "mine", false);
        ASSERT_TRUE(first.ok) << first.payload;
        std::smatch id;
        const std::string written = run.file(std::string(runs.folder), std::string(runs.name));
        ASSERT_TRUE(std::regex_search(written, id, std::regex("- Id: ([0-9]+)"))) << written;
        for (const output_files::Listed& holds : databases) {
            if (holds.folder == runs.folder) continue;
            const std::string held = std::string(holds.folder) + "/" + std::string(holds.name);
            SCOPED_TRACE(std::string(runs.folder) + " over " + held);
            fs::remove_all(run.out(""));
            fs::create_directories(run.out(std::string(holds.folder)));
            test::write_file(run.out(std::string(holds.folder)) / std::string(holds.name),
                             "  - Id: " + id[1].str() + "\n    AegisName: Planted_Row\n");
            CallOutcome refused = generate(c, "mine", false);
            ASSERT_FALSE(refused.ok);
            EXPECT_NE(refused.payload.find(held + ": the item id " + id[1].str() + " is already there"),
                      std::string::npos)
                << refused.payload;
        }
    }
}

TEST_F(KeptFiles, EveryFileOfTheTableFollowsTheRules) {
    const std::map<std::string, GeneratorCase> cases = generator_cases();
    std::set<std::string> walked;
    for (const output_files::Listed& listed : output_files::kAll) {
        const std::string generator(listed.generator), folder(listed.folder), name(listed.name);
        const std::string key = folder + "/" + name;
        SCOPED_TRACE(key);
        auto shape = shapes().find(key);
        ASSERT_NE(shape, shapes().end()) << "a file outside the rules of the walk";
        auto c = cases.find(generator);
        ASSERT_NE(c, cases.end());
        walked.insert(key);
        fs::remove_all(run.out(""));
        // The same list merged again leaves every file as it was.
        CallOutcome first = generate(c->second, "mine", true);
        ASSERT_TRUE(first.ok) << first.payload;
        const std::map<std::string, std::string> once = files_of(generator);
        CallOutcome again = generate(c->second, "mine", true);
        ASSERT_TRUE(again.ok) << again.payload;
        EXPECT_EQ(files_of(generator), once);
        const fs::path file = run.out(folder) / name;
        const std::string text = once.at(name);

        // A byte order mark is white space: the rows are found after it.
        test::write_file(file, "\xEF\xBB\xBF" + text);
        CallOutcome marked = generate(c->second, "mine", true);
        ASSERT_TRUE(marked.ok) << marked.payload;
        EXPECT_EQ(test::read_file(file), "\xEF\xBB\xBF" + text);

        // A rewrite by another list would drop a hand row: it asks first, naming the file.
        test::write_file(file, with_hand_row(text, shape->second));
        CallOutcome asked = generate(c->second, "another", false);
        ASSERT_TRUE(asked.ok) << asked.payload;
        const json answer = json::parse(asked.payload);
        EXPECT_EQ(answer.value("ask", ""), "rewrite") << asked.payload;
        EXPECT_NE(answer.value("question", "").find(name + " holds 1 row that is not in this list."),
                  std::string::npos)
            << asked.payload;
        EXPECT_EQ(test::read_file(file), with_hand_row(text, shape->second));

        // A line that is no row: kept outside the rows, or the merge refused by its line.
        const std::string edited = foreign_line(shape->second) + text;
        test::write_file(file, edited);
        // Refused with or without append: before any question, as Replace would drop it.
        for (bool append : {true, false}) {
            CallOutcome merged = generate(c->second, "mine", append);
            if (refuses_foreign_line(shape->second)) {
                ASSERT_FALSE(merged.ok) << merged.payload;
                EXPECT_EQ(merged.payload.substr(0, merged.payload.find('\n')),
                          name + " line 1 is not a row of this file: " +
                              foreign_line(shape->second).substr(0, foreign_line(shape->second).size() - 1) +
                              ". Remove that line (or the file) and Generate again.");
            } else {
                ASSERT_TRUE(merged.ok) << merged.payload;
            }
            EXPECT_EQ(test::read_file(file), edited);
            if (!refuses_foreign_line(shape->second)) break;
        }

        // A file saved without its last line break (a person's last line, a comment): the rows
        // follow on lines of their own.
        if (shape->second != Shape::Table) {
            std::string hand_line = shape->second == Shape::BareLua ? std::string("-- my notes\n")
                                    : shape->second == Shape::Yaml  ? std::string("# my notes\n")
                                                                    : with_hand_row("", shape->second);
            hand_line.pop_back();
            test::write_file(file, hand_line);
            CallOutcome added = generate(c->second, "mine", true);
            ASSERT_TRUE(added.ok) << added.payload;
            const std::string joined = test::read_file(file);
            EXPECT_EQ(joined.substr(0, hand_line.size() + 1), hand_line + "\n") << joined;
            if (shape->second == Shape::BareLua) {
                // Lua 5.1 reads the rows inside a table: none of them went into the comment.
                const test::LuaRun lua =
                    test::run_lua("print(assert(loadstring(" +
                                  test::lua_long_string("t = {\n" + joined + "\n}") + ")) ~= nil)\n");
                EXPECT_EQ(lua.output, "true\n") << joined;
                EXPECT_NE(joined.find("-- my notes\n"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(walked.size(), shapes().size());
}

// itemInfo.lua-like rows ("[id] = { ... },") merged again over a file a person or the client
// shaped otherwise: refused by the line, whatever the window the file is read in.
struct ForeignText {
    const char* name;
    std::string before, after;  // around the first run's rows
    std::string refusal;        // the first line of the refusal
};

class ForeignLines : public ::testing::TestWithParam<ForeignText> {
   protected:
    ForeignLines() { fake.resources.dir_ = dir.path(); }
    fs::path file() const { return dir.path() / "generated" / "etc" / "info.lua"; }
    OutputRun run_of(std::size_t window, std::size_t max_row = std::size_t{16} << 20) const {
        OutputRun run{.kind = "etc", .append = true, .rows = 3};
        run.files = {{{.name = "info.lua"},
                      {.blocks = {{.row =
                                       [](std::size_t n, std::string& out) {
                                           out += "\t[" + std::to_string(40100 + n) +
                                                  "] = {\n\t\tslotCount = 0,\n\t},\n";
                                       },
                                   .shape = RowShape::LuaFields}}}}};
        run.list = "list";
        run.merge_window = window;
        run.max_row = max_row;
        return run;
    }
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_P(ForeignLines, AreRefusedByTheirLineAndNothingIsWritten) {
    for (std::size_t window : {std::size_t{64}, std::size_t{1} << 20}) {
        SCOPED_TRACE(window);
        fs::remove_all(dir.path() / "generated");
        ASSERT_TRUE(write_output_run(fake.app, run_of(window)));
        const std::string rows = test::read_file(file());
        const std::string seeded = GetParam().before + rows + GetParam().after;
        test::write_file(file(), seeded);
        Result<void> again = write_output_run(fake.app, run_of(window, 4096));
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), GetParam().refusal + "\nNothing was written.");
        EXPECT_EQ(test::read_file(file()), seeded);
    }
}

std::string many_hand_rows() {
    std::string rows;
    for (int n = 0; n < 40; ++n) rows += "\t[" + std::to_string(1000 + n) + "] = { slotCount = 1 },\n";
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignLines,
    ::testing::Values(
        ForeignText{
            "code_above", "local note = 1\n", "",
            "info.lua line 1 is not a row of this file: local note = 1. Remove that line (or the file) "
            "and Generate again."},
        ForeignText{
            "code_below_many_rows", many_hand_rows(), "\nprint(\"loaded\")\n",
            "info.lua line 51 is not a row of this file: print(\"loaded\"). Remove that line (or the file) "
            "and Generate again."},
        ForeignText{"wrapper_table", "tbl = {\n", "}\n",
                    "info.lua line 1 is not a row of this file: tbl = {. Remove that line (or the file) and "
                    "Generate again."},
        ForeignText{"wrapper_below_hand_rows", many_hand_rows() + "tbl = {\n", "}\n",
                    "info.lua line 41 is not a row of this file: tbl = {. Remove that line (or the file) and "
                    "Generate again."},
        ForeignText{"client_shaped", "tbl = {\n",
                    "}\n\nfunction main()\n\tfor id, info in pairs(tbl) do end\nend\n",
                    "info.lua line 1 is not a row of this file: tbl = {. Remove that line (or the file) and "
                    "Generate again."},
        ForeignText{
            "row_too_long", "-- " + std::string(5000, 'x') + "\n", "",
            "info.lua line 1 is longer than 4096 bytes, and no row this program writes is: -- "
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.... Remove that line (or the file) and "
            "Generate again."}),
    [](const auto& info) { return std::string(info.param.name); });

// A run refused before its kind folder is there makes none, nor leaves a lock file.
TEST(KeptFolders, ARunRefusedByAClashMakesNoFolder) {
    test::GeneratorRun run;
    fs::create_directories(run.out("etc"));
    test::write_file(run.out("etc") / "item_db.yml", "  - Id: 30000\n    AegisName: Red_Stone\n");
    CallOutcome refused = run.run("generate_all", {{"view_id_start", 9000},
                                                   {"item_id_start", 30000},
                                                   {"costume", false},
                                                   {"items", test::plain_hat_rows({"my_hat"})}});
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload.substr(0, 34), "headgear row 1: etc/item_db.yml: t");
    EXPECT_FALSE(fs::exists(run.out("headgear")));
}

// The folder's record is read from the folder itself, as the commit's journal is.
TEST(KeptFolders, ARecordThatIsALinkIsRefused) {
    test::GeneratorRun run;
    const json params = {{"view_id_start", 9000}, {"item_id_start", 30000},
                         {"costume", false},      {"items", test::plain_hat_rows({"my_hat"})},
                         {"list", "mine"},        {"append", true}};
    ASSERT_TRUE(run.run("generate_all", params).ok);
    const fs::path record = run.out("headgear") / std::string(kRecordName);
    test::TempDir elsewhere;
    fs::copy_file(record, elsewhere.path() / "rows");
    fs::remove(record);
    fs::create_symlink(elsewhere.path() / "rows", record);
    const std::string before = run.file("headgear", "itemInfo.lua");
    CallOutcome refused = run.run("generate_all", params);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload,
              record.string() +
                  ": this record of the folder's rows cannot be used (it is a symbolic link); "
                  "remove the link to go on. Nothing was written.");
    EXPECT_EQ(run.file("headgear", "itemInfo.lua"), before);
    EXPECT_TRUE(fs::is_symlink(record));
}

}  // namespace
}  // namespace tovik::output
