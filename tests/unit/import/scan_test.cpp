// The line scanners of the item database and item combo loaders, and YAML scalar values.
#include <gtest/gtest.h>

#include "commands/import/item_combo_scan.hpp"
#include "commands/import/item_db_scan.hpp"
#include "commands/import/yaml_scalar.hpp"

namespace tovik {
namespace {

// One row: `after_blank` tells the reader that a blank came just before `text`, which lets a
// leading `#` open a comment, so "# 1166" gives an empty value. `quoted` is true only when the
// quotes were well formed and taken off.
struct ScalarCase {
    const char* text;
    bool after_blank;
    const char* value;
    bool quoted;
};

TEST(YamlScalar, UnquotesAndDropsComments) {
    const ScalarCase cases[] = {
        {" Red Potion", false, "Red Potion", false},
        {" \"[Rental] Hunting Spear\"", false, "[Rental] Hunting Spear", true},
        {" 'Foo''s Hat'", false, "Foo's Hat", true},
        {" \"say \\\"hi\\\" \\u00e9\\\\\"", false, "say \"hi\" \xC3\xA9\\", true},
        {" \"a # b\"   # note", false, "a # b", true},
        {" Golden Wrench    # !todo check english name", false, "Golden Wrench", false},
        {"Dragon_Slayer    # 1166", true, "Dragon_Slayer", false},
        {"# 1166", true, "", false},
        {" Item#2", false, "Item#2", false},
        {" \"unterminated", false, "\"unterminated", false},
        {" \"a\" b", false, "\"a\" b", false},
        {" \"a\"#b", false, "\"a\"#b", false},
        {" \"bad \\q escape\"", false, "\"bad \\q escape\"", false},
        {" it's plain", false, "it's plain", false},
        {"\t", false, "", false},
    };
    for (const auto& c : cases) {
        YamlScalar got = read_yaml_scalar(c.text, c.after_blank);
        EXPECT_EQ(got.value, c.value) << c.text;
        EXPECT_EQ(got.quoted, c.quoted) << c.text;
    }
}

struct IdCase {
    const char* text;
    std::uint32_t id;
};

TEST(ItemDbScan, IdValues) {
    // 0 is the result for whatever is not an id. 4294967295 is the largest value taken, and
    // 4294967296 gives 0 instead of wrapping; "0x1F5" also gives 0, not a number read from part of
    // the text.
    const IdCase cases[] = {{"501", 501},
                            {"+502", 502},
                            {"-1", 0},
                            {"abc", 0},
                            {"0x1F5", 0},
                            {"4294967296", 0},
                            {"4294967295", 4294967295u},
                            {"", 0},
                            {"+", 0},
                            {"-", 0}};
    for (const auto& c : cases) EXPECT_EQ(item_id_value(c.text), c.id) << c.text;
}

// Lines go in one at a time without their line ends. The entries are taken from `finish()`, since
// no later line marks the end of the last one.
std::vector<ItemDbEntry> scan(std::initializer_list<const char*> lines) {
    ItemDbScanner scanner;
    for (const char* line : lines) scanner.feed(line);
    return scanner.finish();
}

TEST(ItemDbScan, Entries) {
    // The header's `Type: ITEM_DB` must not reach an entry, and keys an entry lacks come back as
    // empty strings.
    EXPECT_EQ(scan({"Header:", "  Type: ITEM_DB", "  Version: 3", "Body:", "  - Id: 501",
                    "    AegisName: Red_Potion", "    Name: Red Potion", "    Type: Healing", "  - Id: 502",
                    "    AegisName: Orange_Potion"}),
              (std::vector<ItemDbEntry>{{501, "Red_Potion", "Red Potion", "Healing"},
                                        {502, "Orange_Potion", "", ""}}));
    // Exact prefixes only; no AegisName drops the entry; a later key replaces an earlier one.
    EXPECT_EQ(scan({"-  Id: 1", "    AegisName: A", "-Id: 2", "    AegisName: B", "  - Id: 3", "    Name: C",
                    "  - Id: 4", "\tAegisName: D", "\tAegisName: E", "    Name: \"Quoted #1\"  # note"}),
              (std::vector<ItemDbEntry>{{0, "B", "", ""}, {4, "E", "Quoted #1", ""}}));
    // A list item without an `Id` or `AegisName` yields nothing.
    EXPECT_TRUE(scan({"Body:", "  - Foo: 1"}).empty());
}

TEST(ItemComboScan, Entries) {
    // Each block tries one rule: the one under `Header:` is skipped; two `Combo` lists share one
    // script; a flow list, a mapping as item and a one-line script give no entry; the shallow line
    // ends the script, so "lost;" is left out; `UnEquipScript` ends it too; the last block has a
    // CRLF and no final newline.
    const char* text =
        "Header:\n  - Combos:\n      - Combo:\n          - Ignored\n    Script: |\n      bonus bStr,1;\n"
        "Body:\n"
        "  - Combos:\n      - Combo:\n          - A    # 1\n          - B\n      - Combo:\n          - \"C: "
        "D\"\n"
        "          - E\n    Script: |\n      bonus bStr,1;\n\n      # comment\n\tbonus bAgi,2;\n"
        "  - Combos:\n      - Combo: [X, Y]\n          - Apple: 1\n    Script: bonus bLuk,1;\n"
        "  - Combos:\n      - Combo:\n          - F\n    Script: |\n      bonus bVit,1;\n  shallow\n      "
        "lost;\n"
        "  - Combos:\n      - Combo:\n          - G\n    Script: |\n      bonus bDex,1;\n    UnEquipScript: "
        "|\n"
        "      sc_end SC_X;\n"
        "  - Combos:\n      - Combo:\n          - H\n    Script: |\r\n      bonus bInt,1;";
    // Script lines lose their indentation and are joined by "\n", with the blank and comment lines
    // dropped.
    EXPECT_EQ(read_item_combos(text),
              (std::vector<ItemCombo>{{{{"A", "B"}, {"C: D", "E"}}, "bonus bStr,1;\nbonus bAgi,2;"},
                                      {{{"F"}}, "bonus bVit,1;"},
                                      {{{"G"}}, "bonus bDex,1;"},
                                      {{{"H"}}, "bonus bInt,1;"}}));
    // A complete entry counts for nothing until a `Body:` line has been seen.
    EXPECT_TRUE(
        read_item_combos("  - Combos:\n      - Combo:\n          - A\n    Script: |\n      bonus bStr,1;\n")
            .empty());
    EXPECT_TRUE(read_item_combos("").empty());
}

}  // namespace
}  // namespace tovik
