// A person's edits in the output folders: a row of the list's changed by hand is asked about
// (write over, keep the edit, Cancel) and a kept edit is not asked about again while the list
// writes that row the same; the client's own rows stay through every answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "commands/output/row_record.hpp"
#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json hat(const std::string& armor_level = "1", bool append = true, const std::string& list = "tvk") {
    json items = test::plain_hat_rows({"Tvk_Hat"});
    items[0]["armor_level"] = armor_level;
    return {{"view_id_start", 30000}, {"item_id_start", 40100}, {"costume", false},
            {"items", items},         {"append", append},       {"list", list}};
}

void replace_once(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class HandEdits : public testing::Test {
   protected:
    json answer(const CallOutcome& out) const { return json::parse(out.payload); }
    // Edits a file of the headgear folder as a person would.
    void edit(const std::string& name, const std::string& from, const std::string& to) {
        std::string text = run.file("headgear", name);
        replace_once(text, from, to);
        test::write_file(run.out("headgear") / name, text);
    }
    std::string files() const {
        std::string all;
        for (const char* name : {"accessoryid.txt", "accname.txt", "itemInfo.lua", "item_db_equip.yml"})
            all += run.exists("headgear", name) ? run.file("headgear", name) : "-";
        return all;
    }
    // The client's tables with the list's row: how many rows each holds, and the list's.
    std::string client_rows() const {
        test::LuaRun lua = test::run_lua(
            run.file("headgear", "accessoryid.txt") + "\n" + run.file("headgear", "accname.txt") +
            "\nlocal a, b = 0, 0 for _ in pairs(ACCESSORY_IDs) do a = a + 1 end for _ in pairs(AccNameTable) "
            "do "
            "b = b + 1 end print(a, b, ACCESSORY_IDs.ACCESSORY_Tvk_Hat, AccNameTable[30000])\n");
        EXPECT_TRUE(lua.ok) << lua.output.substr(0, 300);
        return lua.output;
    }
    // Each item of the database once, with its armour level.
    std::vector<std::string> armour_levels() const {
        YAML::Node db = test::parse_yaml(run.file("headgear", "item_db_equip.yml"));
        std::vector<std::string> out;
        for (const YAML::Node& item : db)
            out.push_back(item["AegisName"].as<std::string>() + " " + item["ArmorLevel"].as<std::string>());
        return out;
    }
    // The run of `params` answered as the question asked: "write" or "keep".
    CallOutcome answered(json params, const CallOutcome& asked, const std::string& edits) {
        params["edits"] = edits;
        params["edits_asked"] = answer(asked)["edits_asked"];
        return run.run("generate_all", params);
    }
    // The client's tables in the folder, the list's rows added to them, then `name` edited by hand
    // and the list generated again: its answer.
    CallOutcome edited_in_client_folder(const fs::path& corpus, const std::string& name,
                                        const std::string& from, const std::string& to) {
        run.place(corpus / "client" / "accessoryid.lub", "headgear", "accessoryid.txt");
        run.place(corpus / "client" / "accname.lub", "headgear", "accname.txt");
        EXPECT_TRUE(run.run("generate_all", hat()).ok);
        edit(name, from, to);
        return run.run("generate_all", hat());
    }
    test::GeneratorRun run;
};

TEST_F(HandEdits, TheListsRowChangedInTheItemDatabaseIsAskedAndEachAnswerHolds) {
    TOVIK_REQUIRE_CORPUS(corpus);
    CallOutcome asked =
        edited_in_client_folder(corpus, "item_db_equip.yml", "ArmorLevel: 1", "ArmorLevel: 7");
    const std::string edited = files();
    ASSERT_TRUE(asked.ok) << asked.payload;
    json question = answer(asked);
    EXPECT_EQ(question["edits_asked"].get<std::string>().size(), 16u);
    question.erase("edits_asked");
    EXPECT_EQ(
        question,
        json({{"question",
               "1 row of this list was changed by hand since it wrote it.\n"
               "item_db_equip.yml: Tvk_Hat (row 1) stands as \"ArmorLevel: 7\", where this list writes "
               "\"ArmorLevel: 1\".\n"
               "Write over puts this list's rows in their place; Keep the edits leaves those rows as they "
               "stand (they are not asked about again while this list writes them the same) and writes "
               "the list's other rows."},
              {"ask", "edits"},
              {"summary", "1 row of this list was changed by hand since it wrote it"},
              {"edits",
               {{{"row", 1},
                 {"item", "Tvk_Hat"},
                 {"file", "item_db_equip.yml"},
                 {"standing", {"ArmorLevel: 7"}},
                 {"written", {"ArmorLevel: 1"}}}}},
              {"prompt",
               "Write over puts this list's rows in their place; Keep the edits leaves those rows as they "
               "stand (they are not asked about again while this list writes them the same) and writes "
               "the list's other rows."}}));
    EXPECT_EQ(files(), edited);  // asking writes nothing, so Cancel leaves the files as they are

    // Keep the edit: it stays, and the runs after it do not ask while the list's row is the same.
    ASSERT_TRUE(answered(hat(), asked, "keep").ok);
    EXPECT_EQ(files(), edited);
    for (bool append : {true, false}) {
        CallOutcome again = run.run("generate_all", hat("1", append));
        ASSERT_TRUE(again.ok) << again.payload;
        if (!append) {
            // Without append the client's rows are asked about first; Add to them keeps the edit too.
            ASSERT_EQ(answer(again)["ask"], "rewrite");
            continue;
        }
        EXPECT_FALSE(answer(again).contains("question")) << again.payload;
        EXPECT_EQ(armour_levels(), std::vector<std::string>{"Tvk_Hat 7"});
    }

    // The list's row changed since: asked again, and Write over puts the list's row there.
    CallOutcome changed = run.run("generate_all", hat("2"));
    ASSERT_TRUE(changed.ok) << changed.payload;
    EXPECT_EQ(answer(changed)["edits"][0]["written"], json({"ArmorLevel: 2"}));
    EXPECT_EQ(answer(changed)["edits"][0]["standing"], json({"ArmorLevel: 7"}));
    ASSERT_TRUE(answered(hat("2"), changed, "write").ok);
    EXPECT_EQ(armour_levels(), std::vector<std::string>{"Tvk_Hat 2"});
    EXPECT_EQ(client_rows(), "2693\t2693\t30000\t_Tvk_Hat\n");
    EXPECT_EQ(test::lua_item_info_entries(run.file("headgear", "itemInfo.lua")).size(), 1u);
}

TEST_F(HandEdits, TheListsRowChangedInTheClientsOwnTableIsAskedInTheClientsText) {
    TOVIK_REQUIRE_CORPUS(corpus);
    CallOutcome asked =
        edited_in_client_folder(corpus, "accname.txt", "] = \"_Tvk_Hat\",", "] = \"_Tvk_Hat_Blue\",");
    const std::string edited = files();
    ASSERT_TRUE(asked.ok) << asked.payload;
    EXPECT_EQ(answer(asked)["edits"], json::parse(R"([{"row": 1, "item": "Tvk_Hat", "file": "accname.txt",
        "standing": ["[ACCESSORY_IDs.ACCESSORY_Tvk_Hat] = \"_Tvk_Hat_Blue\","],
        "written": ["[ACCESSORY_IDs.ACCESSORY_Tvk_Hat] = \"_Tvk_Hat\","]}])"));
    ASSERT_TRUE(answered(hat(), asked, "keep").ok);
    EXPECT_EQ(files(), edited);
    EXPECT_EQ(client_rows(), "2693\t2693\t30000\t_Tvk_Hat_Blue\n");
    CallOutcome quiet = run.run("generate_all", hat());
    ASSERT_TRUE(quiet.ok) << quiet.payload;
    EXPECT_FALSE(answer(quiet).contains("question")) << quiet.payload;
    EXPECT_EQ(files(), edited);

    // Edited again: asked again, and written over.
    edit("accname.txt", "\"_Tvk_Hat_Blue\"", "\"_Tvk_Hat_Red\"");
    CallOutcome again = run.run("generate_all", hat());
    ASSERT_TRUE(again.ok) << again.payload;
    ASSERT_EQ(answer(again)["ask"], "edits") << again.payload;
    ASSERT_TRUE(answered(hat(), again, "write").ok);
    EXPECT_EQ(client_rows(), "2693\t2693\t30000\t_Tvk_Hat\n");
}

// A folder of the list's rows alone, run without append: the edit is asked about, and kept by a
// merge, the only write that keeps it.
TEST_F(HandEdits, WithoutAppendAKeptEditStaysAsItStands) {
    ASSERT_TRUE(run.run("generate_all", hat("1", false)).ok);
    edit("itemInfo.lua", "slotCount = 0,", "slotCount = 3,");
    const std::string edited = files();
    CallOutcome asked = run.run("generate_all", hat("1", false));
    ASSERT_TRUE(asked.ok) << asked.payload;
    ASSERT_EQ(answer(asked)["ask"], "edits") << asked.payload;
    EXPECT_EQ(answer(asked)["edits"][0]["standing"], json({"slotCount = 3,"}));
    ASSERT_TRUE(answered(hat("1", false), asked, "keep").ok);
    EXPECT_EQ(files(), edited);
    CallOutcome quiet = run.run("generate_all", hat("1", false));
    ASSERT_TRUE(quiet.ok) << quiet.payload;
    EXPECT_FALSE(answer(quiet).contains("question")) << quiet.payload;
    EXPECT_EQ(files(), edited);
    // An answer sent for other edits than the folder holds asks again.
    edit("itemInfo.lua", "slotCount = 3,", "slotCount = 2,");
    json stale = hat("1", false);
    stale["edits"] = "write";
    stale["edits_asked"] = answer(asked)["edits_asked"];
    CallOutcome again = run.run("generate_all", stale);
    ASSERT_TRUE(again.ok) << again.payload;
    EXPECT_EQ(answer(again)["ask"], "edits");
    ASSERT_TRUE(answered(hat("1", false), again, "write").ok);
    EXPECT_NE(run.file("headgear", "itemInfo.lua").find("slotCount = 0,"), std::string::npos);
}

// A note a person put inside one of the list's rows, where the row reads the same: its bytes stay.
TEST_F(HandEdits, ANoteInsideARowThatReadsTheSameIsKept) {
    ASSERT_TRUE(run.run("generate_all", hat()).ok);
    edit("itemInfo.lua", "\t\tslotCount = 0,\n", "\t\t-- my note\n\n\t\tslotCount = 0,\n");
    edit("item_db_equip.yml", "    ArmorLevel: 1\n", "    # tuned later\n    ArmorLevel: 1\n");
    const std::string noted = files();
    for (int pass = 0; pass < 2; ++pass) {
        CallOutcome again = run.run("generate_all", hat());
        ASSERT_TRUE(again.ok) << again.payload;
        EXPECT_FALSE(answer(again).contains("question")) << again.payload;
        EXPECT_EQ(files(), noted);
    }
    // A change of the list's own row writes it whole.
    ASSERT_TRUE(run.run("generate_all", hat("2")).ok);
    EXPECT_EQ(run.file("headgear", "item_db_equip.yml").find("# tuned later"), std::string::npos);
}

// Through the runner the question exits 3 and names what it asks; the answer goes back in `edits`.
TEST_F(HandEdits, TheRunnerAsksWithExitThreeAndTakesTheAnswer) {
    if (!fs::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir dir;
    const std::string first = json{{"params", hat()}}.dump();
    ASSERT_EQ(test::run_invoke_limited(dir.path(), "true", "generate_all", first).exit_code, 0);
    const fs::path db = dir.path() / "generated" / "headgear" / "item_db_equip.yml";
    std::string text = test::read_file(db);
    replace_once(text, "ArmorLevel: 1", "ArmorLevel: 7");
    test::write_file(db, text);
    test::InvokeRun asked = test::run_invoke_limited(dir.path(), "true", "generate_all", first);
    ASSERT_EQ(asked.exit_code, 3) << asked.out << asked.err;
    const json question = json::parse(asked.out);
    EXPECT_EQ(question["ask"], "edits");
    json params = hat();
    params["edits"] = "keep";
    params["edits_asked"] = question["edits_asked"];
    test::InvokeRun kept =
        test::run_invoke_limited(dir.path(), "true", "generate_all", json{{"params", params}}.dump());
    ASSERT_EQ(kept.exit_code, 0) << kept.out << kept.err;
    EXPECT_EQ(test::read_file(db), text);
}

}  // namespace
}  // namespace tovik::output
