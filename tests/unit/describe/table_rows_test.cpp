// The generated skill and item tables against their key lists and fixed rows (kept beside the
// generator in tools/describe_names), and the shape their names must have.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/describe/names.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

// Skips the header and blank lines. A file that fails to open gives no rows rather than an error,
// so callers check counts. A trailing empty cell is not kept: "a\t" yields one cell, so rows read
// as row[1] need text after the tab.
std::vector<std::vector<std::string>> read_tool_tsv(const std::string& name) {
    std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/tools/describe_names/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // The exchange comes first so that even a blank first line uses up the header flag.
        if (std::exchange(header, false) || line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream cut(line);
        for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

bool plain_ascii(std::string_view text) {
    for (char c : text) {
        // The cast keeps the test independent of char's signedness: a UTF-8 byte such as 0xC3
        // compares as 195 and fails the upper bound.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    }
    return true;
}

TEST(SkillTable, HoldsTheKeysInOrderWithTheFixedNames) {
    const auto& rows = table_rows("skill_names");
    std::ifstream keys(std::string(TOVIK_SOURCE_DIR) + "/tools/describe_names/skill_keys.txt");
    size_t i = 0;
    for (std::string key; std::getline(keys, key); ++i) {
        // Stops before rows[i] can read past a table shorter than the key list; the count after
        // the loop catches a longer one.
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(rows[i][0], key);
        EXPECT_GE(key.size(), 5u);
        EXPECT_LE(key.size(), 26u);
        EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos) << key;
        EXPECT_TRUE(plain_ascii(rows[i][1])) << key;
    }
    EXPECT_EQ(i, rows.size());
    auto fixed = read_tool_tsv("skill_fixed_names.tsv");
    // Without this count, an unreadable file would let the loop below pass with nothing compared.
    ASSERT_EQ(fixed.size(), 38u);
    for (const auto& row : fixed) EXPECT_EQ(skill_display_name(row[0]), row[1]);
    EXPECT_EQ(skill_display_name("SM_BASH"), "Bash");
}

TEST(ItemTable, HoldsTheIdRunsWithTheFixedNames) {
    const auto& rows = table_rows("item_names");
    size_t i = 0;
    for (const auto& run : read_tool_tsv("item_id_runs.tsv")) {
        // Both ends are inclusive and i carries on between runs: runs 10-12 and 20-21 would fill
        // rows 0 to 4.
        for (unsigned long id = std::stoul(run[0]); id <= std::stoul(run[1]); ++id, ++i) {
            ASSERT_LT(i, rows.size());
            EXPECT_EQ(rows[i][0], std::to_string(id));
            std::string_view name = rows[i][1];
            EXPECT_TRUE(name.size() >= 3 && name.size() <= 40 && plain_ascii(name)) << id;
            // Quotes and backslashes are printable, so plain_ascii lets them through.
            EXPECT_EQ(name.find_first_of("\"\\"), std::string_view::npos) << id;
        }
    }
    EXPECT_EQ(i, rows.size());
    auto fixed = read_tool_tsv("item_fixed_names.tsv");
    ASSERT_EQ(fixed.size(), 14u);
    for (const auto& row : fixed) EXPECT_EQ(item_display_name(row[0]), row[1]);
}

}  // namespace
}  // namespace tovik::describe
