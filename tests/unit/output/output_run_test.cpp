// The output engine under stress: one run at a time per folder (also across processes), a run
// that fails part way changes nothing and names its file, odd merge inputs fail at once, and
// planted links are not followed.
#include "commands/output/output_run.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "commands/output/journal.hpp"
#include "platform/files.hpp"
#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Three files of `rows` rows each; the last one's rows are long.
OutputRun three_files(std::size_t rows, bool append) {
    OutputRun run{.kind = "etc", .append = append, .rows = rows};
    run.files = {
        {{.name = "a.txt"},
         {.blocks = {{.row = [](size_t n, std::string& out) { out += "a" + std::to_string(n) + "\n"; }}}}},
        {{.name = "b.lub"},
         {.mode = MergeMode::BraceTable,
          .opening = "T = {\n",
          .blocks = {{.row =
                          [](size_t n, std::string& out) {
                              out += "\tB" + std::to_string(n) + " = " + std::to_string(n) + ",\n";
                          }}}}},
        {{.name = "c.txt"},
         {.blocks = {{.row =
                          [](size_t n, std::string& out) {
                              out += std::string(1000, 'c') + std::to_string(n) + "\n";
                          }}}}},
    };
    return run;
}

class OutputEngine : public ::testing::Test {
   protected:
    OutputEngine() { fake.resources.dir_ = dir.path(); }
    fs::path folder() const { return dir.path() / "generated" / "etc"; }
    std::string file(const std::string& name) const { return test::read_file(folder() / name); }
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
        std::sort(found.begin(), found.end());
        return found;
    }
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(OutputEngine, ABusyFolderWaitsThenFailsWithAClearText) {
    seed();
    Result<FolderLock> held = FolderLock::acquire(folder(), 0ms);
    ASSERT_TRUE(held) << held.error();
    OutputRun run = three_files(2, true);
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
    std::optional<Result<FolderLock>> held(FolderLock::acquire(folder(), 0ms));
    ASSERT_TRUE(*held);
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        held.reset();
    });
    Result<void> done = write_output_run(fake.app, three_files(2, true));
    release.join();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(file("a.txt"), "old a\na0\na1\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n\tB0 = 0,\n\tB1 = 1,\n}\n");
}

// A full disk shows while the last file is written: every target keeps its old text, the error
// names the file, and a second run after it adds its rows once. The signal of the file-size limit
// is ignored as the programs ignore it at start.
TEST_F(OutputEngine, AFailedRunChangesNothingAndARetryAddsItsRowsOnce) {
    seed();
    files::ignore_file_size_signal();
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<void> failed = write_output_run(fake.app, three_files(200, true));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);

    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              "generated/etc/c.txt cannot be written to: the file would be larger than this system allows. "
              "Nothing was changed.");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n}\n");
    EXPECT_EQ(file("c.txt"), "old c\n");
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(kLockFileName), "a.txt", "b.lub", "c.txt"}));

    ASSERT_TRUE(write_output_run(fake.app, three_files(2, true)));
    EXPECT_EQ(file("a.txt"), "old a\na0\na1\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n\tB0 = 0,\n\tB1 = 1,\n}\n");
}

// The runner itself under a file-size limit: the write fails with its text, nothing is left.
TEST(OutputEngineProcesses, AFileSizeLimitGivesTheWriteErrorNotASignal) {
    if (!fs::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir dir;
    json npcs = json::array();
    for (int n = 0; n < 2000; ++n)
        npcs.push_back({{"sprite_name", "npc_" + std::to_string(n)}, {"npc_name", "N"}, {"npc_id", 0}});
    test::InvokeRun run =
        test::run_invoke_limited(dir.path(), "ulimit -f 16", "generate_npc",
                                 json{{"params", {{"npc_id_start", 10000}, {"npcs", npcs}}}}.dump());
    EXPECT_EQ(run.exit_code, 1);
    const fs::path out = dir.path() / "generated" / "npc";
    EXPECT_EQ(run.err,
              "generated/npc/npcidentity.lub cannot be written to: the file would be larger than this system "
              "allows. Nothing was changed.\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{std::string(kLockFileName)});
}

// A merge input that is no regular file, or too large to read whole, fails the run at once and
// changes nothing; a named pipe or a device no longer hangs it.
struct OddInput {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it in place of the file
    const char* file;
    std::string error;  // "{}" stands for the file
};

class OddMergeInputs : public OutputEngine, public ::testing::WithParamInterface<OddInput> {};

TEST_P(OddMergeInputs, FailWithoutWaiting) {
    seed();
    const fs::path target = folder() / GetParam().file;
    fs::remove(target);
    GetParam().make(target);
    Result<void> failed = write_output_run(fake.app, three_files(2, true));
    ASSERT_FALSE(failed);
    std::string error = GetParam().error;
    error.replace(error.find("{}"), 2, target.string());
    EXPECT_EQ(failed.error(), error);
    EXPECT_EQ(file("c.txt"), "old c\n");
    EXPECT_TRUE(fake.launcher.folders.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddMergeInputs,
    ::testing::Values(OddInput{"named_pipe_kept_whole",
                               [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a.txt",
                               "'{}' is not a regular file"},
                      OddInput{"named_pipe_read_whole",
                               [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "b.lub",
                               "'{}' is not a regular file"},
                      OddInput{"device_link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                               "b.lub", "'{}' is not a regular file"},
                      OddInput{"too_large",
                               [](const fs::path& p) {
                                   test::write_file(p, "");
                                   fs::resize_file(p, (std::uintmax_t{128} << 20) + 1);
                               },
                               "b.lub", "'{}' is 134217729 bytes, more than the 128 MiB a command reads"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link in place of a folder of the output tree, or of the lock file, is refused, not followed.
struct PlantedLink {
    const char* name;
    std::string link;  // relative to the resource directory
    bool folder;
    std::string error;  // "{}" stands for the link
};

class PlantedLinks : public OutputEngine, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(PlantedLinks, AreRefused) {
    test::TempDir outside;
    const fs::path link = dir.path() / GetParam().link;
    fs::create_directories(link.parent_path());
    if (GetParam().folder)
        fs::create_directory_symlink(outside.path(), link);
    else
        fs::create_symlink(outside.path() / "lock", link);
    Result<void> failed = write_output_run(fake.app, three_files(2, false));
    ASSERT_FALSE(failed);
    std::string error = GetParam().error;
    error.replace(error.find("{}"), 2, link.string());
    EXPECT_EQ(failed.error(), error);
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLinks,
    ::testing::Values(
        PlantedLink{"generated", "generated", true,
                    "{}: it is a symbolic link, and the output tree is never written through links"},
        PlantedLink{"kind_folder", "generated/etc", true,
                    "{}: it is a symbolic link, and the output tree is never written through links"},
        PlantedLink{"lock_file", "generated/etc/.tovik-generate.lock", false,
                    "{}: it is a symbolic link, and the output tree is never written through links"}),
    [](const auto& info) { return std::string(info.param.name); });

// A target the file system will not let go of is found before anything is replaced.
// Keyed rows are rendered ahead of the planning, one file after another: a row that throws in
// any file ends the run with its exception, the planning waiting for nothing, and nothing changes.
TEST_F(OutputEngine, ARowThatThrowsInAnyKeyedFileEndsTheRunAndChangesNothing) {
    auto keyed = [](const std::string& name, bool throws) {
        return OutputFileSpec{{.name = name},
                              {.blocks = {{.row =
                                               [throws](std::size_t n, std::string& out) {
                                                   if (throws && n == 2) throw std::runtime_error("no row");
                                                   out += "K" + std::to_string(n) + " = " +
                                                          std::to_string(n) + ",\n";
                                               },
                                           .shape = RowShape::LuaFields}}}};
    };
    for (std::size_t throwing : {0U, 1U, 2U}) {
        SCOPED_TRACE(throwing);
        seed();
        OutputRun run{.kind = "etc", .append = true, .rows = 3};
        for (std::size_t i = 0; i < 3; ++i)
            run.files.push_back(keyed(std::string(1, static_cast<char>('d' + i)) + ".lua", i == throwing));
        EXPECT_THROW((void)write_output_run(fake.app, run), std::runtime_error);
        EXPECT_EQ(names(), (std::vector<std::string>{std::string(kLockFileName), "a.txt", "b.lub", "c.txt"}));
    }
}

TEST_F(OutputEngine, AnImmutableTargetChangesNothing) {
    seed();
    const fs::path locked = folder() / "c.txt";
    if (std::system(("chattr +i " + test::shell_quoted(locked.string()) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this file system or user cannot mark files immutable";
    Result<void> failed = write_output_run(fake.app, three_files(2, true));
    (void)std::system(("chattr -i " + test::shell_quoted(locked.string())).c_str());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              locked.string() +
                  ": the file is marked immutable or append-only and cannot be replaced; nothing "
                  "was changed");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n}\n");
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(kLockFileName), "a.txt", "b.lub", "c.txt"}));
}

// What killed runs of the folder left is removed under the lock; other files stay.
TEST_F(OutputEngine, StaleStagedFilesGoOthersStay) {
    seed();
    for (const char* stale :
         {".a.txt.tmp-Ab12Cd", ".itemInfo.lua.tmp-xY9zQ1", "..tovik-generate.journal.tmp-Zz12Yy"})
        test::write_file(folder() / stale, "half");
    fs::create_directories(folder() / ".tovik-stage-k3Lm9P" / "inner");
    test::write_file(folder() / ".tovik-stage-k3Lm9P" / "new-0", "half");
    // A user's own temporaries, even of the same shape, are not the generators' to remove.
    for (const char* kept :
         {".keep", "notes.tmp-123456", ".a.tmp-12", ".notes.tmp-backup", ".notes.txt.tmp-Ab12Cd"})
        test::write_file(folder() / kept, "mine");
    ASSERT_TRUE(write_output_run(fake.app, three_files(1, true)));
    EXPECT_EQ(names(),
              (std::vector<std::string>{".a.tmp-12", ".keep", ".notes.tmp-backup", ".notes.txt.tmp-Ab12Cd",
                                        std::string(kLockFileName), ".tovik-rows", "a.txt", "b.lub", "c.txt",
                                        "notes.tmp-123456"}));
    EXPECT_EQ(file("a.txt"), "old a\na0\n");
}

// A file an appending run copies in pieces may pass the 128 MiB bound of inputs read whole.
TEST_F(OutputEngine, ACopiedFilePastTheWholeReadBoundIsAppendedTo) {
    seed();
    const std::uint64_t large = (128ull << 20) + 4096;
    {
        // Sparse: the disk holds only its first line.
        auto file = files::open(folder() / "a.txt", {.access = files::Access::Write});
        ASSERT_TRUE(file);
        ASSERT_TRUE(files::truncate(*file, large));
    }
    ASSERT_TRUE(write_output_run(fake.app, three_files(1, true)));
    EXPECT_EQ(fs::file_size(folder() / "a.txt"), large + 3);
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n\tB0 = 0,\n}\n");
}

// A journal the next run cannot use stops it with a text that says what to do.
TEST_F(OutputEngine, AJournalOfAnotherMakeStopsTheRun) {
    seed();
    test::write_file(folder() / std::string(kJournalName), "stage ../../x\n");
    Result<void> failed = write_output_run(fake.app, three_files(1, true));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              (folder() / std::string(kJournalName)).string() +
                  ": this record of an unfinished earlier run cannot be used (it is not one Tovik "
                  "wrote); remove it to go on");
    EXPECT_EQ(file("a.txt"), "old a\n");
}

TEST_F(OutputEngine, AFolderWhereAFileShouldBeChangesNothing) {
    seed();
    fs::remove(folder() / "c.txt");
    fs::create_directory(folder() / "c.txt");
    Result<void> failed = write_output_run(fake.app, three_files(2, true));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (folder() / "c.txt").string() + " is a folder, not a file");
    EXPECT_EQ(file("a.txt"), "old a\n");
    EXPECT_EQ(file("b.lub"), "T = {\n\tOLD = 1,\n}\n");
}

// The files are staged side by side: of two that fail, the first in the run's order is named
// however the threads went, and what the others staged goes with the run.
TEST_F(OutputEngine, TwoFilesThatCannotBeStagedNameTheFirstAndLeaveNothing) {
    seed();
    for (const char* name : {"b.lub", "c.txt"}) {
        fs::remove(folder() / name);
        fs::create_directory(folder() / name);
    }
    for (int round = 0; round < 3; ++round) {
        Result<void> failed = write_output_run(fake.app, three_files(200, false));
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error(),
                  "generated/etc/b.lub cannot be written to: a folder stands where the file should be. "
                  "Nothing was changed.");
        EXPECT_EQ(file("a.txt"), "old a\n");
        EXPECT_EQ(names(), (std::vector<std::string>{std::string(kLockFileName), "a.txt", "b.lub", "c.txt"}));
    }
}

// Two processes appending into one folder at once, three times over: both runs' rows are there,
// each once.
TEST(OutputEngineProcesses, ConcurrentAppendsKeepEveryRow) {
    const fs::path runner = fs::path(TOVIK_BINARY_DIR) / "tovik-invoke";
    if (!fs::exists(runner)) GTEST_SKIP() << "tovik-invoke not built";
    test::TempDir resources;
    const std::string dir = resources.path().string();
    test::write_file(resources.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(resources.path() / "xdg-open", fs::perms::owner_all);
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
    std::string both;
    for (int round = 0; round < 3; ++round)
        for (int side = 0; side < 2; ++side)
            both += "PATH='" + dir + "':\"$PATH\" '" + runner.string() + "' --resource-dir '" + dir +
                    "' generate_npc @'" + dir + "/args" + std::to_string(side) + ".json' >/dev/null & ";
    ASSERT_EQ(std::system(("(" + both + "wait)").c_str()), 0);
    const fs::path out = resources.path() / "generated" / "npc";
    for (const char* name : {"npc.hpp", "script_constants.hpp"}) {
        std::string text = test::read_file(out / name);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kRows) << name;
    }
    test::LuaRun lua = test::run_lua(test::read_file(out / "npcidentity.lub") +
                                     "local n = 0 for _ in pairs(jobtbl) do n = n + 1 end print(n)\n");
    EXPECT_EQ(lua.output, std::to_string(2 * kRows) + "\n");
}

}  // namespace
}  // namespace tovik::output
