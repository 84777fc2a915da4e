// The four commands through the program's dispatcher, with the real translator.
#include <gtest/gtest.h>

#include "commands/generate/generators.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder as the resource directory; the commands put their output
// below it, in generated/headgear or generated/etc.
class GenerateCommands : public testing::Test {
   protected:
    GenerateCommands() { fake.resources.dir_ = dir.path(); }
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(GenerateCommands, GenerateAllWritesTranslatedDescriptionsAndAnswersTheRowsItWrote) {
    // The first row takes item_id_start as its id, so the description keyed "31000" belongs to the
    // hat; under another key its script would not be found.
    CallOutcome out = test::call(fake.app, "generate_all", R"({"params": {
        "view_id_start": 25, "item_id_start": 31000, "costume": false,
        "items": [{"sprite_name": "hat", "display_name": "Hat", "position": "U", "slot": "1",
                   "defense": "2", "weight": "3", "armor_level": "1", "refineable": "1"}],
        "descriptions": {"31000": {"description": "", "script": "bonus bStr,1;"}}}})");
    ASSERT_TRUE(out.ok) << out.payload;
    EXPECT_EQ(
        out.payload,
        R"({"written":{"accessoryid.txt":["ACCESSORY_hat"],"accname.txt":["ACCESSORY_IDs.ACCESSORY_hat"],)"
        R"("itemInfo.lua":["31000"],"item_db_equip.yml":["31000"]}})");
    const fs::path folder = dir.path() / "generated" / "headgear";
    EXPECT_EQ(fake.launcher.folders, std::vector<fs::path>{folder});
    std::vector<std::string> entries = test::lua_item_info_entries(test::read_file(folder / "itemInfo.lua"));
    ASSERT_EQ(entries.size(), 1u);
    // The empty description gives the placeholder line. The blank line after it is the spacer,
    // which comes in only when script or combo lines follow, so this match also shows that the
    // script gave a line.
    EXPECT_NE(entries[0].find("Effects will be added soon/ /"), std::string::npos) << entries[0];
    EXPECT_EQ(YAML::Load(test::read_file(folder / "item_db_equip.yml")).size(), 1u);

    CallOutcome ids = test::call(fake.app, "read_last_ids", "{}");
    ASSERT_TRUE(ids.ok) << ids.payload;
    EXPECT_EQ(ids.payload, R"({"last_view_id":25,"last_item_id":31000})");

    CallOutcome cleared = test::call(fake.app, "clear_generated_files", "{}");
    ASSERT_TRUE(cleared.ok) << cleared.payload;
    EXPECT_EQ(cleared.payload, "null");
    EXPECT_EQ(test::read_file(folder / "itemInfo.lua"), "");
    // Cleared files hold no id, which is answered as null and not as 0.
    CallOutcome none = test::call(fake.app, "read_last_ids", "{}");
    EXPECT_EQ(none.payload, R"({"last_view_id":null,"last_item_id":null})");
}

TEST_F(GenerateCommands, GenerateEtcWritesItsThreeFiles) {
    CallOutcome out = test::call(fake.app, "generate_etc", R"({"params": {"item_id_start": 7,
        "etc_items": [{"sprite_name": "gem", "display_name": "Gem", "buy": "10", "sell": "5", "weight": "1",
        "trade": "NoTrade"}]}})");
    ASSERT_TRUE(out.ok) << out.payload;
    const fs::path folder = dir.path() / "generated" / "etc";
    // The 87 bytes skipped are the text that stands before the first row. substr throws when the
    // file is shorter, which fails the test too.
    EXPECT_EQ(test::read_file(folder / "itemmoveinfov5.txt").substr(87),
              "7\t0\t1\t0\t0\t0\t0\t0\t0\t// Gem\n");
    EXPECT_EQ(test::lua_item_info_entries(test::read_file(folder / "iteminfo.lua")).size(), 1u);
}

TEST_F(GenerateCommands, ErrorsReachTheCaller) {
    CallOutcome missing = test::call(fake.app, "generate_etc", R"({"params": {"etc_items": []}})");
    ASSERT_FALSE(missing.ok);
    // rfind with position 0 can match only at the start, so this is a prefix test; the reason
    // after the colon is left open.
    EXPECT_EQ(missing.payload.rfind("invalid args `params` for command `generate_etc`: ", 0), 0u)
        << missing.payload;
    fake.resources.dir_ = std::nullopt;
    CallOutcome unresolved = test::call(fake.app, "clear_generated_files", "{}");
    ASSERT_FALSE(unresolved.ok);
    EXPECT_EQ(unresolved.payload, "unable to resolve the resource directory");
}

// The answer written straight out is the text the dispatcher's encoder gives the same answer.
TEST(GenerateAnswer, IsTheEncodersTextOfTheWrittenKeys) {
    using output::RunReport;
    // Builds the expected text through OrderedJson, which keeps the order of insertion, so b.txt
    // stays before a.lua. The replace handler puts U+FFFD in place of broken UTF-8, where dump
    // would otherwise throw.
    auto encoded = [](const RunReport& report) {
        OrderedJson written = OrderedJson::object();
        for (const auto& [file, keys] : report.written) written[file] = keys;
        OrderedJson answer = {{"written", written}};
        if (report.note) answer["note"] = *report.note;
        return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    RunReport none;
    RunReport noted;
    noted.written = {{"b.txt", {}}, {"a.lua", {"1", "2"}}};
    noted.note = "left \"out\"\n";
    RunReport odd;
    // The length 13 is given because the text holds a NUL, at which a plain literal would end:
    // 3+1+4+1+3+1 bytes. The literal is split after \x07 because the d and e of "del" would be
    // read as further hex digits.
    odd.written = {{"x.txt",
                    {"quote\" back\\ tab\t",
                     std::string("nul\0bell\x07"
                                 "del\x7F",
                                 13),
                     "\xEC\x95\x88", "cut \xEC\x95", "\xFF\xFE lone", std::string(40, 'k') + "\x1F"}}};
    for (const RunReport* report : {&none, &noted, &odd}) {
        AnswerWriter out;
        RunReport handed = *report;  // the answer takes the report over
        ASSERT_TRUE(generate::write_run_answer(out, Result<void>{}, handed));
        EXPECT_EQ(out.take(), encoded(*report));
    }
    AnswerWriter refused;
    // An error leaves the writer empty even though the report handed over holds keys, so no half
    // answer goes out.
    EXPECT_FALSE(generate::write_run_answer(refused, make_error("no"), odd));
    EXPECT_EQ(refused.take(), "");
}

}  // namespace
}  // namespace tovik
