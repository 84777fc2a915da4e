// The command list the front end's command functions are built from, the argument keys a table
// row declares (a body reading another is refused), and the refusals the page tells apart.
#include "lib/command_list.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "commands/grf/grf_texts.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

Result<OrderedJson> echo_a(const Args& args, App&) {
    return OrderedJson(args.text("a"));
}

Result<OrderedJson> reads_b(const Args& args, App&) {
    return OrderedJson(args.text("b"));
}

constexpr const char* kKeysAC[] = {"a", "c"};
constexpr const char* kKeysA[] = {"a"};
constexpr CommandEntry kFirst[] = {
    {"first_one", Runs::Sync, echo_a, kKeysAC},
    {"first_two", Runs::Sync, echo_a},
};
constexpr CommandEntry kSecond[] = {
    {"reads_b", Runs::Sync, reads_b, kKeysA},
};

CommandTable small_table() {
    CommandTable table;
    table.add("second", kSecond);
    table.add("first", kFirst);
    table.add("own", Runs::Sync, reads_b);  // a test's own command: no family, any key
    return table;
}

CallOutcome call(const CommandTable& table, const std::string& name, const char* args) {
    test::FakeApp fake;
    return invoke_blocking(table, fake.app, name, nlohmann::json::parse(args));
}

TEST(CommandList, ListsFamiliesInTheOrderAddedWithTheirKeys) {
    EXPECT_EQ(command_list_text(small_table()),
              "family\tcommand\tkeys\n"
              "second\treads_b\ta\n"
              "first\tfirst_one\ta,c\n"
              "first\tfirst_two\t\n");
}

TEST(CommandList, ListsEveryCommandOfTheProgramOnce) {
    std::istringstream lines(command_list_text(command_table()));
    std::string line;
    std::getline(lines, line);
    std::set<std::string> listed;
    std::set<std::string> families;
    while (std::getline(lines, line)) {
        size_t first = line.find('\t');
        size_t second = line.find('\t', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        families.insert(line.substr(0, first));
        EXPECT_TRUE(listed.insert(line.substr(first + 1, second - first - 1)).second) << line;
    }
    std::vector<std::string> names = command_table().names();
    EXPECT_EQ(listed, std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(families,
              (std::set<std::string>{"generate", "grf", "import", "lookup", "shell", "sprite", "update"}));
}

// The file the build wrote for the front end is the table's list as it is now.
TEST(CommandList, TheBuildsFileIsCurrent) {
    std::ifstream in(std::string(TOVIK_BINARY_DIR) + "/generated_frontend/commands.tsv", std::ios::binary);
    ASSERT_TRUE(in) << "tovik_command_list has not been built";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), command_list_text(command_table()));
}

// The page reads the codes from the file the build wrote: one a row under the heading "code".
TEST(CommandList, TheBuildListsTheRefusalCodes) {
    EXPECT_EQ(refusal_codes_text(), "code\nmodified_externally\n");
    std::ifstream in(std::string(TOVIK_BINARY_DIR) + "/generated_frontend/refusal_codes.tsv",
                     std::ios::binary);
    ASSERT_TRUE(in) << "tovik_command_list has not been built";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), refusal_codes_text());
}

TEST(CommandList, ABodyReadsOnlyItsDeclaredKeys) {
    CommandTable table = small_table();
    struct Case {
        const char* name;
        const char* args;
        bool ok;
        const char* payload;
    };
    const Case cases[] = {
        {"first_one", R"({"a":"x","z":1})", true, "\"x\""},
        {"reads_b", R"({"b":"x"})", false,
         "command `reads_b` reads the argument `b`, which its table row does not declare"},
        {"first_two", R"({"a":"x"})", false,
         "command `first_two` reads the argument `a`, which its table row does not declare"},
        {"own", R"({"b":"x"})", true, "\"x\""},
    };
    for (const Case& c : cases) {
        CallOutcome out = call(table, c.name, c.args);
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.payload, c.payload) << c.name;
    }
}

// The code is set where the refusal is raised and reaches the reply; the same text raised
// without it is a plain refusal.
TEST(CodedRefusals, TheCodeGoesFromItsRaiseToTheReply) {
    test::TempDir dir;
    std::string file = (dir.path() / "a.grf").string();
    std::ofstream(file) << "not read before the time is checked";
    CallOutcome saved = call(
        command_table(), "grf_save_changes",
        (R"({"grfPath":)" + nlohmann::json(file).dump() + R"(,"renameMap":{},"expectedMtime":1})").c_str());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.payload, "FILE_MODIFIED_EXTERNALLY");
    EXPECT_EQ(saved.code, "modified_externally");
    EXPECT_EQ(refusal_reply(saved.payload, saved.code),
              (nlohmann::json{{"code", "modified_externally"}, {"text", "FILE_MODIFIED_EXTERNALLY"}}));

    CommandTable table;
    table.add("plain", Runs::Sync, [](const Args&, App&) -> Result<OrderedJson> {
        return make_error(grf_text::kModifiedExternally);
    });
    CallOutcome plain = call(table, "plain", "{}");
    EXPECT_EQ(plain.payload, "FILE_MODIFIED_EXTERNALLY");
    EXPECT_EQ(plain.code, "");
    for (const CallOutcome& other : {plain, call(table, "nope", "{}")})
        EXPECT_EQ(refusal_reply(other.payload, other.code), nlohmann::json(other.payload)) << other.payload;
}

}  // namespace
}  // namespace tovik
