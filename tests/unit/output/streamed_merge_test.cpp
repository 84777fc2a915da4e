// The keyed merge reads the generators' own files in line-bounded windows and stages them from
// the file itself: whatever the window, the merged bytes are those of a merge over the whole text;
// a file changed between reading and staging is refused; a file past the whole-read bound appends.
#include <gtest/gtest.h>

#include <map>

#include "commands/output/client_tables.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_record.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

// One row per item: its key, its text as the run writes it.
struct Item {
    std::string key;
    std::string text;
};

struct MergeCase {
    std::string name;
    RowShape shape;
    std::string opening;
    // The file the first run wrote (rows A, B and C), with hand-written text put around them:
    // {A}, {B}, {C} stand for the program's rows.
    std::string seeded;
    std::vector<Item> first;   // A, B, C
    std::vector<Item> second;  // A and C changed, D new: B goes
    std::string refusal = {};  // set: the second run is refused with this text ("{}": the file)
};

std::string lua_row(const std::string& key, const std::string& value) {
    return key + " = " + value + ",\n";
}

std::string yaml_row(const std::string& id, const std::string& name, const std::string& more = "") {
    return "  - Id: " + id + "\n    AegisName: " + name + "\n" + more;
}

const std::string kLongText(300, 'x');

std::vector<MergeCase> merge_cases() {
    const std::vector<Item> lua_first = {{"A", lua_row("ITEM_A", "1")},
                                         {"B", lua_row("ITEM_B", "{\n \"b\",\n 2 }")},
                                         {"C", lua_row("ITEM_C", "3")}};
    const std::vector<Item> lua_second = {{"A", lua_row("ITEM_A", "{ \"a}\", 10 }")},
                                          {"C", lua_row("ITEM_C", "30")},
                                          {"D", lua_row("ITEM_D", "4")}};
    const std::string lua_seeded =
        "-- a comment that --[[ does not open\n"
        "--[[ a long comment\nover { three\nlines ]]\n"
        "HAND_1 = [==[a long string\nwith ]] and } inside\n]==],\r\n"
        "{A}\n\n"
        "HAND_2 = { \"" +
        kLongText +
        "\", { 1e-5, '}' }, -- }\n 7 },\r\n"
        "HAND_7 = 1, {B}\n\n\n"
        "HAND_3 = \"한국어 가나다라마바사\", HAND_4 = 0x10,\n"
        "HAND_5 = 5, HAND_6 = {\n 6,\n 7 },\n"
        "{C}"
        "-- the end\n";
    const std::vector<Item> yaml_first = {{"A", yaml_row("10", "Item_A")},
                                          {"B", yaml_row("11", "Item_B", "    Name: b\n")},
                                          {"C", yaml_row("12", "Item_C")}};
    const std::vector<Item> yaml_second = {{"A", yaml_row("10", "Item_A", "    Name: a changed\n")},
                                           {"C", yaml_row("12", "Item_C", "    Buy: 5\n")},
                                           {"D", yaml_row("13", "Item_D")}};
    std::string long_item = "  - Id: 8\r\n    AegisName: Long\r\n";
    for (int i = 0; i < 20; ++i)
        long_item += "    Script: |\r\n      bonus bStr," + std::to_string(i) + ";\r\n";
    const std::string yaml_seeded =
        "Header:\n  Type: ITEM_DB\n  Version: 3\n\nBody:\n"
        "  - {Id: 7, AegisName: Flow, Name: \"가, 나\"}\n"
        "{A}\n" +
        long_item +
        "# a hand note\n"
        "{B}"
        "  - Name: 이름\n    AegisName: Id_Last\n    Id: 9\n"
        "{C}";
    const std::vector<Item> line_first = {{"A", "1001 alpha\n"}, {"B", "1002 beta\n"}, {"C", "1003 gamma\n"}};
    const std::vector<Item> line_second = {
        {"A", "1001 alpha changed\n"}, {"C", "1003 gamma changed\n"}, {"D", "1004 delta\n"}};
    const std::string line_seeded =
        "// hand rows\r\n900 hand\r\n{A}\n  \n{B}\t\n\n# note " + kLongText + "\n901 명칭\n{C}902 last";
    return {
        {"lua_fields", RowShape::LuaFields, "", lua_seeded, lua_first, lua_second},
        {"yaml_items", RowShape::YamlList, "Header:\n  Type: ITEM_DB\n  Version: 3\n\nBody:\n", yaml_seeded,
         yaml_first, yaml_second},
        {"lines", RowShape::Lines, "", line_seeded, line_first, line_second},
        {"not_utf8", RowShape::LuaFields, "", "HAND = \"\xff\",\n{A}{B}{C}", lua_first, lua_second,
         "{} is not UTF-8 text; convert it to UTF-8 or turn off merging"},
    };
}

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

class StreamedMerge : public testing::TestWithParam<MergeCase> {
   protected:
    StreamedMerge() { fake.resources.dir_ = dir.path(); }
    fs::path file() const { return dir.path() / "generated" / "etc" / "rows.txt"; }

    OutputRun run_of(const std::vector<Item>& items, std::size_t window) const {
        OutputRun run{.kind = "etc", .append = true, .rows = items.size()};
        run.files = {{{.name = "rows.txt"},
                      {.opening = GetParam().opening,
                       .blocks = {{.row = [items](std::size_t n, std::string& out) { out += items[n].text; },
                                   .shape = GetParam().shape}}}}};
        run.list = "list";
        run.item_of = [items](std::size_t n) { return items[n].key; };
        run.merge_window = window;
        return run;
    }

    // The first run's file with the hand-written text around its rows, then the second run.
    Result<std::string> merged(std::size_t window) {
        fs::remove_all(dir.path() / "generated");
        const MergeCase& c = GetParam();
        if (Result<void> first = write_output_run(fake.app, run_of(c.first, window)); !first)
            return first.take_error();
        std::string seeded = c.seeded;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            seeded = replace_all(seeded, "{" + c.first[i].key + "}", c.first[i].text);
        test::write_file(file(), seeded);
        seeded_ = seeded;
        if (Result<void> second = write_output_run(fake.app, run_of(c.second, window)); !second)
            return second.take_error();
        return test::read_file(file());
    }

    test::TempDir dir;
    test::FakeApp fake;
    std::string seeded_;
};

TEST_P(StreamedMerge, GivesTheBytesOfAWholeTextMergeForEveryWindow) {
    const MergeCase& c = GetParam();
    Result<std::string> whole = merged(std::size_t{1} << 30);
    if (!c.refusal.empty()) {
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.error(), fill_text(c.refusal, {path_text(file())}));
    } else {
        ASSERT_TRUE(whole) << whole.error();
        // The run did merge: B's row went with the blank lines after it, D came after the rest.
        EXPECT_EQ(whole->find(c.first[1].text), std::string::npos) << *whole;
        EXPECT_NE(whole->find(c.second[0].text), std::string::npos) << *whole;
        EXPECT_EQ(whole->substr(whole->size() - c.second[2].text.size()), c.second[2].text) << *whole;
    }
    for (std::size_t window : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 4096}) {
        Result<std::string> streamed = merged(window);
        if (!c.refusal.empty()) {
            ASSERT_FALSE(streamed) << "window " << window;
            EXPECT_EQ(streamed.error(), whole.error()) << "window " << window;
            EXPECT_EQ(test::read_file(file()), seeded_) << "window " << window;
            continue;
        }
        ASSERT_TRUE(streamed) << "window " << window << ": " << streamed.error();
        EXPECT_EQ(*streamed, *whole) << "window " << window;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedMerge, testing::ValuesIn(merge_cases()),
                         [](const auto& info) { return info.param.name; });

class StagedFromTheFile : public testing::Test {
   protected:
    StagedFromTheFile() { fake.resources.dir_ = dir.path(); }
    fs::path folder() const { return dir.path() / "generated" / "etc"; }
    std::string file(const std::string& name) const { return test::read_file(folder() / name); }

    // A keyed file of rows and a client's table of the same rows.
    OutputRun run_of(std::vector<std::string> keys) const {
        OutputRun run{.kind = "etc", .append = true, .rows = keys.size()};
        run.files = {
            {{.name = "rows.lua"},
             {.blocks = {{.row = [keys](std::size_t n, std::string& out) { out += keys[n] + " = 1,\n"; },
                          .shape = RowShape::LuaFields}}}},
            {{.name = "table.lub"},
             {.mode = MergeMode::BraceTable,
              .opening = "T = {\n",
              .blocks = {{.row = [keys](std::size_t n,
                                        std::string& out) { out += "\t" + keys[n] + " = 1,\n"; },
                          .table = "T",
                          .shape = RowShape::LuaFields}}}},
        };
        run.list = "list";
        return run;
    }

    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(StagedFromTheFile, AFileChangedAfterItWasReadIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(write_output_run(fake.app, run_of({"A", "B"})));
    const std::string table = file("table.lub");
    const std::string record = file(".tovik-rows");
    OutputRun run = run_of({"A", "C"});
    run.planned = [&] { test::write_file(folder() / "rows.lua", "A = 1,\nB = 1,\nHAND = 2,\n"); };
    Result<void> second = write_output_run(fake.app, run);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), path_text(folder() / "rows.lua") +
                                  " was changed by another program while this run read it; nothing was "
                                  "written. Generate again.");
    EXPECT_EQ(file("rows.lua"), "A = 1,\nB = 1,\nHAND = 2,\n");
    EXPECT_EQ(file("table.lub"), table);
    EXPECT_EQ(file(".tovik-rows"), record);
}

// Another program writing while the run copies the kept bytes (an editor saving the file during
// Generate): the hook writes at a set point of the copy, so each case hits the same moment.
struct WriterCase {
    const char* name;
    const char* file;  // written while the copy of `during` is under way
    const char* during;
    int at_range;  // the kept range before which it writes (0: the first)
    bool cut;      // cut short, else appended to
};

class WriterDuringTheCopy : public StagedFromTheFile, public testing::WithParamInterface<WriterCase> {};

TEST_P(WriterDuringTheCopy, IsRefusedWithTheChangedTextAndNothingIsWritten) {
    const WriterCase& c = GetParam();
    auto run_of_two = [&](std::vector<std::string> keys) {
        OutputRun run = run_of(keys);
        run.files.push_back(
            {{.name = "more.lua"},
             {.blocks = {
                  {.row = [keys](std::size_t n, std::string& out) { out += "M_" + keys[n] + " = 1,\n"; },
                   .shape = RowShape::LuaFields}}}});
        return run;
    };
    ASSERT_TRUE(write_output_run(fake.app, run_of_two({"A", "B", "C"})));
    // Hand-written lines around the rows: the copy keeps bytes before and after them.
    for (const char* name : {"rows.lua", "more.lua"})
        test::write_file(folder() / name, "-- hand\n" + file(name) + "-- end\n");
    std::map<std::string, std::string> before;
    for (const char* name : {"rows.lua", "more.lua", "table.lub", ".tovik-rows"}) before[name] = file(name);
    // A and C take their rows' places and B goes: the kept ranges are the hand line (0), the
    // empty ones between the rows (1 and 2) and the last line (3).
    OutputRun run = run_of_two({"A", "C"});
    int ranges = 0;
    std::string written;
    run.copying = [&](const fs::path& copied) {
        if (copied.filename() != c.during || ranges++ != c.at_range) return;
        const fs::path target = folder() / c.file;
        written = c.cut ? file(c.file).substr(0, 3) : file(c.file) + "HAND = 2,\n";
        test::write_file(target, written);
    };
    Result<void> refused = write_output_run(fake.app, run);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), path_text(folder() / c.file) +
                                   " was changed by another program while this run read it; nothing was "
                                   "written. Generate again.");
    before[c.file] = written;
    for (const auto& [name, bytes] : before) EXPECT_EQ(file(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterDuringTheCopy,
    testing::Values(WriterCase{"AppendedBeforeTheLastRange", "rows.lua", "rows.lua", 3, false},
                    WriterCase{"CutBeforeTheLastRange", "rows.lua", "rows.lua", 3, true},
                    WriterCase{"CutBeforeTheFirstRange", "rows.lua", "rows.lua", 0, true},
                    // Staged already: only the check before the commit sees it.
                    WriterCase{"AppendedAfterItsCopy", "rows.lua", "more.lua", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound of files read whole holds for the client's tables only: a file of rows is read in
// windows however long it is.
TEST_F(StagedFromTheFile, AFileOfRowsPastTheWholeReadBoundIsMergedAClientTableRefused) {
    ASSERT_TRUE(write_output_run(fake.app, run_of({"A", "B"})));
    const std::string long_rows = "HAND = \"" + kLongText + "\",\n";
    test::write_file(folder() / "rows.lua", file("rows.lua") + long_rows);
    OutputRun run = run_of({"A", "C"});
    run.whole_read_bound = 100;
    ASSERT_TRUE(write_output_run(fake.app, run));
    EXPECT_EQ(file("rows.lua"), "A = 1,\n" + long_rows + "C = 1,\n");

    test::write_file(folder() / "table.lub", "T = {\n\tHAND = \"" + kLongText + "\",\n}\n");
    const std::uint64_t size = fs::file_size(folder() / "table.lub");
    Result<void> refused = write_output_run(fake.app, run);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), file_too_large_text(folder() / "table.lub", size));
}

nlohmann::json hat_list(const std::string& name, std::uint32_t item_id, std::uint32_t view_id,
                        const std::string& list, const std::string& display = "") {
    nlohmann::json items = test::plain_hat_rows({name});
    if (!display.empty()) items[0]["display_name"] = display;
    return {{"view_id_start", view_id}, {"item_id_start", item_id}, {"costume", false},
            {"items", items},           {"append", true},           {"list", list}};
}

// Only the entries of keys the run's list or items may own are checked against the file; the
// others stay as they are while the file holds their key, so another list still owns its rows.
TEST(RecordThroughOtherRuns, AnotherListsRowsStayItsOwnAndARowGoneByHandLeavesTheRecord) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_all", hat_list("Dragon_Helm", 40100, 9000, "a")).ok);
    ASSERT_TRUE(run.run("generate_all", hat_list("Angel_Hat", 40101, 9001, "b")).ok);
    ASSERT_TRUE(run.run("generate_all", hat_list("Dragon_Helm", 40100, 9000, "a", "Dragon Helm II")).ok);
    CallOutcome again = run.run("generate_all", hat_list("Angel_Hat", 40101, 9001, "b", "Angel Hat II"));
    ASSERT_TRUE(again.ok) << again.payload;
    const std::string db = run.file("headgear", "item_db_equip.yml");
    EXPECT_NE(db.find("Name: Angel Hat II"), std::string::npos) << db;
    EXPECT_EQ(db.find(" Name: Angel_Hat\n"), std::string::npos) << db;
    EXPECT_NE(db.find("Name: Dragon Helm II"), std::string::npos) << db;

    // Angel_Hat's item goes from the item database by hand; list a's next run drops its entry.
    test::write_file(run.out("headgear") / "item_db_equip.yml",
                     db.substr(0, db.rfind('\n', db.find("Id: 40101")) + 1));
    ASSERT_TRUE(run.run("generate_all", hat_list("Dragon_Helm", 40100, 9000, "a")).ok);
    std::vector<std::string> entries;
    for (const RecordedRow& row : read_row_record(run.out("headgear")))
        entries.push_back(std::string(row.list) + " " + std::string(row.file) + " " + std::string(row.key));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "a accessoryid.txt ACCESSORY_Dragon_Helm",
                           "a accname.txt ACCESSORY_IDs.ACCESSORY_Dragon_Helm", "a itemInfo.lua 40100",
                           "a item_db_equip.yml 40100", "b accessoryid.txt ACCESSORY_Angel_Hat",
                           "b accname.txt ACCESSORY_IDs.ACCESSORY_Angel_Hat", "b itemInfo.lua 40101"}));
}

// The fields of bare Lua text as `lua_fields` reads them, each "key@begin-end"; values inside
// nested tables are passed over without reading their tokens.
struct FieldsCase {
    std::string name;
    std::string text;
    std::vector<std::string> fields;  // empty: not a list of fields
};

class LuaFieldReading : public testing::TestWithParam<FieldsCase> {};

TEST_P(LuaFieldReading, FindsEveryFieldAndItsBytes) {
    const FieldsCase& c = GetParam();
    std::optional<std::vector<LuaField>> fields = lua_fields(c.text, "");
    if (c.fields.empty()) {
        EXPECT_FALSE(fields);
        return;
    }
    ASSERT_TRUE(fields);
    std::vector<std::string> found;
    for (const LuaField& field : *fields)
        found.push_back(field.key + "@" + std::to_string(field.begin) + "-" + std::to_string(field.end));
    EXPECT_EQ(found, c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LuaFieldReading,
    testing::Values(
        FieldsCase{
            "nested_braces_in_strings", "A = { \"}\", '{', { \"]\" } },\nB = 2,\n", {"A@0-27", "B@27-34"}},
        FieldsCase{"comments_inside", "A = { -- }\n 1, --[[ } ]] 2 },\nB = 2,\n", {"A@0-30", "B@30-37"}},
        FieldsCase{"long_bracket_inside", "[5] = { [==[ }]] ]==], x },\nB = 1\n", {"5@0-28", "B@28-34"}},
        FieldsCase{"exponent_is_no_comment", "A = { 1e--5, '}' },\nB = 1,\n", {"A@0-20", "B@20-27"}},
        FieldsCase{"key_bracket_with_table", "[f({1})] = { 2 },\n", {"f({1})@0-18"}},
        FieldsCase{"positional_row", "\t{ 5, { 1 }, 0 },\n", {"5@0-18"}},
        FieldsCase{"two_on_a_line", "A = { 1 }, B = { 2 },\n", {"A@0-10", "B@11-22"}},
        FieldsCase{"unclosed_nested_string", "A = { \"x\n },\n", {}},
        FieldsCase{"unclosed_nested_table", "A = { { 1 },\n", {}},
        FieldsCase{"brace_at_top", "A = 1,\n}\n", {}},
        // Escapes inside strings: an escaped quote or backslash neither closes nor opens anything.
        FieldsCase{"escapes_in_strings",
                   "A = { \"a\\\"}\\\\\", 'b\\'}', \"\\\\\\\\\" },\nB = 2,\n",
                   {"A@0-34", "B@34-41"}},
        FieldsCase{"escaped_line_break", "A = \"x\\\ny\",\nB = 1,\n", {"A@0-12", "B@12-19"}},
        // A string never closed ends the reading where it opens.
        FieldsCase{"escape_at_the_end", "A = \"x\\", {"A@0-3"}},
        FieldsCase{"line_break_in_string", "A = \"x\ny\",\n", {"A@0-3"}},
        FieldsCase{"quote_after_the_line_break", "A = { \"x\n\" },\n", {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovik::output
