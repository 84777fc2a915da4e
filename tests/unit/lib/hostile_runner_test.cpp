// Hostile inputs through the real runner: each must end in a clear text and a normal exit,
// never a crash, a hang or a bare exception name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/dispatcher.hpp"
#include "lib/file_io.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using RunResult = test::InvokeRun;

// The picks are the file paths given to commands that would otherwise ask the user to choose;
// commands that need no file leave them empty.
RunResult invoke(const std::filesystem::path& dir, const std::string& command, const std::string& args,
                 const std::vector<std::string>& picks = {}) {
    return test::run_invoke_limited(dir, "true", command, args, picks);
}

// A depth of 2 gives {"a":{"a":1}} and a depth of 0 gives just 1. Building it in a loop lets the
// tests ask for 100000 levels without using up their own stack.
std::string nested_object(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text.append(depth, '}');
    return text;
}

TEST(HostileRunner, SplashCloseNeverOutlivesTheRunner) {
    test::TempDir dir;
    // The hand-over task used to run on after the runner had torn its app down.
    for (int i = 0; i < 20; ++i) {
        // A race shows up only in some runs, so one pass would prove little. The assertion stops
        // at the first bad run and reports its number.
        RunResult r = invoke(dir.path(), "close_splashscreen", "{}");
        ASSERT_EQ(r.exit_code, 0) << "run " << i << ": " << r.err;
        EXPECT_EQ(r.out, "null\n");
    }
}

TEST(HostileRunner, DeeplyNestedArgumentsAreRefusedBeforeAnyCommandRuns) {
    test::TempDir dir;
    std::string deep = "{\"params\":" + nested_object(100000) + "}";
    // write_clipboard takes text, not params, yet it must give the depth error and not the
    // missing-key one. That shows the depth is judged before the command reads its arguments.
    for (const std::string command :
         {"check_for_update", "install_update", "generate_all", "write_clipboard"}) {
        RunResult r = invoke(dir.path(), command, deep);
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_EQ(r.err, too_deep_text(command) + "\n") << command;
    }
    // The bound itself still passes to the command, which then judges the value.
    RunResult at_bound =
        invoke(dir.path(), "write_clipboard", "{\"text\":" + nested_object(kMaxArgumentDepth - 1) + "}");
    // The outer object adds one level to kMaxArgumentDepth - 1, which lands exactly on the bound.
    // The value is then refused for being an object where a string is expected; rfind from
    // position 0 checks only the start of that message.
    EXPECT_EQ(at_bound.exit_code, 1);
    EXPECT_EQ(at_bound.err.rfind("invalid args `text` for command `write_clipboard`: ", 0), 0u)
        << at_bound.err;
}

TEST(HostileRunner, PickedFilesMustBeRegularFiles) {
    test::TempDir dir;
    std::filesystem::path zero = dir.path() / "zero.spr";
    // Reading /dev/zero never reaches an end, so a reader that waits for one would not return. The
    // link's .spr name makes it look like an ordinary sprite.
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::path pipe = dir.path() / "pipe.yml";
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // file type therefore has to be checked without such an open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::path zero_act = dir.path() / "zero.act";
    std::filesystem::create_symlink("/dev/zero", zero_act);

    struct Case {
        const char* command;
        std::filesystem::path pick;
        std::string expected_error;
    };
    // The refusal reads the same for each command except pick_and_read_spr_act, which puts the
    // part it was reading in front.
    const std::vector<Case> cases = {
        {"pick_and_read_spr", zero, not_regular_file_text(zero)},
        {"pick_and_read_spr", pipe, not_regular_file_text(pipe)},
        {"pick_and_read_act", zero_act, not_regular_file_text(zero_act)},
        {"pick_and_read_spr_act", zero_act, "Failed to read ACT: " + not_regular_file_text(zero_act)},
        {"load_item_db", zero, not_regular_file_text(zero)},
        {"load_item_db", pipe, not_regular_file_text(pipe)},
        {"load_item_combos", pipe, not_regular_file_text(pipe)},
    };
    for (const Case& c : cases) {
        RunResult r = invoke(dir.path(), c.command, "{}", {c.pick.string()});
        EXPECT_EQ(r.exit_code, 1) << c.command << " " << c.pick;
        EXPECT_EQ(r.err, c.expected_error + "\n") << c.command << " " << c.pick;
    }

    // A garment import leaves out the data it cannot read, as for any unreadable sprite.
    RunResult garments = invoke(dir.path(), "import_garments", "{}", {zero.string()});
    // Unlike the commands above, the import succeeds and still returns a row for the pick; a
    // missing spr_data and a null one both count as left out.
    EXPECT_EQ(garments.exit_code, 0) << garments.err;
    nlohmann::json rows = nlohmann::json::parse(garments.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(!rows[0].contains("spr_data") || rows[0]["spr_data"].is_null()) << garments.out;
}

TEST(HostileRunner, FilesAboveTheReadBoundAreRefused) {
    test::TempDir dir;
    std::filesystem::path big = dir.path() / "big.spr";
    {
        // The inner block closes the stream, so the two bytes are written before the file is
        // resized.
        std::ofstream out(big, std::ios::binary);
        out << "SP";
    }
    // A sparse file costs no disk.
    std::filesystem::resize_file(big, kMaxReadFileBytes + 1);
    RunResult r = invoke(dir.path(), "pick_and_read_spr", "{}", {big.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, file_too_large_text(big, kMaxReadFileBytes + 1) + "\n");
    // The check above builds its text with the program's own function and would follow any change
    // to it. This literal pins the wording and the number: 128 * 1024 * 1024 + 1 = 134217729.
    EXPECT_EQ(r.err, "'" + big.string() + "' is 134217729 bytes, more than the 128 MiB a command reads\n");
}

TEST(HostileRunner, NestingDepthCountsWithoutRecursion) {
    // A scalar counts 0 and each enclosing object or array adds 1, so object, array, object, array
    // makes 4.
    EXPECT_EQ(nesting_depth(nlohmann::json(1), 5), 0u);
    EXPECT_EQ(nesting_depth(nlohmann::json::parse("[]"), 5), 1u);
    EXPECT_EQ(nesting_depth(nlohmann::json::parse("{\"a\":[1,{\"b\":[]}]}"), 5), 4u);
    // Counting stops just past the limit.
    EXPECT_EQ(nesting_depth(nlohmann::json::parse(nested_object(50)), 5), 6u);
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// Runs in the test's own process with a table of one command. Throwing bad_alloc directly imitates
// exhausted memory without using any; the exception has to be turned into a failed outcome, not
// escape to the caller.
TEST(HostileRunner, AllocationFailureIsASentenceNamingTheCommand) {
    CommandTable table;
    table.add("hungry", Runs::Sync, [](const Args&, App&) -> Result<OrderedJson> { throw std::bad_alloc(); });
    App app;
    CallOutcome outcome = invoke_blocking(table, app, "hungry", nlohmann::json::object());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "Command hungry ran out of memory before it could answer");
}

}  // namespace
}  // namespace tovik
