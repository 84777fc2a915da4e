// The etc generator: golden outputs, YAML and Lua read back, the move table and its header.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>

#include "commands/generate/generators.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Builds a row from raw texts, numbers included, so that tests can pass malformed input. Since the
// parameters are all strings, a swapped pair still compiles: the order is sprite, display, buy,
// sell, weight, flags, trade. The last field of EtcRow stays unset.
EtcRow etc_row(std::string sprite, std::string display, std::string buy, std::string sell, std::string weight,
               std::string flags, std::string trade) {
    return EtcRow{std::move(sprite), std::move(display), std::move(buy),   std::move(sell),
                  std::move(weight), std::move(flags),   std::move(trade), std::nullopt};
}

// The rows take the ids 40000, 40001 and 40002 in order. They mix signs, stray spaces, empty list
// items, a doubled trade flag and a non-numeric weight, and several tests and the golden files
// depend on these exact values.
GenerateEtcParams sample_params() {
    GenerateEtcParams params;
    params.item_id_start = 40000;
    params.etc_items = {
        etc_row("__red_gem", "Red \"Gem\"\tShard", "+150", "-5", "", " BuyingStore , ,NoConsume",
                "NoMail,NoDrop,NoDrop"),
        etc_row("_blank", "Blank", " 150", "75", "heavy", "   ", "TradePartner"),
        etc_row("box", "#1 Box: Gold", "0", "0", "0", ",", ""),
    };
    // Keyed by the item id as text. The entries are the description, the script, and a third text
    // whose part before the bar is a comma-separated list, shown to the client as "[ A + B ]".
    params.descriptions = {{"40000", {"Shiny.", "a\r\nb\rc", "A,B|bonus bStr,1;"}}};
    return params;
}

class EtcRun : public testing::Test {
   protected:
    // Points the app's resource directory at the temporary one, so output lands under
    // generated/etc there and each test starts with an empty tree.
    EtcRun() { fake.resources.dir_ = dir.path(); }
    fs::path folder() const { return dir.path() / "generated" / "etc"; }
    std::string file(const std::string& name) const { return read_file(folder() / name); }
    Result<void> run(const GenerateEtcParams& params) {
        return generate_etc_items(fake.app, params, test::fake_translate);
    }

    // Declared before `fake`, so it is built first and destroyed last: the directory exists for as
    // long as the app that points into it.
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(EtcRun, WritesTheThreeFilesAsTheGoldenFilesShow) {
    ASSERT_TRUE(run(sample_params()));
    for (const char* name : {"item_db.yml", "iteminfo.lua", "itemmoveinfov5.txt"})
        test::expect_golden(std::string("etc/") + name, file(name));
    // Comparing the whole list also proves that the output folder is opened once and nothing else
    // is.
    EXPECT_EQ(fake.launcher.folders, std::vector<fs::path>{folder()});
}

TEST_F(EtcRun, YamlReadsTheServerEntriesBack) {
    ASSERT_TRUE(run(sample_params()));
    YAML::Node entries = YAML::Load(file("item_db.yml"));
    ASSERT_EQ(entries.size(), 3u);
    // The server name drops the leading underscores of "__red_gem", while the client entry below
    // keeps them.
    EXPECT_EQ(entries[0]["AegisName"].as<std::string>(), "red_gem");
    // "+150" is read with its sign, but the negative sell price "-5" leaves no Sell key at all.
    EXPECT_EQ(entries[0]["Buy"].as<int>(), 150);
    EXPECT_FALSE(entries[0]["Sell"]);
    // An empty weight falls back to 10. The third row's explicit "0" stays 0, so the default must
    // not be applied to zero.
    EXPECT_EQ(entries[0]["Weight"].as<int>(), 10);
    // " BuyingStore , ,NoConsume" yields two flags: names are trimmed and the blank item between
    // the commas is dropped.
    EXPECT_EQ(entries[0]["Flags"].size(), 2u);
    EXPECT_TRUE(entries[0]["Trade"]["NoDrop"].as<bool>());
    EXPECT_TRUE(entries[0]["Trade"]["NoMail"].as<bool>());
    // NoDrop is listed twice in the input and must give one key, as a repeated key would make the
    // YAML mapping ambiguous.
    EXPECT_EQ(entries[0]["Trade"].size(), 2u);
    // Both "\r\n" and a lone "\r" end up as a single line break in the server script.
    EXPECT_EQ(entries[0]["Script"].as<std::string>(), "a\nb\nc\n");
    EXPECT_EQ(entries[0]["Name"].as<std::string>(), "Red \"Gem\"\tShard");
    EXPECT_FALSE(entries[1]["Buy"]) << "Buy 0 beside a sell price is left for rAthena to derive";
    EXPECT_EQ(entries[1]["Sell"].as<int>(), 75);
    // A flags text of only spaces writes no Flags key, whereas "," in the third row writes the key
    // with nothing under it. IsNull tells that apart from a missing key, which yaml-cpp reports as
    // undefined.
    EXPECT_FALSE(entries[1]["Flags"]);
    EXPECT_TRUE(entries[1]["Trade"]["TradePartner"].as<bool>());
    EXPECT_EQ(entries[1]["Trade"].size(), 1u);
    EXPECT_EQ(entries[2]["Name"].as<std::string>(), "#1 Box: Gold");
    EXPECT_EQ(entries[2]["Weight"].as<int>(), 0);
    EXPECT_TRUE(entries[2]["Flags"].IsNull());
}

TEST_F(EtcRun, LuaReadsTheClientEntriesBack) {
    ASSERT_TRUE(run(sample_params()));
    std::vector<std::string> entries = test::lua_item_info_entries(file("iteminfo.lua"));
    ASSERT_EQ(entries.size(), 3u);
    // The helper joins the fields with "|" and the description lines with "/": id, name, sprite,
    // slots, view, costume mark, then the description. The script's line breaks appear here as
    // written-out \r and \n, unlike in the YAML.
    EXPECT_EQ(entries[0],
              "40000|Red \"Gem\"\tShard|__red_gem|0|0|false|Shiny./ /<a\\r\\nb\\rc>/^009900[ A + B "
              "]^000000/<bonus bStr,1>/"
              "^FFFFFF_^000000/Class:^6666CC Etc^000000/Buy:^009900 150^000000/Weight:^009900 10^000000");
    // Compares from the description onwards. An item without one gets the placeholder line, and
    // zero prices and weights are still shown.
    EXPECT_EQ(entries[2].substr(entries[2].find("Effects")),
              "Effects will be added soon/^FFFFFF_^000000/Class:^6666CC Etc^000000/Buy:^009900 0^000000/"
              "Weight:^009900 0^000000");
}

// The move table as the client reads it: "//" starts a comment, a row is the item id and its
// eight flags, 1 for a move the item may not make; an item without a row moves freely.
std::map<std::uint32_t, std::string> client_move_rules(const std::string& table) {
    // These names follow the column order of the table's header, and the loop below pairs them
    // with the flags by position, so reordering them would mislabel the moves.
    static const std::array<std::string, 8> kMoves = {"drop", "trade", "storage", "cart",
                                                      "sell", "mail",  "auction", "guild storage"};
    std::map<std::uint32_t, std::string> restricted;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        // The header begins with "//" and is cut to nothing, so reading an id fails and the line
        // is skipped. Without a comment, find gives npos and the whole line is kept.
        std::istringstream fields(line.substr(0, line.find("//")));
        std::uint32_t id = 0;
        if (!(fields >> id)) continue;
        // The entry is created before the flags are read, so a needless row of zeros shows up as
        // an id with an empty string, and a repeated row as repeated move names.
        std::string& moves = restricted[id];
        for (const std::string& move : kMoves) {
            // When a row ends early the read leaves -1 in place, so the check below reports the
            // missing column.
            int flag = -1;
            fields >> flag;
            EXPECT_TRUE(flag == 0 || flag == 1) << line;
            if (flag == 1) moves += (moves.empty() ? "" : ",") + move;
        }
    }
    return restricted;
}

TEST_F(EtcRun, MoveRowsListTheRestrictedItemsOnly) {
    GenerateEtcParams params = sample_params();
    // This fourth row gets id 40003. Its flags are given out of column order and together with the
    // first row's NoDrop and NoMail they cover the eight columns, so a flag written to the wrong
    // column is noticed.
    params.etc_items.push_back(etc_row("vault", "Vault", "1", "0", "1", "",
                                       "NoTrade,NoSell,NoCart,NoStorage,NoGuildStorage,NoAuction"));
    ASSERT_TRUE(run(params));
    const std::string table = file("itemmoveinfov5.txt");
    EXPECT_EQ(table.substr(0, table.find('\n') + 1),
              "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n");
    // The client's table has no column for TradePartner: that item has no row.
    EXPECT_EQ(client_move_rules(table),
              (std::map<std::uint32_t, std::string>{
                  {40000, "drop,mail"}, {40003, "trade,storage,cart,sell,auction,guild storage"}}));
}

// `old_move_table` without a value means that no file exists, which is a different case from an
// existing empty file. `expected_start` is the text that must stand before the new row.
struct MergeCase {
    const char* name;
    std::optional<std::string> old_move_table;
    std::string expected_start;
};

class EtcMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(EtcMerge, HeaderOnlyForANewMoveTable) {
    const MergeCase& c = GetParam();
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    const fs::path folder = dir.path() / "generated" / "etc";
    // The folder is made even for the "missing" case, so only the file itself is absent there.
    fs::create_directories(folder);
    if (c.old_move_table) write_file(folder / "itemmoveinfov5.txt", *c.old_move_table);
    GenerateEtcParams params;
    params.item_id_start = 7;
    // A single NoDrop item with id 7 gives one known row, with 1 in the first column and 0 in the
    // rest.
    params.etc_items = {etc_row("a", "A", "1", "0", "1", "", "NoDrop")};
    params.append = true;
    ASSERT_TRUE(generate_etc_items(fake.app, params, test::fake_translate));
    EXPECT_EQ(read_file(folder / "itemmoveinfov5.txt"),
              c.expected_start + "7\t1\t0\t0\t0\t0\t0\t0\t0\t// A\n");
}

// An emptied file counts as new and gets the header, but existing content is kept as it stands,
// with no header added. In "no_final_line_break" a line break must be put in first, or the new row
// would continue the "// old" comment and be lost to the client.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtcMerge,
    testing::Values(
        MergeCase{"missing", std::nullopt,
                  "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n"},
        MergeCase{"emptied", std::string(""),
                  "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n"},
        MergeCase{"existing", std::string("// old\n1\t1\t1\t1\t1\t1\t1\t1\t1\t// X\n"),
                  "// old\n1\t1\t1\t1\t1\t1\t1\t1\t1\t// X\n"},
        MergeCase{"no_final_line_break", std::string("// old"), "// old\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second run merges rows with the same ids 40000 to 40002 into the first run's files, so
// existing entries have to be replaced or skipped by id and not added again.
TEST_F(EtcRun, AppendingTheSameRowsLeavesEachOnce) {
    GenerateEtcParams params = sample_params();
    ASSERT_TRUE(run(params));
    params.append = true;
    ASSERT_TRUE(run(params));
    EXPECT_EQ(YAML::Load(file("item_db.yml")).size(), 3u);
    std::string moves = file("itemmoveinfov5.txt");
    EXPECT_EQ(std::count(moves.begin(), moves.end(), '\n'), 2);  // the header, the one restricted item
    EXPECT_EQ(test::lua_item_info_entries(file("iteminfo.lua")).size(), 3u);
}

// The YAML file can be read and the move table can't. Leaving the first untouched shows that the
// merge inputs are checked before any output is written, so a failure doesn't leave the files out
// of step.
TEST_F(EtcRun, AnUnreadableMergeInputChangesNoFile) {
    fs::create_directories(folder());
    write_file(folder() / "item_db.yml", "  - Id: 1\n");
    // The byte 0xC0 can't occur in valid UTF-8, so this file is certain to be refused.
    write_file(folder() / "itemmoveinfov5.txt", "\xC0\xCC\n");
    GenerateEtcParams params = sample_params();
    params.append = true;
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), (folder() / "itemmoveinfov5.txt").string() +
                                " is not UTF-8 text; convert it to UTF-8 or turn off merging");
    EXPECT_EQ(file("item_db.yml"), "  - Id: 1\n");
    EXPECT_FALSE(fs::exists(folder() / "iteminfo.lua"));
}

// Without rows only the move table has a start text, its header; the other two files are still
// created, but empty.
TEST_F(EtcRun, AnEmptyRowListWritesTheStartTexts) {
    ASSERT_TRUE(run(GenerateEtcParams{}));
    EXPECT_EQ(file("item_db.yml"), "");
    EXPECT_EQ(file("iteminfo.lua"), "");
    EXPECT_EQ(file("itemmoveinfov5.txt"),
              "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n");
}

// Three rows from 4294967294 would also overflow 32 bits, yet the expected message names the
// narrower item id range. The missing "generated" folder proves that the check comes before any
// directory is made.
TEST_F(EtcRun, IdsPastTheLimitFailBeforeAnythingIsWritten) {
    GenerateEtcParams params = sample_params();
    params.item_id_start = 4294967294u;
    Result<void> done = run(params);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(),
              "etc item ids from 4294967294 for 3 rows leave 1 to 2000000, the item ids rAthena loads");
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));
}

}  // namespace
}  // namespace tovik::generate
