// load_item_db and load_item_combos through the command table: dialogs, small broken
// fixtures and the real rAthena files.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "command_fixture.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using LoaderTest = test::CommandFixture;

// The second item has a quoted name and no Type, to show that the quotes are dropped and that a
// missing type becomes an empty string.
const char* kTwoItems =
    "Body:\n  - Id: 501\n    AegisName: Red_Potion\n    Name: Red Potion\n    Type: Healing\n"
    "  - Id: 502\n    AegisName: Orange_Potion\n    Name: \"Orange Potion\"\n";

TEST_F(LoaderTest, ItemDbCancelledGivesEmptyListWithYamlFilter) {
    // A null answer stands for a cancelled dialog. Here that gives an empty list, unlike the row
    // importers, which answer with an error.
    fake.dialogs.answers.push_back(std::nullopt);
    EXPECT_EQ(run("load_item_db").payload, "[]");
    ASSERT_EQ(fake.dialogs.seen_filters.size(), 1u);
    EXPECT_EQ(fake.dialogs.seen_filters[0][0].name, "YAML Files");
    EXPECT_EQ(fake.dialogs.seen_filters[0][0].extensions, (std::vector<std::string>{"yml", "yaml"}));
    EXPECT_TRUE(fake.dialogs.seen_multiple[0]);
}

TEST_F(LoaderTest, ItemDbFilesInDialogOrderWithCrlfAndEmpty) {
    std::string crlf = kTwoItems;
    // Turns each line feed into CR LF. The insertion moves the line feed one place on, so the
    // search resumes two places later: a line feed at 5 becomes CR at 5 and LF at 6, and the
    // search goes on from 7. A smaller step would find the same line feed for ever.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    // The names are not read from the files' contents: a space, both extensions and an empty file
    // are covered, and the empty file still gets its own element with no entries.
    pick({file("a.yml", kTwoItems), file("b b.yaml", crlf), file("empty.yml", "")});
    CallOutcome out = run("load_item_db");
    // Used for both the LF and the CRLF file, so a carriage return left in a value would fail the
    // comparison.
    const std::string entries =
        R"([{"id":501,"aegis_name":"Red_Potion","display_name":"Red Potion","item_type":"Healing"},)"
        R"({"id":502,"aegis_name":"Orange_Potion","display_name":"Orange Potion","item_type":""}])";
    EXPECT_EQ(out.payload, R"([{"name":"a.yml","entries":)" + entries + R"(},{"name":"b b.yaml","entries":)" +
                               entries + R"(},{"name":"empty.yml","entries":[]}])");
}

// One failing load: the command, the picked file and the exact error it must answer with.
struct BrokenCase {
    const char* command;
    const char* name;
    const char* bytes;  // nullptr: the file is missing
    const char* error;
};

TEST_F(LoaderTest, BrokenFilesFailWithTheirError) {
    // In the second combos case the invalid byte sits in a YAML comment, which shows that the
    // whole text is checked and not just the values taken from it.
    const BrokenCase cases[] = {
        {"load_item_db", "missing.yml", nullptr, "No such file or directory (os error 2)"},
        {"load_item_db", "latin1.yml", "Body:\n  - Id: 1\n    AegisName: Caf\xE9\n",
         "stream did not contain valid UTF-8"},
        {"load_item_combos", "missing.yml", nullptr, "No such file or directory (os error 2)"},
        {"load_item_combos", "latin1.yml", "Body:\n# caf\xE9\n", "stream did not contain valid UTF-8"},
    };
    for (const auto& c : cases) {
        // A missing case only builds the path and leaves the disk alone; the others write their
        // bytes first.
        fs::path path = c.bytes ? file(c.name, c.bytes) : dir.path() / c.name;
        // The good file before the bad one is abandoned too.
        if (std::string(c.command) == "load_item_db")
            pick({file("good.yml", kTwoItems), path});
        else
            pick({path});
        CallOutcome out = run(c.command);
        EXPECT_FALSE(out.ok) << c.command << " " << c.name;
        EXPECT_EQ(out.payload, c.error) << c.command << " " << c.name;
    }
}

TEST_F(LoaderTest, RemoteUrlIsRefused) {
    // Passing the URL through a path is harmless on this platform: string() gives back the
    // characters as they were, double slash included.
    pick({"https://example.com/item_db.yml"});
    CallOutcome out = run("load_item_db");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.payload, "the picked entry is not a local file path: https://example.com/item_db.yml");
}

TEST_F(LoaderTest, CombosFromFileUrlAndCancel) {
    // The fixture has a space in its file name, an item id as a trailing comment and a block
    // script, which in YAML keeps its final newline.
    fs::path path = file("combo db.yml",
                         "Body:\n  - Combos:\n      - Combo:\n          - A # 1\n"
                         "          - B\n    Script: |\n      bonus bStr,1;\n");
    // The folder path begins with a slash, so the URL gets three slashes and an empty host. The
    // %20 must be decoded to reach the file with the space in its name.
    pick({"file://" + path.parent_path().string() + "/combo%20db.yml"});
    // The comment after A is gone and the script has lost its final newline.
    EXPECT_EQ(run("load_item_combos").payload, R"([{"combos":[["A","B"]],"script":"bonus bStr,1;"}])");
    // Unlike load_item_db, this dialog takes a single file.
    EXPECT_FALSE(fake.dialogs.seen_multiple[0]);
    fake.dialogs.answers.push_back(std::nullopt);
    EXPECT_EQ(run("load_item_combos").payload, "[]");
}

TEST_F(LoaderTest, RealRenewalEquipDatabase) {
    TOVIK_REQUIRE_CORPUS(corpus);
    pick({corpus / "rathena/re/item_db_equip.yml", corpus / "rathena/pre-re/item_db_usable.yml"});
    json files = run_ok("load_item_db");
    // The two files must stay separate and in dialog order, which the name and the two sizes below
    // confirm.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["name"], "item_db_equip.yml");
    const json& equip = files[0]["entries"];
    EXPECT_EQ(equip.size(), 9607u);
    EXPECT_EQ(files[1]["entries"].size(), 1905u);
    EXPECT_EQ(equip[0],
              json::parse(R"({"id":1101,"aegis_name":"Sword","display_name":"Sword","item_type":"Weapon"})"));
    // Index by aegis name for the spot checks below; if a name occurred twice, the later entry
    // would win.
    std::map<std::string, json> by_aegis;
    for (const json& e : equip) {
        std::string name = e["display_name"], aegis = e["aegis_name"];
        EXPECT_EQ(name.find('"'), std::string::npos) << name;
        EXPECT_EQ(aegis.find('"'), std::string::npos) << aegis;
        // A # starts a YAML comment only after white space, so the search is for a blank and a #,
        // the mark of a comment left in the value. A # inside a name would be legitimate.
        EXPECT_EQ(name.find(" #"), std::string::npos) << name;
        by_aegis[aegis] = e;
    }
    // Quoted in the file: AegisName: "[Rental]_Hunting_Spear", Name: "[Rental] Hunting Spear".
    EXPECT_EQ(by_aegis["[Rental]_Hunting_Spear"]["display_name"], "[Rental] Hunting Spear");
    // The id is compared as a number: the loader does not turn it into text.
    EXPECT_EQ(by_aegis["[Rental]_Hunting_Spear"]["id"], 1445);
    // Commented in the file: Name: Golden Wrench    # !todo check english name.
    EXPECT_EQ(by_aegis["Golden_Wrench_J"]["display_name"], "Golden Wrench");
}

TEST_F(LoaderTest, RealRenewalCombos) {
    TOVIK_REQUIRE_CORPUS(corpus);
    pick({corpus / "rathena/re/item_combos.yml"});
    json combos = run_ok("load_item_combos");
    ASSERT_EQ(combos.size(), 5114u);
    // In the file each name carries its item id as a comment: "- Dragon_Slayer    # 1166".
    EXPECT_EQ(combos[0]["combos"][0], json::parse(R"(["Dragon_Slayer","Dragon_Breath"])"));
    // Six alternative name lists share one script here, so a combo is stored once and not repeated
    // per list.
    EXPECT_EQ(combos[0]["combos"].size(), 6u);
    EXPECT_EQ(combos[0]["script"], "bonus2 bAddRace,RC_Dragon,5;");
    // Stricter than the check on display names: no # at all may remain in these names.
    for (const json& combo : combos)
        for (const json& names : combo["combos"])
            for (const json& name : names) EXPECT_EQ(std::string(name).find('#'), std::string::npos) << name;
    // Queued after the first run, so the same fixture serves a second dialog.
    pick({corpus / "rathena/pre-re/item_combos.yml"});
    EXPECT_EQ(run_ok("load_item_combos").size(), 105u);
}

}  // namespace
}  // namespace tovik
