// The client's weapon table in the weapon folder, through the headless runner: merged by one
// list and by another, each weapon's rows stand once and the client's rows stay; a plain run asks
// before it drops them; a changed view id is a move, asked and named.
#include <gtest/gtest.h>

#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The client's weapontable.lub: Weapon_IDs, WeaponNameTable and Expansion_Weapon_IDs rows.
constexpr int kStockIds = 103, kStockNames = 102, kStockExpansions = 72;

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class ClientWeaponTable : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
        std::optional<fs::path> corpus = test::corpus_dir();
        if (!corpus) GTEST_SKIP() << "shared corpus not available";
        // The runner shows the folder with xdg-open: a stand-in that does nothing.
        fs::create_directories(dir.path() / "bin");
        test::write_file(dir.path() / "bin" / "xdg-open", "#!/bin/sh\nexit 0\n");
        fs::permissions(dir.path() / "bin" / "xdg-open", fs::perms::owner_all);
        fs::create_directories(folder());
        fs::copy_file(*corpus / "client" / "weapontable.lub", table_file());
        stock = test::read_file(table_file());
    }
    fs::path folder() const { return dir.path() / "generated" / "weapon"; }
    fs::path table_file() const { return folder() / "weapontable.lub"; }
    std::string table() const { return test::read_file(table_file()); }

    test::InvokeRun generate(const std::string& list, bool append, std::uint32_t weapon_id = 104,
                             const json& more = json::object()) {
        json row = test::plain_weapon_row();
        row["sprite_name"] = "Inferno_Blade";
        json params = {{"item_id_start", 20000},
                       {"weapon_id_start", weapon_id},
                       {"weapons", {row}},
                       {"list", list},
                       {"append", append}};
        params.update(more);
        return test::run_invoke_limited(
            dir.path(), "export PATH=" + test::shell_quoted((dir.path() / "bin").string()) + ":\"$PATH\"",
            "generate_weapons", json{{"params", params}}.dump());
    }

    // What Lua 5.1 prints for `tail` after the table: it must load as the client loads it.
    std::string lua(const std::string& tail) const {
        test::LuaRun out = test::run_lua(
            table() +
            "local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end\n" + tail);
        EXPECT_TRUE(out.ok) << out.output.substr(0, 400);
        return out.output;
    }
    std::string counts() const {
        return lua(
            "print(count(Weapon_IDs), count(WeaponNameTable), count(Expansion_Weapon_IDs), #BowTypeList)\n");
    }
    static std::string counts_of(int added) {
        return std::to_string(kStockIds + added) + "\t" + std::to_string(kStockNames + added) + "\t" +
               std::to_string(kStockExpansions + added) + "\t6\n";
    }

    test::TempDir dir;
    std::string stock;
};

TEST_F(ClientWeaponTable, MergedAgainByOneListAndByAnotherEachRowStandsOnce) {
    for (const char* list : {"mine", "mine", "mine", "a new list"}) {
        SCOPED_TRACE(list);
        test::InvokeRun run = generate(list, true);
        ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
        EXPECT_EQ(count_of(table(), "WEAPONTYPE_Wep_Inferno_Blade = 104"), 1u);
        EXPECT_EQ(count_of(table(), "[Weapon_IDs.WEAPONTYPE_Wep_Inferno_Blade]"), 2u);
        EXPECT_EQ(counts(), counts_of(1));
        EXPECT_EQ(lua("print(Weapon_IDs.WEAPONTYPE_Wep_Inferno_Blade, WeaponNameTable[104],\n"
                      "  Expansion_Weapon_IDs[104] == Weapon_IDs.WEAPONTYPE_SWORD)\n"),
                  "104\t_Inferno_Blade\ttrue\n");
    }
}

TEST_F(ClientWeaponTable, APlainRunOfANewListAsksAndAddToThemKeepsTheClientsRows) {
    test::InvokeRun asked = generate("new", false);
    ASSERT_EQ(asked.exit_code, 3) << asked.err << asked.out;
    const json answer = json::parse(asked.out);
    EXPECT_EQ(answer["ask"], "rewrite");
    EXPECT_EQ(answer["question"].get<std::string>().substr(0, 57),
              "weapontable.lub holds 277 rows that are not in this list.");
    EXPECT_EQ(table(), stock);
    EXPECT_FALSE(fs::exists(folder() / "itemdb.yml"));
    // Add to them: the client's rows stay, the list's join them.
    test::InvokeRun added = generate("new", true);
    ASSERT_EQ(added.exit_code, 0) << added.err << added.out;
    EXPECT_EQ(counts(), counts_of(1));
    // Replace: the list's rows alone, as the client's three tables.
    test::InvokeRun replaced = generate("new", false, 104, {{"rewrite", true}});
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err << replaced.out;
    EXPECT_EQ(lua("print(count(Weapon_IDs), count(WeaponNameTable), BowTypeList)\n"), "1\t1\tnil\n");
    EXPECT_EQ(count_of(table(), "[Weapon_IDs.WEAPONTYPE_Wep_Inferno_Blade] = Weapon_IDs.WEAPONTYPE_SWORD,"),
              1u);
}

TEST_F(ClientWeaponTable, AChangedViewIdIsAMoveAskedAndNamed) {
    ASSERT_EQ(generate("mine", true).exit_code, 0);
    const std::string merged = table();
    test::InvokeRun asked = generate("mine", true, 110);
    ASSERT_EQ(asked.exit_code, 3) << asked.err << asked.out;
    const json answer = json::parse(asked.out);
    EXPECT_EQ(answer["ask"], "moves");
    EXPECT_NE(answer["question"].get<std::string>().find(
                  "\nInferno_Blade: view 104 becomes 110 in weapontable.lub.\n"),
              std::string::npos)
        << answer;
    EXPECT_EQ(table(), merged);
    test::InvokeRun moved = generate("mine", true, 110, {{"moves", true}});
    ASSERT_EQ(moved.exit_code, 0) << moved.err << moved.out;
    EXPECT_EQ(count_of(table(), "WEAPONTYPE_Wep_Inferno_Blade = 104"), 0u);
    EXPECT_EQ(count_of(table(), "WEAPONTYPE_Wep_Inferno_Blade = 110"), 1u);
    EXPECT_EQ(counts(), counts_of(1));
}

// A view id the client's table gives another weapon is a clash, with the first free start (one
// free id left after the client's 102 for its table to grow).
TEST_F(ClientWeaponTable, AViewIdTheClientUsesIsRefused) {
    test::InvokeRun refused = generate("mine", true, 102);
    ASSERT_EQ(refused.exit_code, 1);
    EXPECT_EQ(
        refused.err,
        "weapon row 1: weapontable.lub: the table already gives the id 102 to WEAPONTYPE_FOXTAIL_METAL; "
        "this list would give it to WEAPONTYPE_Wep_Inferno_Blade\nThe first free view id start is 104.\n"
        "Nothing was written.\n");
    EXPECT_EQ(table(), stock);
}

}  // namespace
}  // namespace tovik::generate
