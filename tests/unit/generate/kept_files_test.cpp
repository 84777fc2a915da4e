// Every file of the table of output files is keyed: the same list merged again leaves it as it
// was, a hand row makes a rewrite ask first, a byte order mark reads as white space, and a line
// that is no row of it either stays (outside the rows of a table) or refuses the merge by its line.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "commands/generate/output_files.hpp"
#include "run_support.hpp"

namespace tovik::generate {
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
         {"generate_all", {{"view_id_start", 9000}, {"item_id_start", 30000}, {"costume", false}, {"items", hats}}}},
        {"weapon", {"generate_weapons", {{"item_id_start", 20000}, {"weapon_id_start", 2000}, {"weapons", {test::plain_weapon_row()}}}}},
        {"garment",
         {"generate_garments",
          {{"item_id_start", 19000}, {"spriterobe_id_start", 9300}, {"costume", false}, {"garments", {test::plain_garment_row()}}}}},
        {"etc",
         {"generate_etc",
          {{"item_id_start", 40100},
           {"etc_items", {{{"sprite_name", "Red_Stone"}, {"display_name", "Red"}, {"buy", "1"}, {"sell", "0"}, {"weight", "1"}, {"trade", "NoDrop"}}}}}}},
        {"package", {"generate_package", {{"entries", {box}}}}},
        {"mob", {"generate_mob", {{"mob_id_start", 4000}, {"mobs", {test::plain_mob_row("a")}}}}},
        {"npc", {"generate_npc", {{"npc_id_start", 10000}, {"npcs", {{{"sprite_name", "a"}, {"npc_name", "A"}, {"npc_id", 0}}}}}}},
    };
}

// How a file's rows stand, so that a hand edit of that shape can be made.
enum class Shape {
    BareLua,  // fields of no table: a line of code above them is no row
    Yaml,     // list items: an item without a key is no row
    Lines,    // a row a line: every line is a row
    Table,    // fields inside a table: what stands outside it is kept
};

// Every file the generators write, by name and folder; a file missing here fails the walk.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> all = {
        {"headgear/item_db_equip.yml", Shape::Yaml},        {"headgear/itemInfo.lua", Shape::BareLua},
        {"headgear/accessoryid.txt", Shape::BareLua},       {"headgear/accname.txt", Shape::BareLua},
        {"weapon/weapontable.lub", Shape::Table},           {"weapon/itemdb.yml", Shape::Yaml},
        {"weapon/custom_iteminfo.lua", Shape::BareLua},     {"garment/spriterobeid.lua", Shape::Table},
        {"garment/spriterobename.lua", Shape::Table},       {"garment/transparentitem.lua", Shape::Table},
        {"garment/itemdb.yml", Shape::Yaml},                {"garment/custom_iteminfo.lua", Shape::BareLua},
        {"etc/item_db.yml", Shape::Yaml},                   {"etc/iteminfo.lua", Shape::BareLua},
        {"etc/itemmoveinfov5.txt", Shape::Lines},           {"package/item_db.yml", Shape::Yaml},
        {"package/item_packages.yml", Shape::Yaml},         {"package/iteminfo.lua", Shape::BareLua},
        {"package/selectpackageitem.lub", Shape::Table},    {"mob/npcidentity.lub", Shape::Table},
        {"mob/jobname.lub", Shape::Table},                  {"mob/mob_db.yml", Shape::Yaml},
        {"npc/npcidentity.lub", Shape::Table},              {"npc/jobname.lub", Shape::Table},
        {"npc/npc.hpp", Shape::Lines},                      {"npc/script_constants.hpp", Shape::Lines},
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
            if (file.generator == generator) files[std::string(file.name)] = run.file(std::string(file.folder), std::string(file.name));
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

TEST_F(KeptFiles, EveryFileOfTheTableFollowsTheRules) {
    const std::map<std::string, GeneratorCase> cases = generator_cases();
    std::set<std::string> walked;
    for (const output_files::Listed& listed : output_files::kAll) {
        const std::string generator(listed.generator), folder(listed.folder), name(listed.name);
        // The shop page's file is its whole list, written anew: it holds no one else's rows.
        if (generator == "shop") continue;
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
        EXPECT_NE(answer.value("question", "").find(name + " holds 1 row that is not in this list."), std::string::npos)
            << asked.payload;
        EXPECT_EQ(test::read_file(file), with_hand_row(text, shape->second));

        // A line that is no row: kept outside the rows, or the merge refused by its line.
        const std::string edited = foreign_line(shape->second) + text;
        test::write_file(file, edited);
        CallOutcome merged = generate(c->second, "mine", true);
        if (refuses_foreign_line(shape->second)) {
            ASSERT_FALSE(merged.ok);
            EXPECT_EQ(merged.payload.substr(0, merged.payload.find('\n')),
                      name + " line 1 is not a row of this file: " + foreign_line(shape->second).substr(0, foreign_line(shape->second).size() - 1) +
                          ". Remove that line (or the file) and Generate again.");
        } else {
            ASSERT_TRUE(merged.ok) << merged.payload;
        }
        EXPECT_EQ(test::read_file(file), edited);
    }
    EXPECT_EQ(walked.size(), shapes().size());
}

}  // namespace
}  // namespace tovik::generate
