// Crafted archives against the archive commands, run through the real runner under limits the
// test sets: memory (`ulimit -v`), file size (`ulimit -f`, as a disk that fills up) and time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "commands/grf/extract.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/inflate.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "grf_fixture.hpp"
#include "platform/files.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FixtureEntry;
using test::GrfFixture;
using test::incompressible;

using Outcome = test::InvokeRun;

Outcome invoke(const fs::path& dir, const std::string& limits, const std::string& command, const json& args) {
    return test::run_invoke_limited(dir, limits, command, args.dump());
}

using test::read_file;
using test::write_file;

// About 1.5 GB of address space: the runner with its libraries and threads fits, an
// allocation of what a lying archive claims does not.
constexpr const char* kMemoryBound = "ulimit -v 1500000";

class HostileArchives : public ::testing::Test {
   protected:
    test::TempDir dir;
};

TEST_F(HostileArchives, ClaimedSizesNeverDecideTheMemoryUsed) {
    // Eight records share one 1 MiB entry that claims 4 GiB.
    const std::string data = incompressible(1 << 20, 1);
    GrfFixture f;
    f.entries = {{"e0.bin", data}};
    f.entries[0].real_size = 0xFFFFFFFF;
    const std::uint32_t stored = static_cast<std::uint32_t>(test::zlib_bytes(data).size());
    for (int i = 1; i < 8; ++i) {
        f.entries.emplace_back("e" + std::to_string(i) + ".bin", "");
        FixtureEntry& e = f.entries.back();
        e.stored = "";
        e.aligned_size = stored;
        e.real_size = 0xFFFFFFFF;
        e.data_offset = 0;  // the first entry's data
    }
    std::string bytes = f.build();
    fs::path grf = dir.path() / "claims.grf";
    write_file(grf, bytes);
    json paths = json::array();
    for (int i = 0; i < 8; ++i) paths.push_back("e" + std::to_string(i) + ".bin");
    Outcome r = invoke(dir.path(), kMemoryBound, "grf_extract_files",
                       {{"grfPath", grf}, {"outputDir", dir.path() / "out"}, {"paths", paths}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "8\n");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read_file(dir.path() / "out" / ("e" + std::to_string(i) + ".bin")), data);

    // A file table that claims 4 GiB inflated lists as it is.
    GrfFixture t;
    for (int i = 0; i < 2000; ++i) t.entries.emplace_back("data\\f" + std::to_string(i) + ".txt", "x");
    t.uncompressed_override = 0xFFFFFFFF;
    write_file(dir.path() / "table.grf", t.build());
    Outcome listed =
        invoke(dir.path(), kMemoryBound, "grf_list_all_files", {{"grfPath", dir.path() / "table.grf"}});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(json::parse(listed.out).size(), 2000u);
}

TEST_F(HostileArchives, WhatInflatesIsReturnedWhateverTheClaim) {
    GrfFixture f;
    f.entries = {{"short.txt", std::string(100000, 'a')}};
    f.entries[0].real_size = 10;  // claims less than it holds
    std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(*read_grf_entry(source, archive->entries[0]), std::string(100000, 'a'));
    EXPECT_EQ(read_grf_entry(source, archive->entries[0], 1 << 16).error(),
              "Decompress 'short.txt': inflated data exceeds 65536 bytes");
}

// What an entry declares never keeps its output whole in memory: past 16 MiB it goes out in
// pieces, as the entries that declare so much do.
TEST_F(HostileArchives, ExtractionStreamsOnceTheOutputPasses16MiB) {
    struct Case {
        const char* name;
        std::size_t inflated;
        std::uint32_t declared;
        bool in_pieces;
    };
    const std::vector<Case> cases = {
        {"honest.bin", 1000, 1000, false},
        {"exactly.bin", kStreamedEntryBytes, 10, false},
        {"one_more.bin", kStreamedEntryBytes + 1, 10, true},
        {"liar.bin", 24u << 20, 10, true},
        {"declared_large.bin", 1000, static_cast<std::uint32_t>(kStreamedEntryBytes + 1), true},
    };
    GrfFixture f;
    for (const Case& c : cases) {
        std::string data(c.inflated, '\0');
        for (std::size_t k = 0; k < data.size(); k += 4096) data[k] = static_cast<char>(k >> 12);
        f.entries.emplace_back(c.name, std::move(data));
        f.entries.back().real_size = c.declared;
    }
    const std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::size_t pieces = 0, largest = 0, total = 0;
        bool same = true;
        StoredWindow window;
        EntryFault fault = EntryFault::Entry;
        auto done = inflate_entry_to(
            source, window, {}, archive->entries[i],
            [&](std::string_view piece) {
                same = same && piece == std::string_view(f.entries[i].data).substr(total, piece.size());
                ++pieces;
                largest = std::max(largest, piece.size());
                total += piece.size();
                return Result<void>();
            },
            fault);
        ASSERT_TRUE(done) << c.name << ": " << done.error();
        EXPECT_EQ(fault, EntryFault::None) << c.name;
        EXPECT_EQ(total, c.inflated) << c.name;
        EXPECT_TRUE(same) << c.name;
        if (c.in_pieces) {
            EXPECT_LE(largest, std::size_t{1} << 20) << c.name;
        } else {
            EXPECT_EQ(pieces, 1u) << c.name;
        }
    }
}

TEST_F(HostileArchives, AnsweringCommandsRefuseHugeEntries) {
    GrfFixture f;
    f.entries = {{"honest.bin", std::string(100u << 20, '\0')}, {"claims.bin", "x"}, {"liar.bin", ""}};
    f.entries[1].real_size = 1u << 30;
    f.entries[2].stored = test::zlib_bytes(std::string(100u << 20, '\0'));
    f.entries[2].real_size = 10;
    fs::path grf = dir.path() / "big.grf";
    write_file(grf, f.build());
    struct Case {
        const char* path;
        std::string expected;
    };
    for (const Case& c : {Case{"honest.bin",
                               "Entry 'honest.bin' is 104857600 bytes, more than the 64 MiB a command "
                               "answers with; extract it instead"},
                          Case{"claims.bin",
                               "Entry 'claims.bin' is 1073741824 bytes, more than the 64 MiB a "
                               "command answers with; extract it instead"},
                          Case{"liar.bin", "Decompress 'liar.bin': inflated data exceeds 64 MiB"}}) {
        Outcome r = invoke(dir.path(), kMemoryBound, "grf_read_file", {{"grfPath", grf}, {"path", c.path}});
        EXPECT_EQ(r.exit_code, 1) << c.path;
        EXPECT_EQ(r.err, c.expected + "\n");
    }
    // Extraction streams it to disk instead.
    Outcome r =
        invoke(dir.path(), kMemoryBound, "grf_extract_files",
               {{"grfPath", grf}, {"outputDir", dir.path() / "out"}, {"paths", {"honest.bin", "liar.bin"}}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(fs::file_size(dir.path() / "out/honest.bin"), 100u << 20);
    EXPECT_EQ(fs::file_size(dir.path() / "out/liar.bin"), 100u << 20);
}

TEST_F(HostileArchives, ManyRecordsOfOneSpriteGiveABoundedAnswer) {
    const std::string act = incompressible(400000, 2), spr = incompressible(400000, 3);
    GrfFixture f;
    f.entries = {{"data\\sprite\\npc\\a.act", act}, {"data\\sprite\\npc\\a.spr", spr}};
    const std::uint32_t act_stored = static_cast<std::uint32_t>(test::zlib_bytes(act).size());
    const std::uint32_t spr_stored = static_cast<std::uint32_t>(test::zlib_bytes(spr).size());
    for (int i = 0; i < 1000; ++i) {
        for (int k = 0; k < 2; ++k) {
            f.entries.emplace_back("data\\sprite\\npc\\x" + std::to_string(i) + (k ? ".spr" : ".act"), "");
            FixtureEntry& e = f.entries.back();
            e.stored = "";
            e.aligned_size = k ? spr_stored : act_stored;
            e.real_size = 400000;
            e.data_offset = k ? act_stored : 0;
        }
    }
    fs::path grf = dir.path() / "amplified.grf";
    write_file(grf, f.build());
    ASSERT_LT(fs::file_size(grf), 1000000u);
    Outcome r = invoke(dir.path(), kMemoryBound, "grf_extract_all_sprites",
                       {{"grfPath", grf}, {"spriteType", "npc"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, sprite_answer_too_large_text("npc") + "\n");
    EXPECT_EQ(r.err, "The sprites of 'npc' come to more than 256 MiB; extract them a few at a time\n");
}

TEST_F(HostileArchives, RenameRefusesDataPastTheEnd) {
    GrfFixture f;
    f.entries = {{"a.txt", "a"}};
    f.entries[0].data_offset = 0xF0000000;
    fs::path grf = dir.path() / "far.grf";
    write_file(grf, f.build());
    const auto size_before = fs::file_size(grf);
    Outcome r = invoke(dir.path(), "true", "grf_save_changes",
                       {{"grfPath", grf}, {"renameMap", {{"a.txt", "b.txt"}}}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Entry 'a.txt': data out of bounds\n");
    EXPECT_EQ(fs::file_size(grf), size_before);
}

TEST_F(HostileArchives, ExtractionNeverFollowsLinksBelowTheOutputFolder) {
    GrfFixture f;
    f.entries = {{"linked\\f.txt", "through the link"}, {"victim.txt", "new content"}};
    fs::path grf = dir.path() / "links.grf";
    write_file(grf, f.build());
    fs::path out = dir.path() / "out", outside = dir.path() / "outside";
    fs::create_directories(out);
    fs::create_directories(outside);
    write_file(outside / "victim.txt", "keep me");
    fs::create_directory_symlink(outside, out / "linked");
    fs::create_symlink(outside / "victim.txt", out / "victim.txt");

    Outcome r = invoke(dir.path(), "true", "grf_extract_files",
                       {{"grfPath", grf}, {"outputDir", out}, {"paths", {"linked\\f.txt"}}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Create dir: 'linked' is a symbolic link\n");
    EXPECT_FALSE(fs::exists(outside / "f.txt"));

    // A link at the target itself is replaced by the file, never written through.
    r = invoke(dir.path(), "true", "grf_extract_files",
               {{"grfPath", grf}, {"outputDir", out}, {"paths", {"victim.txt"}}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(outside / "victim.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(out / "victim.txt"));
    EXPECT_EQ(read_file(out / "victim.txt"), "new content");
}

TEST_F(HostileArchives, AFullDiskLeavesNoCutFileAndKeepsOlderCopies) {
    GrfFixture f;
    f.entries = {{"old.bin", incompressible(300000, 4)}, {"new.bin", incompressible(300000, 5)}};
    fs::path grf = dir.path() / "full.grf";
    write_file(grf, f.build());
    fs::path out = dir.path() / "out";
    write_file(out / "old.bin", "older copy");
    // 100 KiB files at most; the runner ignores the limit's signal, so the overrun is a write error.
    const std::string full_disk = "ulimit -f 100";
    for (const char* name : {"old.bin", "new.bin"}) {
        Outcome r = invoke(dir.path(), full_disk, "grf_extract_files",
                           {{"grfPath", grf}, {"outputDir", out}, {"paths", {name}}});
        EXPECT_EQ(r.exit_code, 1) << name;
        EXPECT_EQ(r.err, std::string("Write '") + name + "': File too large (os error 27)\n");
    }
    EXPECT_EQ(read_file(out / "old.bin"), "older copy");
    EXPECT_FALSE(fs::exists(out / "new.bin"));
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"old.bin"});
}

TEST_F(HostileArchives, AFailedRenameCutsTheArchiveBackToItsLength) {
    GrfFixture f;
    for (int i = 0; i < 235; ++i)
        f.entries.emplace_back("f" + std::to_string(i), incompressible(400, 10 + i));
    fs::path grf = dir.path() / "rename.grf";
    std::string bytes = f.build();
    write_file(grf, bytes);
    // Long new names make the table grow, so it is appended past the 100 KiB the limit allows.
    ASSERT_LT(bytes.size(), 100u * 1024);
    ASSERT_GT(bytes.size(), 95u * 1024);
    json renames = json::object();
    auto hex = [](const std::string& raw) {
        std::string out;
        for (unsigned char c : raw) out += "0123456789abcdef"[c & 15];
        return out;
    };
    for (int i = 0; i < 235; ++i)
        renames["f" + std::to_string(i)] = "renamed\\" + hex(incompressible(64, 900 + i));
    Outcome r =
        invoke(dir.path(), "ulimit -f 100", "grf_save_changes", {{"grfPath", grf}, {"renameMap", renames}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Failed to write GRF: File too large (os error 27)\n");
    EXPECT_EQ(read_file(grf), bytes);
}

TEST_F(HostileArchives, ANamedPipeIsNoArchive) {
    fs::path pipe = dir.path() / "pipe.grf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const char* command : {"grf_list_all_files", "grf_list_all_sprites"}) {
        Outcome r = invoke(dir.path(), "true", command, {{"grfPath", pipe}});
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_EQ(r.err, "Failed to read GRF: '" + pipe.string() + "' is not a regular file\n") << command;
    }
}

// A table of `records` empty files, record i named `name_of(i)`, padded with `padding` zero bytes
// after it.
std::string table_bomb(std::size_t records, const std::function<std::string(std::size_t)>& name_of,
                       std::size_t padding) {
    GrfTableRecord r;
    r.flags = 1;
    const std::string tail = encode_grf_record_tail(r);
    std::string table;
    for (std::size_t i = 0; i < records; ++i) {
        table += name_of(i);
        table += '\0';
        table += tail;
    }
    GrfFixture f;
    // Compressed once, and fast: the tables run to hundreds of MiB.
    uLongf n = compressBound(table.size());
    std::string stream(n, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &n, reinterpret_cast<const Bytef*>(table.data()),
              table.size(), 1);
    stream.resize(n);
    f.stream_override = std::move(stream);
    f.table_override = std::move(table);
    f.tail = std::string(padding, '\0');
    return f.build();
}

// A table of `records` empty files named `name`.
std::string table_bomb(std::size_t records, const std::string& name, std::size_t padding) {
    return table_bomb(
        records, [&](std::size_t) { return name; }, padding);
}

// Small archives whose tables list millions of files: every command that reads the table says
// why it refuses, within a bounded memory, instead of taking the program down.
TEST_F(HostileArchives, TableBombsAreRefusedWithTheirReason) {
    struct Bomb {
        const char* name;
        std::string bytes;
        std::string why;
        std::vector<std::string> commands = {"grf_list_all_files", "grf_extract_files",
                                             "grf_list_all_sprites"};
    };
    const fs::path grf = dir.path() / "bomb.grf";
    std::vector<Bomb> bombs;
    {
        std::string bytes = table_bomb(1u << 20, "a", 0);  // 19 MiB of table in a few dozen KB
        const std::string length = std::to_string(bytes.size());
        const std::string bound = std::to_string(bytes.size() * 64);
        bombs.push_back({"table larger than the archive", std::move(bytes),
                         "The GRF's file table inflates to more than " + bound +
                             " bytes, which an archive of " + length +
                             " bytes cannot back; it is damaged or built to exhaust memory"});
    }
    bombs.push_back(
        {"more records than the ceiling",
         table_bomb((4u << 20) + 1, "a", 1300000),
         "The GRF's file table lists more than 4194304 entries; it is damaged or built to exhaust "
         "memory",
         {"grf_list_all_files", "grf_extract_files"}});
    bombs.push_back({"listing past its answer budget",
                     table_bomb(1200000, std::string(200, 'n'), 4200000),
                     "The GRF lists 1200000 files, whose listing comes to more than the 256 MiB a listing "
                     "answers with",
                     {"grf_list_all_files"}});
    for (const Bomb& bomb : bombs) {
        write_file(grf, bomb.bytes);
        const std::vector<std::pair<std::string, json>> calls = {
            {"grf_list_all_files", {{"grfPath", grf}}},
            {"grf_extract_files", {{"grfPath", grf}, {"outputDir", dir.path() / "out"}, {"paths", {"a"}}}},
            {"grf_list_all_sprites", {{"grfPath", grf}}}};
        for (const auto& [command, args] : calls) {
            if (std::find(bomb.commands.begin(), bomb.commands.end(), command) == bomb.commands.end())
                continue;
            Outcome r = invoke(dir.path(), kMemoryBound, command, args);
            EXPECT_EQ(r.exit_code, 1) << bomb.name << ": " << command;
            EXPECT_EQ(r.err, bomb.why + "\n") << bomb.name << ": " << command;
        }
    }
}

// Every name in `folder`, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Unreadable entries (a scrambled or broken stream) do not stop the others: the error says how
// many files were written and names each entry that failed with its reason.
TEST_F(HostileArchives, UnreadableEntriesAreNamedAndTheOthersWritten) {
    GrfFixture f;
    f.entries = {{"a.txt", "first"}, {"bad1.txt", "x"}, {"b.txt", "second"}, {"bad2.txt", "y"}};
    f.entries[1].stored = "not zlib";
    f.entries[3].stored = "scrambled";
    const fs::path grf = dir.path() / "mixed.grf", out = dir.path() / "out";
    write_file(grf, f.build());
    Outcome r =
        invoke(dir.path(), "true", "grf_extract_files",
               {{"grfPath", grf}, {"outputDir", out}, {"paths", {"bad2.txt", "a.txt", "bad1.txt", "b.txt"}}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(
        r.err,
        "2 file(s) written; 2 entries could not be read: 'bad2.txt': Decompress 'bad2.txt': incorrect header "
        "check; 'bad1.txt': Decompress 'bad1.txt': incorrect header check\n");
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(read_file(out / "b.txt"), "second");
}

// An extraction killed while it writes leaves no file cut short under its name, and the next
// run leaves no temporary behind.
TEST_F(HostileArchives, AKilledExtractionLeavesNoCutFile) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    const std::string data = incompressible(4 << 20, 7);
    GrfFixture f;
    f.entries = {{"maps\\alberta.gnd", data}};
    const fs::path grf = dir.path() / "map.grf", out = dir.path() / "out";
    write_file(grf, f.build());
    write_file(dir.path() / "args.json",
               json{{"grfPath", grf}, {"outputDir", out}, {"paths", {"maps\\alberta.gnd"}}}.dump());
    const std::string killed =
        "strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=KILL:when=1 " +
        test::shell_quoted(TOVIK_BINARY_DIR "/tovik-invoke") + " grf_extract_files @" +
        test::shell_quoted((dir.path() / "args.json").string()) + " >/dev/null 2>&1";
    EXPECT_NE(std::system(killed.c_str()), 0);
    ASSERT_TRUE(fs::exists(out / "maps"));
    EXPECT_FALSE(fs::exists(out / "maps" / "alberta.gnd"));

    Outcome r = invoke(dir.path(), "true", "grf_extract_files",
                       {{"grfPath", grf}, {"outputDir", out}, {"paths", {"maps\\alberta.gnd"}}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(names_in(out / "maps"), (std::vector<std::string>{"alberta.gnd"}));
    EXPECT_EQ(read_file(out / "maps" / "alberta.gnd"), data);
}

// A folder below the output folder that another run holds (one extracting into that folder
// itself, whose temporaries there need no lock of their own): this run writes its file there all
// the same but takes away none of the temporaries there; once that run has ended, the next does.
TEST_F(HostileArchives, ARunTakesNoTemporaryFromAFolderAnotherRunHolds) {
    GrfFixture f;
    f.entries = {{"maps\\a.gnd", "a"}, {"b.txt", "b"}};
    const fs::path grf = dir.path() / "two.grf", out = dir.path() / "out";
    write_file(grf, f.build());
    fs::create_directories(out / "maps");
    const std::string live = ".a.gnd.4242-00000000deadbeef-0.tovik-part";
    write_file(out / "maps" / live, "still being written");
    const json args = {{"grfPath", grf}, {"outputDir", out}, {"paths", {"maps\\a.gnd", "b.txt"}}};
    {
        auto holder = files::open(out / "maps", {.folder = true});
        ASSERT_TRUE(holder);
        ASSERT_TRUE(*files::try_lock_exclusive(*holder));
        Outcome r = invoke(dir.path(), "true", "grf_extract_files", args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "2\n");
        EXPECT_EQ(names_in(out / "maps"), (std::vector<std::string>{live, "a.gnd"}));
        EXPECT_EQ(read_file(out / "maps" / "a.gnd"), "a");
    }
    Outcome r = invoke(dir.path(), "true", "grf_extract_files", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(names_in(out / "maps"), (std::vector<std::string>{"a.gnd"}));
}

// The sprite listings of an archive at the record ceiling keep only the candidate names: within
// a memory bound far below what an entry per record takes, they answer (no pair: []) or refuse
// an answer past the listing budget, as the file listing does.
TEST_F(HostileArchives, SpriteListingsAtTheRecordCeilingStayWithinTheirBudget) {
    const std::string mob = "data\\sprite\\\xB8\xF3\xBD\xBA\xC5\xCD\\";
    const std::size_t ceiling = std::size_t{4} << 20;
    struct Case {
        const char* name;
        std::function<std::string(std::size_t)> name_of;
        std::string answer;  // empty: refused with `refusal`
        std::string refusal;
    };
    const Case cases[] = {
        {"unpaired monster ACTs", [&](std::size_t i) { return mob + "m" + std::to_string(i) + ".act"; },
         "[]\n", ""},
        {"one pair per two records",
         [&](std::size_t i) { return mob + "m" + std::to_string(i / 2) + (i % 2 ? ".spr" : ".act"); }, "",
         "The GRF holds 2097152 sprite pairs, whose listing comes to more than the 256 MiB a listing "
         "answers with\n"},
    };
    const fs::path grf = dir.path() / "ceiling.grf";
    for (const Case& c : cases) {
        write_file(grf, table_bomb(ceiling, c.name_of, 4 << 20));
        for (const char* command : {"grf_list_all_sprites", "grf_list_mob_sprites"}) {
            Outcome r = invoke(dir.path(), "ulimit -v 900000", command, {{"grfPath", grf}});
            if (c.answer.empty()) {
                EXPECT_EQ(r.exit_code, 1) << c.name << ": " << command;
                EXPECT_EQ(r.err, c.refusal) << c.name << ": " << command;
            } else {
                EXPECT_EQ(r.exit_code, 0) << c.name << ": " << command << ": " << r.err;
                EXPECT_EQ(r.out, c.answer) << c.name << ": " << command;
            }
        }
    }
}

// Two extractions into one folder at once, of two archives of the same names: the runs take
// turns, so both succeed and the folder holds every file of the run that ended last, whole. A run
// waits while another process holds the folder and goes on as soon as that one is killed. With
// one of them killed part way, the other's answer still holds: no file under its name is cut
// short, and a later run takes away what the killed one left.
TEST_F(HostileArchives, ExtractionsIntoOneFolderAtOnce) {
    constexpr int kFiles = 24;
    std::vector<std::string> paths;
    std::map<std::string, std::pair<std::string, std::string>> contents;  // output name: A's, B's
    GrfFixture a, b;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "maps\\m" + std::to_string(i) + ".gnd";
        const std::string in_a = incompressible(1 << 20, 100 + i), in_b = incompressible(1 << 20, 200 + i);
        a.entries.emplace_back(name, in_a);
        b.entries.emplace_back(name, in_b);
        paths.push_back(name);
        contents["maps/m" + std::to_string(i) + ".gnd"] = {in_a, in_b};
    }
    const fs::path grf_a = dir.path() / "a.grf", grf_b = dir.path() / "b.grf", out = dir.path() / "out";
    write_file(grf_a, a.build());
    write_file(grf_b, b.build());
    const auto args_file = [&](const fs::path& grf, const char* name) {
        const fs::path file = dir.path() / name;
        write_file(file, json{{"grfPath", grf}, {"outputDir", out}, {"paths", paths}}.dump());
        return test::shell_quoted(TOVIK_BINARY_DIR "/tovik-invoke") + " grf_extract_files @" +
               test::shell_quoted(file.string());
    };
    const std::string run_a = args_file(grf_a, "a.json"), run_b = args_file(grf_b, "b.json");
    // Every file of the folder: whole, one archive's; no temporary is left unless `temps_allowed`.
    const auto check_folder = [&](const char* round, bool temps_allowed) {
        for (const auto& [name, both] : contents) {
            const std::string got = read_file(out / name);
            EXPECT_TRUE(got == both.first || got == both.second)
                << round << ": " << name << " holds " << got.size() << " bytes of neither archive";
        }
        for (const auto& e : fs::directory_iterator(out / "maps")) {
            const std::string leaf = e.path().filename().string();
            if (is_extraction_temp_name(leaf))
                EXPECT_TRUE(temps_allowed) << round << ": " << leaf << " left";
            else
                EXPECT_TRUE(contents.count("maps/" + leaf)) << round << ": " << leaf;
        }
    };
    // The run, its answer and exit code into `{tag}.out` and `{tag}.rc`, and its tag onto the end order.
    const auto logged = [&](const std::string& run, const std::string& tag) {
        const auto file = [&](const std::string& leaf) {
            return test::shell_quoted((dir.path() / leaf).string());
        };
        return "(" + run + " >" + file(tag + ".out") + " 2>&1; echo $? >" + file(tag + ".rc") + "; echo " +
               tag + " >>" + file("order") + ")";
    };
    const auto answered_all = [&](const std::string& tag) {
        EXPECT_EQ(read_file(dir.path() / (tag + ".rc")), "0\n") << read_file(dir.path() / (tag + ".out"));
        EXPECT_EQ(read_file(dir.path() / (tag + ".out")), "24\n") << tag;
    };
    const auto holds_all_of = [&](const std::string& round, bool of_a) {
        for (const auto& [name, both] : contents)
            EXPECT_TRUE(read_file(out / name) == (of_a ? both.first : both.second))
                << round << ": " << name << " is not the last run's";
    };
    for (int round = 0; round < 3; ++round) {
        const std::string name = "round " + std::to_string(round);
        fs::remove(dir.path() / "order");
        const std::string both = logged(run_a, "a") + " & " + logged(run_b, "b") + "; wait";
        ASSERT_EQ(std::system(("bash -c " + test::shell_quoted(both)).c_str()), 0);
        answered_all("a");
        answered_all("b");
        check_folder(name.c_str(), false);
        const std::string order = read_file(dir.path() / "order");
        ASSERT_TRUE(order == "a\nb\n" || order == "b\na\n") << order;
        holds_all_of(name, order == "b\na\n");
    }

    {
        // Another process holds the folder: B waits, writing nothing, until that one is killed.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char got = 0;
        const bool held = ::read(ready[0], &got, 1) == 1;
        ::close(ready[0]);
        fs::remove_all(out / "maps");
        const fs::path order = dir.path() / "order";
        fs::remove(order);
        if (held) {
            EXPECT_EQ(std::system(("bash -c " + test::shell_quoted(logged(run_b, "b") + " &")).c_str()), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(read_file(order), "") << "B ended while the folder was held";
            EXPECT_EQ(names_in(out), std::vector<std::string>{});
        }
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ASSERT_TRUE(held);
        for (int i = 0; i < 600 && read_file(order).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answered_all("b");
        holds_all_of("after a killed holder", false);
    }

    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    fs::remove_all(out);
    // A is killed at its 12th write, as B writes the same names.
    const std::string killed_a =
        "strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=KILL:when=12 " + run_a +
        " >/dev/null 2>&1";
    const std::string with_b = "(" + killed_a + ") & " + run_b + " >" +
                               test::shell_quoted((dir.path() / "b.out").string()) + " 2>&1; echo $? >" +
                               test::shell_quoted((dir.path() / "b.rc").string()) + "; wait";
    ASSERT_EQ(std::system(("bash -c " + test::shell_quoted(with_b)).c_str()), 0);
    EXPECT_EQ(read_file(dir.path() / "b.rc"), "0\n") << read_file(dir.path() / "b.out");
    EXPECT_EQ(read_file(dir.path() / "b.out"), "24\n");
    check_folder("beside a killed run", true);
    Outcome later = invoke(dir.path(), "true", "grf_extract_files",
                           {{"grfPath", grf_b}, {"outputDir", out}, {"paths", paths}});
    ASSERT_EQ(later.exit_code, 0) << later.err;
    check_folder("the run after", false);
    for (const auto& [name, both] : contents) EXPECT_EQ(read_file(out / name), both.second) << name;
}

}  // namespace
}  // namespace tovik
