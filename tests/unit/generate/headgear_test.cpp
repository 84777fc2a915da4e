// The headgear generator: whole outputs against golden files, every file read back by Lua 5.1
// or yaml-cpp, merging, and the checks that run before anything is written.
#include <gtest/gtest.h>

#include <map>

#include "commands/generate/generators.hpp"
#include "commands/output/output_files.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Taken from the program's table of outputs, so the loops below cover a newly listed file without
// a change here.
const std::vector<std::string> kFiles = output::output_files::names_of("headgear");

// Cells stay text, as the generator itself has to read the numbers out of them. The ninth member
// of ItemRow is left unset.
ItemRow row(std::string sprite, std::string display, std::string position, std::string slot,
            std::string defense, std::string weight, std::string armor_level, std::string refineable) {
    return ItemRow{std::move(sprite),      std::move(display),    std::move(position),
                   std::move(slot),        std::move(defense),    std::move(weight),
                   std::move(armor_level), std::move(refineable), std::nullopt};
}

// Three rows get the item ids 31000 to 31002 and the view ids 25 to 27. Tests change single cells
// of this list, and the golden files depend on it as it stands.
GenerateParams sample_params() {
    GenerateParams params;
    params.view_id_start = 25;
    params.item_id_start = 31000;
    // The cells cover the lenient readings: "+2" counts as 2, "7" slots are cut to 4, the unknown
    // position "x" is shown as Upper, an armour level of "abc" becomes 1, and " 1 " still makes
    // the server entry refineable.
    params.items = {
        row("_mask_", "Poring Mask", "UM", "+2", "5", "20", "+2", "1"),
        row("quote_hat", "The \"Best\" \\ Hat", "x", "7", "0", "0", "0", " 1 "),
        row("blue_hat", "Blue Hat: Reborn", "UML", "", "", "", "abc", "0"),
    };
    // Looked up by the item id's exact text. "031001" therefore does not match row 31001, which is
    // left without a description, and row 31002 has a script but no text.
    params.descriptions = {
        {"31000",
         {"A mask.\r\nWorn by ^FF0000Porings^000000.", "bonus bStr,1;\r\nbonus bAgi,2;",
          "Poring_Card, Drops_Card | bonus bLuk,3;"}},
        {"31002", {"", "  bonus bDex,1;", ""}},
        {"031001", {"never found", "bonus bInt,9;", ""}},
    };
    return params;
}

// Each test gets its own temporary resource directory and fake app, so no files or recorded folder
// openings carry over between tests.
class HeadgearRun : public testing::Test {
   protected:
    // Output is written below the resource directory, so this one assignment sends it to the
    // temporary folder. Both members exist by the time the body runs.
    HeadgearRun() { fake.resources.dir_ = dir.path(); }
    fs::path folder() const { return dir.path() / "generated" / "headgear"; }
    std::string file(const std::string& name) const { return read_file(folder() / name); }
    Result<void> run(const GenerateParams& params) {
        return generate_headgear(fake.app, params, test::fake_translate);
    }

    // Declared before fake, so it is built first and outlives it.
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(HeadgearRun, WritesTheFourFilesAsTheGoldenFilesShow) {
    // Both passes write to the same folder without append, so the costume files replace the plain
    // ones; each set has to be compared before the next pass starts.
    for (bool costume : {false, true}) {
        GenerateParams params = sample_params();
        params.costume = costume;
        ASSERT_TRUE(run(params));
        for (const std::string& name : kFiles)
            test::expect_golden(std::string(costume ? "headgear_costume/" : "headgear/") + name, file(name));
    }
    // One opening for each run: a costume run uses the same "headgear" folder as a plain one.
    EXPECT_EQ(fake.launcher.folders, (std::vector<fs::path>{folder(), folder()}));
}

TEST_F(HeadgearRun, AFreshFolderHasEachRowWrittenOnce) {
    // Planned before its folder was made, the run keeps that plan instead of rendering again.
    std::map<std::string, int> translated;
    auto counting = [&](std::string_view script) {
        // Counts by the script's text, so a second rendering of a row would show up as 2.
        ++translated[std::string(script)];
        return test::fake_translate(script);
    };
    GenerateParams params = sample_params();
    ASSERT_TRUE(generate_headgear(fake.app, params, counting));
    // Row 1's script, its combo script and row 3's script. The two-line script reaches the
    // translator as one piece, and the entry under "031001" would have made a fourth.
    EXPECT_EQ(translated.size(), 3u);
    for (const auto& [script, times] : translated) EXPECT_EQ(times, 1) << script;
    for (const std::string& name : kFiles) test::expect_golden("headgear/" + name, file(name));
}

TEST_F(HeadgearRun, LuaReadsTheClientTablesBack) {
    ASSERT_TRUE(run(sample_params()));
    // The text files hold bare rows, so the test supplies the table around them. The id table must
    // come first because the name rows index it. A sprite name that starts with an underscore gets
    // no second one: "_mask_" gives ACCESSORY_mask_, while "blue_hat" is listed as "_blue_hat".
    test::LuaRun ids = test::run_lua("ACCESSORY_IDs = {\n" + file("accessoryid.txt") +
                                     "}\nAccNameTable = {\n" + file("accname.txt") +
                                     "}\nio.write(ACCESSORY_IDs.ACCESSORY_mask_, ' ', AccNameTable[27])");
    ASSERT_TRUE(ids.ok) << ids.output;
    EXPECT_EQ(ids.output, "25 _blue_hat");

    std::vector<std::string> entries = test::lua_item_info_entries(file("itemInfo.lua"));
    // Must hold before the entries are indexed below.
    ASSERT_EQ(entries.size(), 3u);
    // Fields are parted by bars: id, name, sprite, slots, view id, a flag, then the description
    // lines joined by slashes. The text comes first, then the translated script, the combo and the
    // stat lines. Underscores in the combo's item names turn into spaces.
    EXPECT_EQ(entries[0],
              "31000|Poring Mask|_mask_|2|25|false|A mask./Worn by ^FF0000Porings^000000./ /<bonus bStr,1>/"
              "<bonus bAgi,2>/^009900[ Poring Card + Drops Card ]^000000/<bonus bLuk,3>/^FFFFFF_^000000/"
              "Class: ^6666CCHeadgear^000000/Defense:^CC0000 5^000000/Position: ^6666CCUpper & Middle^000000/"
              "Weight:^009900 20^000000/Refine:^009900 Refineable^000000");
    // With no description the placeholder line stands in. Slots "7" appear as 4, a defence of 0
    // gets no line, and a weight of 0 does.
    EXPECT_EQ(entries[1],
              "31001|The \"Best\" \\ Hat|quote_hat|4|26|false|Effects will be added soon/^FFFFFF_^000000/"
              "Class: ^6666CCHeadgear^000000/Position: ^6666CCUpper^000000/Weight:^009900 0^000000/"
              "Refine:^CC0000Not Refineable^000000");
}

TEST_F(HeadgearRun, YamlReadsTheServerEntriesBack) {
    ASSERT_TRUE(run(sample_params()));
    // The file is a bare list without header or Body, unlike mob_db.yml.
    YAML::Node entries = YAML::Load(file("item_db_equip.yml"));
    ASSERT_TRUE(entries.IsSequence());
    ASSERT_EQ(entries.size(), 3u);
    // The CRLF of the input comes back as a plain newline, and the block ends with one.
    EXPECT_EQ(entries[0]["Script"].as<std::string>(), "bonus bStr,1;\nbonus bAgi,2;\n");
    EXPECT_EQ(entries[0]["Slots"].as<int>(), 2);
    EXPECT_EQ(entries[0]["ArmorLevel"].as<int>(), 2);
    EXPECT_TRUE(entries[0]["Locations"]["Head_Mid"].as<bool>());
    EXPECT_EQ(entries[1]["Name"].as<std::string>(), "The \"Best\" \\ Hat");
    // A missing key yields an undefined node, which tests as false: a weight of 0 is left out, not
    // written as 0.
    EXPECT_FALSE(entries[1]["Weight"]);
    EXPECT_EQ(entries[1]["Slots"].as<int>(), 4);
    EXPECT_TRUE(entries[1]["Refineable"].as<bool>());
    // The colon and space would make a plain YAML value invalid here, so this holds only if the
    // name was quoted.
    EXPECT_EQ(entries[2]["Name"].as<std::string>(), "Blue Hat: Reborn");
    // The script's two leading spaces are kept, although YAML normally takes a block's indent from
    // its first line.
    EXPECT_EQ(entries[2]["Script"].as<std::string>(), "  bonus bDex,1;\n");
    // The third row: 25 + 2.
    EXPECT_EQ(entries[2]["View"].as<int>(), 27);
    EXPECT_FALSE(entries[2]["Refineable"]);
}

// Two raw cells and the numbers that both the server and the client file must show for them.
struct CellCase {
    const char* slot;
    const char* armor_level;
    std::uint32_t slots;
    std::uint32_t level;
};

class HeadgearCells : public testing::TestWithParam<CellCase> {};

TEST_P(HeadgearCells, SlotAndArmourLevelReadings) {
    const CellCase& c = GetParam();
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    GenerateParams params;
    // view_id_start is left at its default, which is why the expected client entry has view id 0.
    params.item_id_start = 500;
    params.items = {row("hat", "Hat", "U", c.slot, "0", "1", c.armor_level, "0")};
    ASSERT_TRUE(generate_headgear(fake.app, params, test::fake_translate));
    YAML::Node entry = YAML::Load(read_file(dir.path() / "generated/headgear/item_db_equip.yml"))[0];
    // A count of zero is written by leaving Slots out, so a missing key reads as 0. ArmorLevel has
    // no such fallback: it must be present.
    EXPECT_EQ(entry["Slots"] ? entry["Slots"].as<std::uint32_t>() : 0u, c.slots);
    EXPECT_EQ(entry["ArmorLevel"].as<std::uint32_t>(), c.level);
    std::vector<std::string> info =
        test::lua_item_info_entries(read_file(dir.path() / "generated/headgear/itemInfo.lua"));
    ASSERT_EQ(info.size(), 1u);
    // Compares only the part before the flag, so the description can change freely. For slot "+2"
    // that part is "500|Hat|hat|2|0".
    EXPECT_EQ(info[0].substr(0, info[0].find("|false")), "500|Hat|hat|" + std::to_string(c.slots) + "|0");
}

// A slot cell may carry a plus sign and is capped at 4; "-1", an empty cell and "2 " with its
// trailing blank give 0. A level that is empty, "0" or "abc" gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, HeadgearCells,
                         testing::Values(CellCase{"+2", "", 2, 1}, CellCase{"7", "0", 4, 1},
                                         CellCase{"-1", "+2", 0, 2}, CellCase{"", "2", 0, 2},
                                         CellCase{"2 ", "abc", 0, 1}),
                         [](const auto& info) {
                             return test::case_name(std::string("slot ") + info.param.slot + " level " +
                                                    info.param.armor_level);
                         });

TEST_F(HeadgearRun, AppendingTheSameRowsLeavesEachOnce) {
    GenerateParams params = sample_params();
    ASSERT_TRUE(run(params));
    const std::string first_ids = file("accessoryid.txt");
    // The second run brings the same ids, so its rows must take the place of the old ones instead
    // of being added after them.
    params.append = true;
    ASSERT_TRUE(run(params));
    EXPECT_EQ(YAML::Load(file("item_db_equip.yml")).size(), 3u);
    std::string ids = file("accessoryid.txt");
    EXPECT_EQ(ids, first_ids);
    std::string info = file("itemInfo.lua");
    size_t entries = 0;
    // Counted in the text itself: Lua lets a later duplicate key overwrite an earlier one without
    // complaint, so loading the table alone would hide doubled entries.
    for (size_t at = info.find("] = {\n"); at != std::string::npos; at = info.find("] = {\n", at + 1))
        ++entries;
    EXPECT_EQ(entries, 3u);
    EXPECT_EQ(test::lua_item_info_entries(info).size(), 3u);
    test::LuaRun names =
        test::run_lua("ACCESSORY_IDs = {\n" + ids + "}\nAccNameTable = {\n" + file("accname.txt") + "}\n");
    EXPECT_TRUE(names.ok) << names.output;
}

// The state accname.txt is in before a merging run starts.
enum class Prepared { Missing, Empty, Folder, Cp949, NotText };

// A name row of the client's own CP949 list ("_아이" after the key).
constexpr std::string_view kCp949Row = "\t[ACCESSORY_IDs.ACCESSORY_A] = \"_\xBE\xC6\xC0\xCC\",\n";

// An unset error means the run must succeed.
struct MergeCase {
    const char* name;
    Prepared accname;
    std::optional<std::string> error;  // after the file's path
};

class HeadgearMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(HeadgearMerge, ReadsEveryInputBeforeWriting) {
    const MergeCase& c = GetParam();
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    const fs::path folder = dir.path() / "generated" / "headgear";
    fs::create_directories(folder);
    // Gives the run a file that merges without trouble next to the one under test, so a write made
    // too early would be visible.
    write_file(folder / "accessoryid.txt", "    ACCESSORY_old = 1,\n");
    switch (c.accname) {
        case Prepared::Missing:
            break;
        case Prepared::Empty:
            write_file(folder / "accname.txt", "");
            break;
        case Prepared::Folder:
            // A folder under the file's name cannot be read as text, and unlike a file permission
            // this also holds for a privileged user.
            fs::create_directory(folder / "accname.txt");
            break;
        case Prepared::Cp949:
            write_file(folder / "accname.txt", kCp949Row);
            break;
        case Prepared::NotText:
            // The first two bytes are a valid CP949 character but cannot begin UTF-8 text; 0xFF is
            // valid in neither encoding.
            write_file(folder / "accname.txt", "\xBE\xC6\xFF\n");
            break;
    }
    GenerateParams params = sample_params();
    params.append = true;
    Result<void> done = generate_headgear(fake.app, params, test::fake_translate);
    // On a refusal the other file must keep its old row, the item table must not appear and no
    // folder may be opened.
    if (c.error) {
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), (folder / "accname.txt").string() + *c.error);
        EXPECT_EQ(read_file(folder / "accessoryid.txt"), "    ACCESSORY_old = 1,\n");
        EXPECT_FALSE(fs::exists(folder / "itemInfo.lua"));
        EXPECT_TRUE(fake.launcher.folders.empty());
    } else {
        ASSERT_TRUE(done) << done.error();
        // 23 is the length of the old row including its newline, so the check covers just the kept
        // text.
        EXPECT_EQ(read_file(folder / "accessoryid.txt").substr(0, 23), "    ACCESSORY_old = 1,\n");
        // A CP949 name list keeps its bytes; the new rows follow it.
        const std::string kept = c.accname == Prepared::Cp949 ? std::string(kCp949Row) : "";
        // 48 is the length of the first new row including its newline. With the CP949 list the
        // kept bytes come before it; in the other two cases the file starts with it.
        EXPECT_EQ(read_file(folder / "accname.txt").substr(0, kept.size() + 48),
                  kept + "    [ACCESSORY_IDs.ACCESSORY_mask_] = \"_mask_\",\n");
    }
}

// A missing and an empty file merge alike, as if the list were new. The two failures are told
// apart by the text that follows the path.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadgearMerge,
    testing::Values(MergeCase{"missing_is_new", Prepared::Missing, std::nullopt},
                    MergeCase{"empty_is_new", Prepared::Empty, std::nullopt},
                    MergeCase{"unreadable_fails", Prepared::Folder, std::string(" is a folder, not a file")},
                    MergeCase{"cp949_is_kept", Prepared::Cp949, std::nullopt},
                    MergeCase{"neither_utf8_nor_cp949_fails", Prepared::NotText,
                              std::string(" is neither UTF-8 nor CP949 text; convert it to UTF-8 or turn off "
                                          "merging")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadgearRun, AnEmptyRowListWritesEmptyFilesOrKeepsTheOldText) {
    write_file(dir.path() / "x", "");
    // A run without rows succeeds and still creates each listed file, with no text in it.
    ASSERT_TRUE(run(GenerateParams{}));
    for (const std::string& name : kFiles) EXPECT_EQ(file(name), "") << name;
    // (A bare word would be no row of the file: its merge is refused.)
    write_file(folder() / "accname.txt", "-- kept");
    GenerateParams params;
    params.append = true;
    ASSERT_TRUE(run(params));
    // Nothing is added to the kept text, not even the newline it lacks.
    EXPECT_EQ(file("accname.txt"), "-- kept");
}

TEST_F(HeadgearRun, ANameThatIsNoLuaIdentifierFailsBeforeAnythingIsWritten) {
    GenerateParams params = sample_params();
    // Index 1 is reported as row 2, since messages count rows from 1.
    params.items[1].sprite_name = "blue hat";
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    // A lone fault is reported by itself, without the closing line that follows a list of several.
    EXPECT_EQ(done.error(), "headgear row 2: \"ACCESSORY_blue hat\" is not a Lua identifier");
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));
}

// A long list meets all its refusals in one run: every fault of every row, one a line in row
// order, each naming its row (the page adds the sprite name and id), then the closing line.
TEST_F(HeadgearRun, EveryFaultOfEveryRowIsNamedAtOnce) {
    GenerateParams params = sample_params();
    // An apostrophe cannot stand in a Lua identifier.
    params.items[0].sprite_name = "Fool's_Hat";
    // Three faults in one row come out in the order weight, defence, armour level. Unlike "abc",
    // which falls back to 1, the level "3" is a number and is refused as too high.
    params.items[2].weight = "abc";
    params.items[2].defense = "-1";
    params.items[2].armor_level = "3";
    // Adds rows 4 to 63, each failing on the dash in its name only; their empty cells raise no
    // fault. With the four faults above the message has 64 fault lines.
    for (int n = 0; n < 60; ++n)
        params.items.push_back(row("Hat-" + std::to_string(n), "Hat", "U", "", "", "", "", ""));
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    std::string expected =
        "headgear row 1: \"ACCESSORY_Fool's_Hat\" is not a Lua identifier\n"
        "headgear row 3: the weight \"abc\" is not a whole number of 0 or more, as rAthena reads it\n"
        "headgear row 3: the defence \"-1\" is not a whole number of 0 or more, as rAthena reads it\n"
        "headgear row 3: the armour level \"3\" is above 2, the highest rAthena knows\n";
    for (int n = 0; n < 60; ++n)
        expected += "headgear row " + std::to_string(n + 4) + ": \"ACCESSORY_Hat-" + std::to_string(n) +
                    "\" is not a Lua identifier\n";
    // The closing line ends without a newline.
    expected += "Nothing was written.";
    EXPECT_EQ(done.error(), expected);
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));
}

// Rows are checked a chunk at a time: faults far apart in a long list still come one a line in
// row order, two of one row together.
TEST_F(HeadgearRun, TheFaultsOfALongListComeInRowOrder) {
    GenerateParams params = sample_params();
    params.items.clear();
    for (int n = 0; n < 3000; ++n)
        params.items.push_back(row("hat_" + std::to_string(n), "Hat", "U", "", "", "", "", ""));
    // Faults are planted mostly from the end of the list to its start, so the expected row order
    // cannot come from the order in which they were set.
    params.items[2999].weight = "x";
    params.items[1500].sprite_name = "hat-1500";
    params.items[700].weight = "abc";
    params.items[700].armor_level = "3";
    params.items[0].defense = "-1";
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(),
              "headgear row 1: the defence \"-1\" is not a whole number of 0 or more, as rAthena reads it\n"
              "headgear row 701: the weight \"abc\" is not a whole number of 0 or more, as rAthena reads it\n"
              "headgear row 701: the armour level \"3\" is above 2, the highest rAthena knows\n"
              "headgear row 1501: \"ACCESSORY_hat-1500\" is not a Lua identifier\n"
              "headgear row 3000: the weight \"x\" is not a whole number of 0 or more, as rAthena reads it\n"
              "Nothing was written.");
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));
}

TEST_F(HeadgearRun, IdsPastTheLimitFailBeforeAnythingIsWritten) {
    GenerateParams params = sample_params();
    // Three rows would take 4294967294, 4294967295 and 4294967296. The last does not fit in 32
    // bits and would wrap round to 0.
    params.view_id_start = 4294967294u;
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "view ids from 4294967294 for 3 rows pass 4294967295");
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));
}

// Every file is staged before any is replaced: a failure on the third leaves the first two alone.
TEST_F(HeadgearRun, AFailedWriteChangesNoFileAndNamesItsFile) {
    // create_directories also makes the headgear folder itself, which the next line needs.
    fs::create_directories(folder() / "itemInfo.lua");
    // The run does not append, so this text is not parsed as name rows; it only shows whether the
    // file was replaced.
    write_file(folder() / "accname.txt", "earlier");
    Result<void> done = run(sample_params());
    ASSERT_FALSE(done);
    // The path here is relative to the resource directory, whereas a failed read during a merge
    // names the full path.
    EXPECT_EQ(done.error(),
              "generated/headgear/itemInfo.lua cannot be written to: a folder stands where the file should "
              "be. Nothing was changed.");
    // Files that did not exist must not appear, and the one that did must keep its text.
    EXPECT_FALSE(fs::exists(folder() / "accessoryid.txt"));
    EXPECT_EQ(file("accname.txt"), "earlier");
    EXPECT_FALSE(fs::exists(folder() / "item_db_equip.yml"));
    EXPECT_TRUE(fake.launcher.folders.empty());
}

TEST_F(HeadgearRun, AnUnresolvedResourceDirectoryFailsWithItsText) {
    // Undoes what the fixture's constructor set, so there is no place to write to.
    fake.resources.dir_ = std::nullopt;
    Result<void> done = run(sample_params());
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "unable to resolve the resource directory");
}

}  // namespace
}  // namespace tovik::generate
