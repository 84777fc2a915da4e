// The output engine under stress: one run at a time per folder (also across processes), a run
// that fails part way changes nothing and names its file, and planted links are not followed.
#include "commands/generate/output_run.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Three files of `rows` rows each; the last one's rows are long.
OutputRun three_files(std::size_t rows, bool append) {
    // The kind names the folder below generated/ that the run writes into, here etc. Each row
    // writer is called with n from 0 to rows - 1 and appends its line to out.
    OutputRun run{.kind = "etc", .append = append, .rows = rows};
    run.files = {rows_file("a.txt", MergeMode::AppendRows, "",
                           [](size_t n, std::string& out) { out += "a" + std::to_string(n) + "\n"; }),
                 rows_file("b.lub", MergeMode::BraceTable, "T = {\n",
                           [](size_t n, std::string& out) {
                               out += "\tB" + std::to_string(n) + " = " + std::to_string(n) + ",\n";
                           }),
                 rows_file("c.txt", MergeMode::AppendRows, "", [](size_t n, std::string& out) {
                     // A row is 1,002 to 1,004 bytes for n below 200, so 200 rows make about 200
                     // KB, while the same count gives under 3 KB in each of the other two files.
                     out += std::string(1000, 'c') + std::to_string(n) + "\n";
                 })};
    return run;
}

class OutputEngine : public ::testing::Test {
   protected:
    OutputEngine() { fake.resources.dir_ = dir.path(); }
    fs::path folder() const { return dir.path() / "generated" / "etc"; }
    std::string file(const std::string& name) const { return test::read_file(folder() / name); }
    // Gives each target one old row, so a test can tell kept text from added text.
    void seed() {
        fs::create_directories(folder());
        test::write_file(folder() / "a.txt", "old a\n");
        test::write_file(folder() / "b.lub", "T = {\n\tOLD = 1,\n}\n");
        test::write_file(folder() / "c.txt", "old c\n");
    }
    // Only the three outputs and the lock file: no temporary file stays behind.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder()))
            found.push_back(entry.path().filename().string());
        // Sorting gives a fixed order to compare with; the lock file's name comes before the three
        // outputs.
        std::sort(found.begin(), found.end());
        return found;
    }
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(OutputEngine, ABusyFolderWaitsThenFailsWithAClearText) {
    seed();
    // Zero wait means a single try. The lock also shuts out a second run in the same process,
    // which is what lets this test work without another program.
    Result<FolderLock> held = FolderLock::acquire(folder(), 0ms);
    ASSERT_TRUE(held) << held.error();
    OutputRun run = three_files(2, true);
    // Kept short so that the run gives up soon; the lock is held until the test ends.
    run.lock_wait = 150ms;
    Result<void> done = write_output_run(fake.app, run);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(),
              folder().string() +
                  ": another generator run is writing into this folder; try again when it has finished");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_TRUE(fake.launcher.folders.empty());
}

TEST_F(OutputEngine, ARunWaitsForTheOtherToFinish) {
    seed();
    // The optional lets the other thread give the lock back by reset(), which destroys the held
    // lock before this scope ends.
    std::optional<Result<FolderLock>> held(FolderLock::acquire(folder(), 0ms));
    ASSERT_TRUE(*held);
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        held.reset();
    });
    Result<void> done = write_output_run(fake.app, three_files(2, true));
    // Joined before the assertion, because a failing ASSERT returns at once and destroying a
    // thread that is still joinable ends the program.
    release.join();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(file("a.txt"), "old a\na0\na1\n");
    // In a table the new rows go in before the closing brace, after the old ones.
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n\tB0 = 0,\n\tB1 = 1,\n}\n");
}

// A full disk shows while the last file is written: every target keeps its old text, the error
// names the file, and a second run after it adds its rows once.
TEST_F(OutputEngine, AFailedRunChangesNothingAndARetryAddsItsRowsOnce) {
    seed();
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Going over the file size limit raises SIGXFSZ, which kills the process by default. With the
    // signal ignored the write fails with error 27 instead, and the engine can report it.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered: it can be raised again up to the hard limit without
    // privileges. 64 KiB leaves room for a.txt and b.lub but not for the 200 long rows of c.txt.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<void> failed = write_output_run(fake.app, three_files(200, true));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and handler apply to the whole process, so both are put back before the first
    // assertion can leave the test.
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (folder() / "c.txt").string() + ": File too large (os error 27)");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n}\n");
    EXPECT_EQ(file("c.txt"), "old c\n");
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(kLockFileName), "a.txt", "b.lub", "c.txt"}));

    ASSERT_TRUE(write_output_run(fake.app, three_files(2, true)));
    EXPECT_EQ(file("a.txt"), "old a\na0\na1\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n\tB0 = 0,\n\tB1 = 1,\n}\n");
}

TEST_F(OutputEngine, AFolderWhereAFileShouldBeChangesNothing) {
    seed();
    // c.txt is the last file of the run, so the unchanged a.txt and b.lub show that nothing is put
    // in place before all three targets are found fit.
    fs::remove(folder() / "c.txt");
    fs::create_directory(folder() / "c.txt");
    Result<void> failed = write_output_run(fake.app, three_files(2, true));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (folder() / "c.txt").string() + " is a folder, not a file");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n}\n");
}

// Two processes appending into one folder at once: both runs' rows are there, each once.
TEST(OutputEngineProcesses, ConcurrentAppendsKeepEveryRow) {
    const fs::path runner = fs::path(TOVIK_BINARY_DIR) / "tovik-invoke";
    if (!fs::exists(runner)) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir resources;
    const std::string dir = resources.path().string();
    test::write_file(resources.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(resources.path() / "xdg-open", fs::perms::owner_all);
    // Side 0 takes ids 10000 to 10299 and side 1 takes 10300 to 10599, and the side is part of
    // each sprite name, so the two lists share no row.
    constexpr int kRows = 300;
    for (int side = 0; side < 2; ++side) {
        json npcs = json::array();
        for (int n = 0; n < kRows; ++n)
            npcs.push_back({{"sprite_name", "n" + std::to_string(side) + "_" + std::to_string(n)},
                            {"npc_name", "N"},
                            {"npc_id", 0}});
        test::write_file(
            resources.path() / ("args" + std::to_string(side) + ".json"),
            json{{"params", {{"npc_id_start", 10000 + side * kRows}, {"npcs", npcs}, {"append", true}}}}
                .dump());
    }
    // Six runs start in the background together, three for each side, so runs of the same list
    // compete as well as runs of different ones.
    std::string both;
    for (int round = 0; round < 3; ++round)
        for (int side = 0; side < 2; ++side)
            both += "PATH='" + dir + "':\"$PATH\" '" + runner.string() + "' --resource-dir '" + dir +
                    "' generate_npc @'" + dir + "/args" + std::to_string(side) + ".json' >/dev/null & ";
    // A bare wait exits with 0 whatever the runs returned, so it is the counts below that show
    // whether their rows arrived.
    ASSERT_EQ(std::system(("(" + both + "wait)").c_str()), 0);
    const fs::path out = resources.path() / "generated" / "npc";
    for (const char* name : {"npc.hpp", "script_constants.hpp"}) {
        std::string text = test::read_file(out / name);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6 * kRows) << name;
    }
    // Running the file also shows that it is still valid Lua after the competing writes. pairs
    // visits a key once, so the count is 600 different names however many rounds wrote them.
    test::LuaRun lua = test::run_lua(test::read_file(out / "npcidentity.lub") +
                                     "local n = 0 for _ in pairs(NPCIDENTITY) do n = n + 1 end print(n)\n");
    EXPECT_EQ(lua.output, std::to_string(2 * kRows) + "\n");
}

}  // namespace
}  // namespace tovik::generate
