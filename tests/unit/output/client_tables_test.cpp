// Rows merged into the client's own tables: each row inside the table it belongs to, the row
// before it given its comma, every other byte kept; CP949 files stay CP949.
#include "commands/output/client_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "commands/generate/generators.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One file text and the rows to merge into it. `rows` is written with plain \n line ends whatever
// the text uses, and `merged` is the whole file afterwards, so a case pins the untouched bytes as
// well as the new ones.
struct InsertCase {
    // Becomes the suffix of the test's name, so it has to be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    std::string text;
    std::string table;
    std::string rows;
    std::optional<std::string> merged;  // nullopt: the text holds no such table
};

class InsertIntoTable : public testing::TestWithParam<InsertCase> {};

// Locating and inserting are two steps: the LuaTable found in a text describes that same text, so
// insert_table_rows gets c.text again, unchanged.
TEST_P(InsertIntoTable, PutsTheRowsBeforeTheTablesClosingBrace) {
    const InsertCase& c = GetParam();
    std::optional<LuaTable> table = find_lua_table(c.text, c.table);
    // Fails both when a table is missed and when one is found where none should be. It also guards
    // the dereferences below: past the next line both optionals are known to hold a value.
    ASSERT_EQ(table.has_value(), c.merged.has_value());
    if (!table) return;
    const std::string merged = insert_table_rows(c.text, *table, c.rows);
    EXPECT_EQ(merged, *c.merged);
    // The expected text is typed by hand, so Lua runs the result too: a comma missing between two
    // rows, in the merge and the expectation alike, would show here as a syntax error.
    test::LuaRun lua = test::run_lua(merged);
    EXPECT_TRUE(lua.ok) << lua.output;
}

// The comma belongs right after the last value, not at the end of its line: `a = 1 -- one` becomes
// `a = 1, -- one`, since a comma after `one` would be part of the comment. An empty table gets a
// line break and no comma. New rows take the line ends of the text, so "b = 2,\n" lands as "b =
// 2,\r\n" in a CRLF file. Of two assignments to T the second takes the rows, as that is the value
// Lua is left with.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertIntoTable,
    testing::Values(InsertCase{"last_row_without_comma", "T = {\n\ta = 1\n}\n", "T", "\tb = 2,\n",
                               "T = {\n\ta = 1,\n\tb = 2,\n}\n"},
                    InsertCase{"last_row_with_comma", "T = {\n\ta = 1,\n}", "T", "\tb = 2,\n",
                               "T = {\n\ta = 1,\n\tb = 2,\n}"},
                    InsertCase{"first_of_several_tables", "A = {\n\tx = 1\n}\nB = {\n\tA.x\n}\n", "A",
                               "\ty = 2,\n", "A = {\n\tx = 1,\n\ty = 2,\n}\nB = {\n\tA.x\n}\n"},
                    InsertCase{"braces_in_strings_and_comments",
                               "T = {\n\t[1] = \"}\", -- }\n\t[2] = '{' --[[ } ]]\n}\n", "T", "\t[3] = 3,\n",
                               "T = {\n\t[1] = \"}\", -- }\n\t[2] = '{', --[[ } ]]\n\t[3] = 3,\n}\n"},
                    InsertCase{"comment_after_the_last_row", "T = {\n\ta = 1 -- one\n}\n", "T", "\tb = 2,\n",
                               "T = {\n\ta = 1, -- one\n\tb = 2,\n}\n"},
                    InsertCase{"nested_table_last", "T = {\n\t{ 1, 2 }\n}\n", "T", "\t{ 3 },\n",
                               "T = {\n\t{ 1, 2 },\n\t{ 3 },\n}\n"},
                    InsertCase{"brace_after_the_last_row", "T = {a = 1}", "T", "b = 2,\n",
                               "T = {a = 1,\nb = 2,\n}"},
                    InsertCase{"empty_table", "T = {}\n", "T", "b = 2,\n", "T = {\nb = 2,\n}\n"},
                    InsertCase{"crlf_line_ends", "T = {\r\n\ta = 1\r\n}\r\n", "T", "\tb = 2,\n",
                               "T = {\r\n\ta = 1,\r\n\tb = 2,\r\n}\r\n"},
                    InsertCase{"a_field_of_that_name_is_not_it", "X = {}\nX.T = {1}\nT = {\n}\n", "T",
                               "b = 2,\n", "X = {}\nX.T = {1}\nT = {\nb = 2,\n}\n"},
                    InsertCase{"the_last_assignment_wins", "T = {\n\t1\n}\nT = {\n\t2\n}\n", "T", "\t3,\n",
                               "T = {\n\t1\n}\nT = {\n\t2,\n\t3,\n}\n"},
                    InsertCase{"no_rows_changes_nothing", "T = {\n\ta = 1\n}", "T", "", "T = {\n\ta = 1\n}"},
                    InsertCase{"only_in_a_comment", "-- T = {\nU = {}\n", "T", "b = 2,\n", std::nullopt},
                    InsertCase{"other_name", "TT = {}\n", "T", "b = 2,\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// "아이템" in UTF-8 and in CP949.
constexpr std::string_view kItemUtf8 = "\xEC\x95\x84\xEC\x9D\xB4\xED\x85\x9C";
// Two bytes a character against three in UTF-8. The first byte, BE, can only continue a UTF-8
// sequence and not start one, so this text cannot pass for UTF-8.
constexpr std::string_view kItemCp949 = "\xBE\xC6\xC0\xCC\xC5\xDB";

// Plain ASCII is the same in both encodings and is reported as Utf8, so Cp949 is the answer only
// for text that fails as UTF-8.
TEST(ClientTextEncoding, TellsUtf8FromCp949) {
    EXPECT_EQ(client_text_encoding("T = {}\n"), TextEncoding::Utf8);
    EXPECT_EQ(client_text_encoding(kItemUtf8), TextEncoding::Utf8);
    EXPECT_EQ(client_text_encoding(kItemCp949), TextEncoding::Cp949);
    // BE C6 is a whole CP949 character, but FF starts none, and the bytes are not UTF-8 either:
    // the answer is nullopt rather than a guess.
    EXPECT_EQ(client_text_encoding("\xBE\xC6\xFF"), std::nullopt);
    EXPECT_EQ(client_text_encoding("\xBE"), std::nullopt);  // a lead byte cut off
}

TEST(ClientTextEncoding, WritesRowsInTheFilesEncodingOrRefusesThem) {
    // Only a name for the error message; no such file is created in this test.
    const fs::path file = "names.lub";
    const std::string row = "\t[1] = \"" + std::string(kItemUtf8) + "\",\n";
    EXPECT_EQ(*encode_rows(row, TextEncoding::Utf8, file), row);
    // Two rows in one call, so the conversion has to carry on past the first Korean text and keep
    // the line breaks between rows.
    EXPECT_EQ(*encode_rows(row + row, TextEncoding::Cp949, file),
              "\t[1] = \"" + std::string(kItemCp949) + "\",\n\t[1] = \"" + std::string(kItemCp949) + "\",\n");
    // "&#1;" is text the encoder writes for what it cannot hold: as written by a user, it is kept.
    EXPECT_EQ(*encode_rows("a &#1;\n", TextEncoding::Cp949, file), "a &#1;\n");
    // The first row fits CP949 and the second holds an emoji that does not. The message has to
    // quote the second alone, without its leading tab and line end but with its comma.
    Result<std::string> refused =
        encode_rows("\tok,\n\t[2] = \"\xF0\x9F\x98\x80\",\n", TextEncoding::Cp949, file);
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error(),
        "names.lub: the new row \"[2] = \"\xF0\x9F\x98\x80\",\" holds a character that this file's encoding "
        "(CP949) cannot hold; nothing was changed");
}

// The bytes a command leaves for `from` converted by iconv.
std::string iconv_bytes(const std::string& bytes, const char* from, const char* to) {
    // The conversion runs through the iconv program and not through encode_rows, so the expected
    // bytes do not depend on the encoder being tested.
    test::TempDir dir;
    test::write_file(dir.path() / "in", bytes);
    const std::string command = std::string("iconv -f ") + from + " -t " + to + " '" +
                                (dir.path() / "in").string() + "' > '" + (dir.path() / "out").string() + "'";
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // a string does not allow.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return test::read_file(dir.path() / "out");
}

// Each line keeps its own line end, so comparing lines also compares \r\n with \n and notices a
// last line without a break: "a\r\nb" gives "a\r\n" and "b". An empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // One past the \n, so the break stays with its line; without a \n the rest of the text is
        // the last line.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The merged file is the original with the lines holding a mark added and, at most once, a comma
// after the old last row: every other byte as it was.
void expect_kept_but_new_lines(const std::string& original, const std::string& merged,
                               const std::vector<std::string>& marks, const std::string& file) {
    // The merged lines are split by the marks: those holding one count as new, and the others must
    // then match the original line for line, in the same order. A stock line that held a mark
    // would be taken for a new one, which is why the marks must not occur in stock rows.
    std::vector<std::string> old_lines = lines_of(original);
    std::vector<std::string> kept;
    size_t added = 0;
    for (const std::string& line : lines_of(merged))
        if (std::none_of(marks.begin(), marks.end(),
                         [&](const std::string& mark) { return line.find(mark) != std::string::npos; }))
            kept.push_back(line);
        else
            ++added;
    // A merge that did nothing would pass every check below, so at least one new line is required.
    EXPECT_GT(added, 0u) << file;
    // Stops here on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(kept.size(), old_lines.size()) << file;
    size_t commas = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == old_lines[i]) continue;
        std::string with_comma = old_lines[i];
        // The comma goes before the line end: in "x\r\n" the last other character is at 0, so it
        // is inserted at 1 and gives "x,\r\n". On a line of nothing but line ends, npos + 1 wraps
        // to 0, which is still a valid place to insert.
        with_comma.insert(with_comma.find_last_not_of("\r\n") + 1, ",");
        EXPECT_EQ(kept[i], with_comma) << file << " line " << i + 1;
        ++commas;
    }
    EXPECT_LE(commas, 3u) << file;  // one per table that took rows
}

// One generator command run over real client files. `lookup` runs on the merged files and must
// print `expected`; `stock` runs on the files before and after the merge and must print the same
// both times, so its output need not be written down here.
struct ClientMerge {
    const char* name;
    std::string command;
    json params;
    std::string kind;
    // The order counts: the texts are joined into one Lua chunk in this order, so a file that
    // defines ids comes before the file whose rows use them as keys.
    std::vector<std::pair<std::string, std::string>> files;  // corpus file, the generator's file
    std::vector<std::string> marks;                          // one in every new row, none in a stock row
    std::string lookup;                                      // Lua: what the client reads of the new rows
    std::string expected;                                    // its output, UTF-8
    std::string stock;                                       // Lua: stock rows and other tables
};

// The same merge is tried on a CP949 and on a UTF-8 copy of the client's files, as new rows must
// follow whichever encoding the file has.
struct MergeRun {
    ClientMerge merge;
    bool utf8 = false;  // the corpus files converted to UTF-8 first
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// output; without it a struct like this one is shown as raw bytes.
void PrintTo(const MergeRun& run, std::ostream* out) {
    *out << run.merge.name << (run.utf8 ? " (UTF-8)" : " (CP949)");
}

class ClientFileMerge : public testing::TestWithParam<MergeRun> {};

// The line break after each text keeps a file that ends without one from running into the next,
// where a closing `--` comment would swallow the next file's first line.
std::string lua_of(const std::vector<std::string>& texts, const std::string& tail) {
    std::string chunk;
    for (const std::string& text : texts) chunk += text + "\n";
    return chunk + tail;
}

// Puts the client's files where the generator writes its own, runs it in append mode, then checks
// the result twice: as bytes against the originals and as Lua through the values it prints.
TEST_P(ClientFileMerge, TheClientReadsTheNewRowsAndEveryStockRow) {
    TOVIK_REQUIRE_CORPUS(corpus);
    const ClientMerge& c = GetParam().merge;
    test::GeneratorRun run;
    std::vector<std::string> originals;
    for (const auto& [corpus_file, name] : c.files) {
        std::string bytes = test::read_file(corpus / "client" / corpus_file);
        // Converted before it is stored in both places, so the later comparison is against the
        // bytes the generator was really given.
        if (GetParam().utf8) bytes = iconv_bytes(bytes, "CP949", "UTF-8");
        fs::create_directories(run.out(c.kind));
        test::write_file(run.out(c.kind) / name, bytes);
        originals.push_back(bytes);
    }
    json params = c.params;
    // Asks for the merge. A run over foreign rows with neither this nor "rewrite" only returns a
    // question and writes nothing, as ARewriteOverTheClientsRowsAsksFirstAndWritesNothing shows.
    params["append"] = true;
    CallOutcome done = run.run(c.command, params);
    ASSERT_TRUE(done.ok) << done.payload;

    std::vector<std::string> merged;
    for (size_t i = 0; i < c.files.size(); ++i) {
        merged.push_back(run.file(c.kind, c.files[i].second));
        expect_kept_but_new_lines(originals[i], merged.back(), c.marks, c.files[i].second);
        // Compared with the original's encoding rather than with the utf8 flag, so a file of plain
        // ASCII, which is reported as Utf8, is judged correctly in a CP949 run too.
        EXPECT_EQ(client_text_encoding(merged.back()), client_text_encoding(originals[i]))
            << c.files[i].second;
    }
    test::LuaRun lookup = test::run_lua(lua_of(merged, c.lookup));
    ASSERT_TRUE(lookup.ok) << lookup.output.substr(0, 400);
    // Lua strings are plain bytes and print in the encoding of the file they came from, so CP949
    // output is converted before it meets the UTF-8 expectation.
    EXPECT_EQ(GetParam().utf8 ? lookup.output : iconv_bytes(lookup.output, "CP949", "UTF-8"), c.expected);
    test::LuaRun before = test::run_lua(lua_of(originals, c.stock));
    test::LuaRun after = test::run_lua(lua_of(merged, c.stock));
    ASSERT_TRUE(before.ok) << before.output.substr(0, 400);
    EXPECT_EQ(after.output, before.output);
}

// The single garment takes the start ids themselves, so ROBE_My_Wing is 9300; the garment case
// relies on that number both as a mark and in its expected output.
json garment_merge_params() {
    return {{"item_id_start", 19000},
            {"spriterobe_id_start", 9300},
            {"costume", false},
            {"garments",
             {{{"sprite_name", "My_Wing"},
               {"display_name", "Wing"},
               {"slot", "0"},
               {"defense", "0"},
               {"weight", "1"},
               {"refineable", "0"}}}}};
}

// The Korean name table entry makes the merge encode something beyond ASCII. It also exists in
// CP949, so the row is accepted in both encodings; the refusal test swaps in an emoji.
json weapon_merge_params() {
    json row = test::plain_weapon_row();
    row["sprite_name"] = "My_Blade";
    row["weapon_name_table"] = "_\xED\x95\x9C\xEC\x86\x90\xEA\xB2\x80";  // "_한손검"
    return {{"item_id_start", 20000}, {"weapon_id_start", 9100}, {"weapons", {row}}};
}

// Put in front of the Lua snippets that call it. Lua's # operator is dependable only for tables
// keyed 1 to n without gaps, so tables keyed by constants or scattered ids are counted with pairs.
const char* const kCountOf =
    "local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end\n";

std::vector<MergeRun> merge_runs() {
    // Garments need two marks, because the new transparentItem row holds the id 9300 and not the
    // sprite name. Its lookup expects 9300 in the last row but one and 0 in the last: the new row
    // goes in before the closing row of that list. The other expectations follow from the start
    // ids and names, such as 9000 with `_my_hat` and 30000 with `my_poring` under the upper-case
    // constant JT_MY_PORING.
    const std::vector<ClientMerge> merges = {
        {"garment",
         "generate_garments",
         garment_merge_params(),
         "garment",
         {{"spriterobeid.lub", "spriterobeid.lua"},
          {"spriterobename.lub", "spriterobename.lua"},
          {"transparentItem.lub", "transparentitem.lua"}},
         {"My_Wing", "{ 9300,"},
         "print(SPRITE_ROBE_IDs.ROBE_My_Wing, RobeNameTable[SPRITE_ROBE_IDs.ROBE_My_Wing],\n"
         "  transparentItemlist[#transparentItemlist - 1][1], "
         "transparentItemlist[#transparentItemlist][1])\n",
         "9300\tMy_Wing\t9300\t0\n",
         std::string(kCountOf) +
             "print(count(RobeNameTable_Eng), count(RobeTopLayer), RobeTopLayer[#RobeTopLayer],\n"
             "  RobeNameTable[SPRITE_ROBE_IDs.ROBE_WINGS], "
             "RobeNameTable[SPRITE_ROBE_IDs.ROBE_C_Starrysky_Fountainpen])\n"},
        {"headgear",
         "generate_all",
         {{"view_id_start", 9000},
          {"item_id_start", 30000},
          {"costume", false},
          {"items",
           {{{"sprite_name", "my_hat"},
             {"display_name", "Hat"},
             {"position", "U"},
             {"slot", "0"},
             {"defense", "0"},
             {"weight", "1"},
             {"armor_level", "1"},
             {"refineable", "0"}}}}},
         "headgear",
         {{"accessoryid.lub", "accessoryid.txt"}, {"accname.lub", "accname.txt"}},
         {"my_hat"},
         "print(ACCESSORY_IDs.ACCESSORY_my_hat, AccNameTable[ACCESSORY_IDs.ACCESSORY_my_hat])\n",
         "9000\t_my_hat\n",
         std::string(kCountOf) + "print(ACCESSORY_IDs.ACCESSORY_C_Stardust_Hairband_BU, "
                                 "AccNameTable[ACCESSORY_IDs.ACCESSORY_GOGGLES],\n"
                                 "  AccNameTable[ACCESSORY_IDs.ACCESSORY_C_Stardust_Hairband_BU])\n"},
        {"mob",
         "generate_mob",
         {{"mob_id_start", 30000}, {"mobs", {test::plain_mob_row("my_poring")}}},
         "mob",
         {{"npcidentity.lub", "npcidentity.lub"}, {"jobname.lub", "jobname.lub"}},
         {"MY_PORING"},
         "print(jobtbl.JT_MY_PORING, JobNameTable[jobtbl.JT_MY_PORING])\n",
         "30000\tmy_poring\n",
         "print(jobtbl.JT_4_POINT_PURPLE, JobNameTable[jobtbl.JT_WARPNPC], "
         "JobNameTable[jobtbl.JT_4_POINT_PURPLE])\n"},
        {"weapon",
         "generate_weapons",
         weapon_merge_params(),
         "weapon",
         {{"weapontable.lub", "weapontable.lub"}},
         {"My_Blade"},
         "print(Weapon_IDs.WEAPONTYPE_Wep_My_Blade, WeaponNameTable[Weapon_IDs.WEAPONTYPE_Wep_My_Blade],\n"
         "  Expansion_Weapon_IDs[Weapon_IDs.WEAPONTYPE_Wep_My_Blade] == Weapon_IDs.WEAPONTYPE_SWORD)\n",
         "9100\t_\xED\x95\x9C\xEC\x86\x90\xEA\xB2\x80\ttrue\n",
         std::string(kCountOf) + "print(count(WeaponHitWaveNameTable), #BowTypeList, "
                                 "WeaponNameTable[Weapon_IDs.WEAPONTYPE_SWORD])\n"},
    };
    std::vector<MergeRun> runs;
    // Each merge becomes two runs, so the four commands give eight tests; the _cp949 and _utf8
    // suffixes below keep their names apart.
    for (const ClientMerge& merge : merges) {
        runs.push_back({merge, false});
        runs.push_back({merge, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ClientFileMerge, testing::ValuesIn(merge_runs()), [](const auto& info) {
    return std::string(info.param.merge.name) + (info.param.utf8 ? "_utf8" : "_cp949");
});

// A new row the CP949 file cannot hold is refused, and no file of the run changes.
TEST(ClientFileMerge, ARowTheEncodingCannotHoldChangesNoFile) {
    // A plain TEST: it has no parameter and runs once, on the client's file in its own encoding.
    TOVIK_REQUIRE_CORPUS(corpus);
    test::GeneratorRun run;
    run.place(corpus / "client" / "weapontable.lub", "weapon", "weapontable.lub");
    const std::string before = run.file("weapon", "weapontable.lub");
    json params = weapon_merge_params();
    params["weapons"][0]["weapon_name_table"] = "_\xF0\x9F\x97\xA1";  // a dagger emoji
    params["append"] = true;
    CallOutcome refused = run.run("generate_weapons", params);
    ASSERT_FALSE(refused.ok);
    // The row quoted is the name table's, the one with the emoji. The message carries the full
    // path here, where the clash messages further down give only the file name.
    EXPECT_EQ(refused.payload,
              (run.out("weapon") / "weapontable.lub").string() +
                  ": the new row \"[Weapon_IDs.WEAPONTYPE_Wep_My_Blade] = \"_\xF0\x9F\x97\xA1\",\" holds a "
                  "character that this file's encoding (CP949) cannot hold; nothing was changed");
    EXPECT_EQ(run.file("weapon", "weapontable.lub"), before);
    // The item database is a separate output without the bad row, so its absence shows that the
    // encoding is checked before the run writes its first file.
    EXPECT_FALSE(run.exists("weapon", "itemdb.yml"));
}

// A weapon table that holds some of the client's tables but not all cannot place every row.
TEST(ClientFileMerge, AWeaponTableWithoutOneOfItsTablesIsRefused) {
    // Needs no corpus: a few lines of Lua are enough to stand for a weapon table with a part
    // missing.
    test::GeneratorRun run;
    fs::create_directories(run.out("weapon"));
    // Two of the three tables a weapon adds rows to; Expansion_Weapon_IDs is left out. The message
    // names one table that was found and the one that was not.
    test::write_file(run.out("weapon") / "weapontable.lub", "Weapon_IDs = {\n}\nWeaponNameTable = {\n}\n");
    json params = weapon_merge_params();
    params["append"] = true;
    CallOutcome refused = run.run("generate_weapons", params);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload,
              (run.out("weapon") / "weapontable.lub").string() +
                  ": the file holds the table \"Weapon_IDs\" but not \"Expansion_Weapon_IDs\", so "
                  "the new rows have no place; nothing was changed");
}

namespace kept {

// Rows in each of the client's two accessory tables. The expected counts are built on it, but the
// question text and the "files" entries in the rewrite test spell out 2692 themselves and have to
// change with it.
constexpr std::size_t kStockAccessories = 2692;

// View ids are given by position from `view_start`: with 9000 the first name gets 9000 and the
// second 9001. The tests below depend on this when a row is removed or clashes.
json hats(const std::vector<std::string>& names, std::uint32_t view_start) {
    json items = test::plain_hat_rows(names);
    return {{"view_id_start", view_start}, {"item_id_start", 30000}, {"costume", false}, {"items", items}};
}

// The headgear folder holding the client's accessory tables, as a content maker keeps them.
class KeptClientRows : public testing::TestWithParam<bool> {
   protected:
    // To be called before the first run of a test. The parameter is true for UTF-8 copies and
    // false for the client's own CP949 bytes.
    void place_tables(const fs::path& corpus) {
        for (const auto& [from, to] :
             {std::pair{"accessoryid.lub", "accessoryid.txt"}, std::pair{"accname.lub", "accname.txt"}}) {
            std::string bytes = test::read_file(corpus / "client" / from);
            if (GetParam()) bytes = iconv_bytes(bytes, "CP949", "UTF-8");
            fs::create_directories(run.out("headgear"));
            test::write_file(run.out("headgear") / to, bytes);
        }
    }
    // Both tables in one string, so a single comparison shows that neither changed.
    std::string tables() const {
        return run.file("headgear", "accessoryid.txt") + run.file("headgear", "accname.txt");
    }
    // What Lua 5.1 prints for `tail` after both tables.
    std::string lua(const std::string& tail) const {
        // The id table comes first because the name table's keys, such as
        // ACCESSORY_IDs.ACCESSORY_GOGGLES, are looked up while its rows are read.
        test::LuaRun out = test::run_lua(
            lua_of({run.file("headgear", "accessoryid.txt"), run.file("headgear", "accname.txt")},
                   std::string(kCountOf) + tail));
        EXPECT_TRUE(out.ok) << out.output.substr(0, 400);
        return GetParam() ? out.output : iconv_bytes(out.output, "CP949", "UTF-8");
    }
    // For outcomes that are ok, whose payload is JSON; a refused run carries plain text, which the
    // tests compare directly.
    json answer(const CallOutcome& out) const { return json::parse(out.payload); }
    test::GeneratorRun run;
};

TEST_P(KeptClientRows, AppendingTheSameRowsTwiceLeavesEachOnceInItsPlace) {
    TOVIK_REQUIRE_CORPUS(corpus);
    place_tables(corpus);
    json params = hats({"my_hat", "my_cap", "my_band"}, 9000);
    params["append"] = true;
    ASSERT_TRUE(run.run("generate_all", params).ok);
    // The byte comparison after the second run is what catches a row written twice: in Lua a
    // repeated key just overwrites the first, so the counts further down would still come out
    // right.
    const std::string once = tables();
    const std::string yaml_once = run.file("headgear", "item_db_equip.yml");
    ASSERT_TRUE(run.run("generate_all", params).ok);
    EXPECT_EQ(tables(), once);
    EXPECT_EQ(run.file("headgear", "item_db_equip.yml"), yaml_once);
    // 2692 stock rows and three new ones give 2695 in each table, and my_cap, second in the list,
    // gets 9001.
    EXPECT_EQ(lua("print(count(ACCESSORY_IDs), count(AccNameTable), ACCESSORY_IDs.ACCESSORY_my_cap,\n"
                  "  AccNameTable[ACCESSORY_IDs.ACCESSORY_GOGGLES])\n"),
              std::to_string(kStockAccessories + 3) + "\t" + std::to_string(kStockAccessories + 3) +
                  "\t9001\t_\xEA\xB3\xA0\xEA\xB8\x80\n");  // "_고글"
}

TEST_P(KeptClientRows, ARegeneratedListReplacesTheRowsItWroteAndKeepsTheRest) {
    TOVIK_REQUIRE_CORPUS(corpus);
    place_tables(corpus);
    json params = hats({"my_hat", "my_cap", "my_band"}, 9000);
    params["append"] = true;
    // The name ties rows on disk to the list that wrote them. The second run gives the same name,
    // and that run takes away rows of the first that the list has since dropped.
    params["list"] = "my list";
    CallOutcome first = run.run("generate_all", params);
    ASSERT_TRUE(first.ok) << first.payload;
    // The user removes the middle row and fixes a typo in the last one.
    params = hats({"my_hat", "my_bandana"}, 9000);
    params["append"] = true;
    params["list"] = "my list";
    CallOutcome second = run.run("generate_all", params);
    ASSERT_TRUE(second.ok) << second.payload;
    // my_cap and my_band are gone from the table, and my_bandana, now second, takes over 9001. The
    // count is 2692 + 2 = 2694, so the stock rows are still there.
    EXPECT_EQ(
        lua("print(count(ACCESSORY_IDs), ACCESSORY_IDs.ACCESSORY_my_cap, ACCESSORY_IDs.ACCESSORY_my_band,\n"
            "  ACCESSORY_IDs.ACCESSORY_my_bandana, AccNameTable[ACCESSORY_IDs.ACCESSORY_my_bandana],\n"
            "  AccNameTable[ACCESSORY_IDs.ACCESSORY_GOGGLES])\n"),
        std::to_string(kStockAccessories + 2) + "\tnil\tnil\t9001\t_my_bandana\t_\xEA\xB3\xA0\xEA\xB8\x80\n");
    // The item database follows the list in the same way: two entries, not the three of the first
    // run with two more added.
    YAML::Node db = test::parse_yaml(run.file("headgear", "item_db_equip.yml"));
    ASSERT_EQ(db.size(), 2u);
    EXPECT_EQ(db[1]["AegisName"].as<std::string>(), "my_bandana");
    EXPECT_EQ(test::lua_item_info_entries(run.file("headgear", "itemInfo.lua")).size(), 2u);
}

TEST_P(KeptClientRows, ARewriteOverTheClientsRowsAsksFirstAndWritesNothing) {
    TOVIK_REQUIRE_CORPUS(corpus);
    place_tables(corpus);
    const std::string before = tables();
    json params = hats({"my_hat"}, 9000);
    CallOutcome asked = run.run("generate_all", params);
    // Asking counts as success: the outcome is ok and its payload holds "ask" in place of
    // "written", so a caller has to read the payload to know whether files were made.
    ASSERT_TRUE(asked.ok) << asked.payload;
    // The 2,692 in the question is the count per file, not the sum over both; "files" gives it for
    // each file separately.
    EXPECT_EQ(
        answer(asked),
        json({{"ask", "rewrite"},
              {"question",
               "accessoryid.txt and accname.txt hold 2,692 rows that are not in this list. Replace "
               "rewrites them with this list alone; Add to them keeps them and merges this list in."},
              {"summary", "2 files hold rows that are not in this list"},
              {"files",
               {{{"file", "accessoryid.txt"}, {"rows", 2692}}, {{"file", "accname.txt"}, {"rows", 2692}}}},
              {"prompt",
               "Replace rewrites them with this list alone; Add to them keeps them and merges this list "
               "in."}}));
    EXPECT_EQ(tables(), before);
    EXPECT_FALSE(run.exists("headgear", "itemInfo.lua"));
    // Replace: the list alone; its next run rewrites its own rows without asking.
    params["rewrite"] = true;
    CallOutcome replaced = run.run("generate_all", params);
    ASSERT_TRUE(replaced.ok) << replaced.payload;
    // After a rewrite the file holds bare rows, with no `ACCESSORY_IDs = {` around them: the
    // client's table is gone, not emptied and filled again.
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"), "    ACCESSORY_my_hat = 9000,\n");
    // Sent with neither "append" nor "rewrite". The one row on disk, my_hat, is also in this list,
    // so nothing would be lost and no question comes back.
    json again = hats({"my_hat", "my_cap"}, 9000);
    CallOutcome rewritten = run.run("generate_all", again);
    ASSERT_TRUE(rewritten.ok) << rewritten.payload;
    EXPECT_TRUE(answer(rewritten).contains("written"));
    EXPECT_EQ(run.file("headgear", "accessoryid.txt"),
              "    ACCESSORY_my_hat = 9000,\n    ACCESSORY_my_cap = 9001,\n");
}

// Both kinds of clash, every one named at once, and no file of the run written.
TEST_P(KeptClientRows, AStockConstantOrIdIsRefusedBeforeAnythingIsWritten) {
    TOVIK_REQUIRE_CORPUS(corpus);
    place_tables(corpus);
    const std::string before = tables();
    // Two different clashes from one start: my_hat gets 2661, an id the client already uses, while
    // Gemmed_Sallet gets the free id 2662 but its constant already exists with 2211.
    json params = hats({"my_hat", "Gemmed_Sallet"}, 2661);
    params["append"] = true;
    CallOutcome refused = run.run("generate_all", params);
    ASSERT_FALSE(refused.ok);
    // Each fault of each row on a line of its own, the name table's row of the same constant too
    // (its text in the file's own encoding); no start is offered, as the stock constant stays held
    // whatever the ids.
    const std::string& text = refused.payload;
    // Compares everything before the first accname.txt message. If that message is missing, find
    // gives npos, substr returns the whole text and the comparison fails, which is the wanted
    // result.
    EXPECT_EQ(
        text.substr(0, text.find("headgear row 2: accname.txt: ")),
        "headgear row 1: accessoryid.txt: the table already gives the id 2661 to ACCESSORY_VIP_Hair_2025; "
        "this list would give it to ACCESSORY_my_hat\n"
        "headgear row 2: accessoryid.txt: the table already gives ACCESSORY_Gemmed_Sallet the id 2211; "
        "this list would give it 2662\n");
    // Only the start of this message is checked, because what follows quotes the name in the
    // file's encoding and so differs between the two parameters.
    EXPECT_NE(
        text.find("headgear row 2: accname.txt: ACCESSORY_IDs.ACCESSORY_Gemmed_Sallet is already there"),
        std::string::npos);
    // Runs to the end of the text, so nothing may follow "Nothing was written." A missing "\nNo id
    // start" makes substr throw, which GoogleTest reports as a failure.
    EXPECT_EQ(
        text.substr(text.find("\nNo id start")),
        "\nNo id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is "
        "held whatever the ids are. Rename this list's rows that would write it, or remove the rows that "
        "hold it from the files, and Generate again.\nNothing was written.");
    EXPECT_EQ(tables(), before);
    EXPECT_FALSE(run.exists("headgear", "item_db_equip.yml"));
}

INSTANTIATE_TEST_SUITE_P(Corpus, KeptClientRows, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "utf8" : "cp949"); });

// The garment page's first robe id is the client's ROBE_WINGS. The free start offered is past the
// client's last robe id, not the one-id gap at 168 that the table's next row would take.
TEST(KeptClientRows, ARobeIdTheClientUsesIsRefused) {
    // A plain TEST beside the parameterised ones, so the fixture's `run` and place_tables are not
    // available and it sets up its own run.
    TOVIK_REQUIRE_CORPUS(corpus);
    test::GeneratorRun run;
    run.place(corpus / "client" / "spriterobeid.lub", "garment", "spriterobeid.lua");
    json params = garment_merge_params();
    // Replaces the 9300 of the shared parameters. Here only the id clashes and ROBE_My_Wing is a
    // free name, so another start would help and the message offers one, unlike the refusal over a
    // stock constant.
    params["spriterobe_id_start"] = 1;
    params["append"] = true;
    CallOutcome refused = run.run("generate_garments", params);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload,
              "garment row 1: spriterobeid.lua: the table already gives the id 1 to ROBE_WINGS; this list "
              "would give it to ROBE_My_Wing\nThe first free robe id start is 272.\nNothing was written.");
    EXPECT_FALSE(run.exists("garment", "itemdb.yml"));
}

}  // namespace kept

}  // namespace
}  // namespace tovik::output
