// The archive and sprite commands through the command table, on fixture archives on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "commands/grf/archive_commands.hpp"
#include "commands/grf/extract.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/grf_writer.hpp"
#include "grf_fixture.hpp"
#include "lib/base64.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;
using test::FixtureEntry;
using test::GrfFixture;

using test::read_file;
using test::write_file;

// Gives each test its own folder with a freshly written test.grf and its own fake app, so a test
// may rewrite, rename or replace the archive without touching the others. Tests go through ok() or
// error() when they know which outcome to expect, and through call() when they need the raw
// payload.
class GrfCommands : public ::testing::Test {
   protected:
    void SetUp() override {
        GrfFixture f;
        // The order matters, since several tests name entries by index. The "data" entry with a
        // third field of 0 is left out of the listing, so listed indices start at the next one: 0
        // is data\texture\a.bmp, 5 is poring.act, 13 is top.act, 15 is ..\..\x.txt and 16 is
        // data\broken.bmp. Adding an entry in the middle shifts these numbers and the expected
        // total of 17.
        f.entries = {
            {"data", "", 0},
            {"data\\texture\\a.bmp", "lower a"},
            {"DATA\\TEXTURE\\A.BMP", "upper A"},
            {"data\\sprite\\npc\\Guard.ACT", "guard act"},
            {"data\\sprite\\npc\\guard.Spr", "guard spr"},
            {"data\\sprite\\npc\\lonely.act", "no spr"},
            {"data\\sprite\\\xB8\xF3\xBD\xBA\xC5\xCD\\poring.act", "poring act"},
            {"data\\sprite\\\xB8\xF3\xBD\xBA\xC5\xCD\\poring.spr", "poring spr"},
            {"b\\a.act", "1"},
            {"b\\a.spr", "1"},
            {"a\\b.act", "2"},
            {"a\\b.spr", "2"},
            {"A\\z.act", "3"},
            {"A\\z.spr", "3"},
            {"top.act", "t"},
            {"top.spr", "t"},
            {"..\\..\\x.txt", "escape"},
            {"data\\broken.bmp", "x"},
        };
        // Replaces the packed bytes of the last entry, data\broken.bmp, with text zlib cannot
        // inflate. That entry must stay last, or another file becomes the unreadable one.
        f.entries.back().stored = "not zlib";
        grf = dir.path() / "test.grf";
        write_file(grf, f.build());
    }
    // Returns the outcome unjudged, with the payload as the exact text the command gave. Tests
    // that compare key order or raw JSON use this, because parsing into json would sort the keys.
    CallOutcome call(const std::string& name, json args) { return test::call(fake.app, name, args.dump()); }
    // Expects success and parses the payload. A failure is recorded without ending the test, and a
    // null json comes back, because an error payload is plain text that the parser would throw on.
    json ok(const std::string& name, json args) {
        auto out = call(name, std::move(args));
        EXPECT_TRUE(out.ok) << name << ": " << out.payload;
        return out.ok ? json::parse(out.payload) : json();
    }
    // Expects failure and returns the error text as it stands, so tests can compare whole
    // messages.
    std::string error(const std::string& name, json args) {
        auto out = call(name, std::move(args));
        EXPECT_FALSE(out.ok) << name;
        return out.payload;
    }
    // Declared before the app, so it is constructed first and destroyed last: the folder outlives
    // everything the app may hold in it.
    test::TempDir dir;
    test::FakeApp fake;
    fs::path grf;
};

// The listing keeps the table's order and the spelling of each name, including two names that
// differ only in case.
TEST_F(GrfCommands, ListsFileEntries) {
    json list = ok("grf_list_all_files", {{"grfPath", grf}});
    ASSERT_EQ(list.size(), 17u);
    // The row was parsed into json, which sorts keys, so this compares the fields and values but
    // not the order the command wrote them in. The size 7 is the length of "lower a".
    EXPECT_EQ(ordered_json(list[0]).dump(),
              R"({"path":"data\\texture\\a.bmp","path_translated":null,"uncompressed_size":7})");
    // The fixture stores this folder name as the bytes B8 F3 BD BA C5 CD, which are Korean text in
    // CP949; the listing gives it as UTF-8.
    EXPECT_EQ(list[5]["path"], "data\\sprite\\몬스터\\poring.act");
    EXPECT_EQ(error("grf_list_all_files", {{"grfPath", (dir.path() / "none.grf").string()}}),
              "Failed to read GRF: No such file or directory (os error 2)");
}

// Reading by path ignores ASCII case but not the kind of slash. Where two entries share a key,
// reading takes the first, while extraction takes the later one, as the extraction tests below
// check.
TEST_F(GrfCommands, ReadsTheFirstEntryOfALookupKey) {
    auto base64_of = [&](const char* path) {
        return ok("grf_read_file", {{"grfPath", grf}, {"path", path}});
    };
    EXPECT_EQ(base64_of("DATA\\TEXTURE\\A.BMP"), "bG93ZXIgYQ==");  // "lower a", first in table order
    // The same name with forward slashes finds nothing, and the message repeats the path as it was
    // asked for.
    EXPECT_EQ(error("grf_read_file", {{"grfPath", grf}, {"path", "data/texture/a.bmp"}}),
              "File not found: data/texture/a.bmp");
    EXPECT_EQ(error("grf_read_file", {{"grfPath", grf}, {"path", "data\\broken.bmp"}}),
              "Decompress 'data\\broken.bmp': incorrect header check");
}

// An entry whose Base64 spans several pieces: whole in the window's answer, streamed by the runner.
TEST_F(GrfCommands, ReadsALargeEntryWholeOrInPieces) {
    // Grows to exactly three pieces and one byte. The odd byte leaves a remainder of 1 when the
    // length is divided by 3, so the Base64 must end in "==", and padding put at a piece's edge
    // instead of the end would show. The multiplier varies the bytes, so swapped or repeated
    // pieces would differ too.
    std::string data;
    for (std::size_t i = 0; data.size() < 3 * AnswerWriter::kPieceBytes + 1; ++i)
        data += static_cast<char>(i * 2654435761u >> 13);
    GrfFixture f;
    f.entries = {{"data\\big.bmp", data}};
    const fs::path big = dir.path() / "big.grf";
    write_file(big, f.build());
    const json args = {{"grfPath", big}, {"path", "data\\big.bmp"}};
    // Quotes alone make this valid JSON, as the standard Base64 alphabet holds no character that
    // JSON must escape.
    const std::string expected = "\"" + standard_base64_encode(data) + "\"";
    EXPECT_EQ(call("grf_read_file", args).payload, expected);
    // The same arguments go through the runner as a separate process, whose output must match the
    // in-process answer byte for byte, with one newline added.
    test::InvokeRun run = test::run_invoke_limited(dir.path(), "true", "grf_read_file", args.dump());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, expected + "\n");
}

TEST_F(GrfCommands, ExtractsUnderTheOutputFolderOnly) {
    fs::path out = dir.path() / "out";
    // Five paths give two files. The two spellings of a.bmp are written, the first under its new
    // name; "missing" has no entry, ..\..\x.txt would climb out of the folder, and top.act is
    // renamed to an absolute path. The last three are passed over without failing the call.
    json args = {
        {"grfPath", grf},
        {"outputDir", out},
        {"paths", {"data\\texture\\a.bmp", "DATA\\TEXTURE\\A.BMP", "missing", "..\\..\\x.txt", "top.act"}},
        {"renameMap", {{"data\\texture\\a.bmp", "new\\b.bmp"}, {"top.act", "/etc/evil"}}}};
    EXPECT_EQ(ok("grf_extract_files", args), 2);
    EXPECT_EQ(read_file(out / "new/b.bmp"), "upper A");  // the later of two equal keys
    // The rename map goes by the path as given: only the lower-case spelling was renamed, so this
    // one keeps its own name although both find the same entry.
    EXPECT_EQ(read_file(out / "DATA/TEXTURE/A.BMP"), "upper A");
    EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
    EXPECT_FALSE(fs::exists(out / "etc"));
    // An empty list of paths is a valid request that writes nothing, not an error.
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", grf}, {"outputDir", out}, {"paths", json::array()}}), 0);

    // An entry that is found but cannot be unpacked fails the call, unlike a missing name, and the
    // message still tells how many files were written.
    EXPECT_EQ(
        error("grf_extract_files", {{"grfPath", grf}, {"outputDir", out}, {"paths", {"data\\broken.bmp"}}}),
        "0 file(s) written; 1 entries could not be read: 'data\\broken.bmp': Decompress 'data\\broken.bmp': "
        "incorrect header check");
    // A plain file now stands where the rename below needs a folder, so creating the parent folder
    // fails before the entry can be written.
    write_file(out / "blocked", "a file where a folder should be");
    EXPECT_EQ(error("grf_extract_files", {{"grfPath", grf},
                                          {"outputDir", out},
                                          {"paths", {"top.act"}},
                                          {"renameMap", {{"top.act", "blocked/top.act"}}}}),
              "Create dir: Not a directory");
    // A folder under the name is the failure told, even for an entry that cannot be read, and
    // nothing is left beside it.
    fs::create_directories(out / "top.act");
    // Both entries are renamed onto the folder top.act. One is readable and the other is not, yet
    // both must give the same message, so the broken entry's decompression error must not come
    // first.
    for (const char* path : {"top.act", "data\\broken.bmp"}) {
        EXPECT_EQ(error("grf_extract_files", {{"grfPath", grf},
                                              {"outputDir", out},
                                              {"paths", {path}},
                                              {"renameMap", {{path, "top.act"}}}}),
                  "Write 'top.act': Is a directory (os error 21)")
            << path;
        // Looks through the output folder for names that extraction uses for its temporaries; a
        // failed write must have removed its own.
        for (const auto& e : fs::directory_iterator(out))
            EXPECT_FALSE(is_extraction_temp_name(e.path().filename().string())) << path;
    }
}

// Files named by their place in the listing are the files their listed names find: the same
// ones written under the same names, each once; a token other than the listing's, or an index
// past it, refuses the call before anything is written.
TEST_F(GrfCommands, ExtractsByListingIndexAsByPath) {
    // In the columns form a row's folder is a number pointing into "folders", and the token
    // identifies the listing that the indices belong to.
    const json listed = ok("grf_list_all_files", {{"grfPath", grf}, {"columns", true}});
    const json token = listed["token"];
    // Chosen to cover the cases at once: the two equal keys (1 and 0), a Korean name (5), top.act
    // (13), a name that climbs out (15), a repeat (0 again) and top.spr (14).
    const std::vector<std::uint32_t> indices = {1, 0, 5, 13, 15, 0, 14};
    // Nothing is put between folder and name, so the listing's folder text has to carry its own
    // trailing separator.
    const auto path_at = [&](std::uint32_t i) {
        return listed["folders"][listed["folder"][i].get<std::size_t>()].get<std::string>() +
               listed["names"][i].get<std::string>();
    };
    json paths = json::array();
    for (std::uint32_t i : indices) paths.push_back(path_at(i));
    // The second key is the UTF-8 name from the listing, which shows that renames match listed
    // names in both calls, also when the files are given as indices.
    const json renames = {{"data\\texture\\a.bmp", "new\\b.bmp"}, {path_at(5), "ko\\p.act"}};
    const fs::path by_path = dir.path() / "by-path", by_index = dir.path() / "by-index";
    const json count =
        ok("grf_extract_files",
           {{"grfPath", grf}, {"outputDir", by_path}, {"paths", paths}, {"renameMap", renames}});
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", grf},
                                       {"outputDir", by_index},
                                       {"indices", indices},
                                       {"listingToken", token},
                                       {"renameMap", renames}}),
              count);
    EXPECT_EQ(count, 5);  // index 0 given twice is one file; index 15 would leave the folder
    // Maps each regular file's path under the root to its contents, so comparing two trees checks
    // names and bytes together. Empty folders do not count.
    auto tree = [](const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = read_file(e.path());
        return files;
    };
    EXPECT_EQ(tree(by_index), tree(by_path));
    EXPECT_EQ(read_file(by_index / "ko/p.act"), "poring act");

    const fs::path refused = dir.path() / "refused";
    // Each case is one malformed or outdated request with its full message. In the second, index 0
    // is good and 17 is one past the last listed entry, 16, so the indices must be checked before
    // the first file is written.
    const struct {
        json args;
        std::string text;
    } refusals[] = {
        {{{"indices", {0}}, {"listingToken", token.get<std::string>() + "0"}},
         "The GRF was changed since it was listed; open it again to extract from it"},
        {{{"indices", {0, 17}}, {"listingToken", token}}, "No file at index 17 of the GRF's listing"},
        {{{"indices", {0}}},
         "invalid args `listingToken` for command `grf_extract_files`: indices need the token of their "
         "listing"},
        {{{"indices", {0}}, {"paths", {"top.act"}}, {"listingToken", token}},
         "Give the files to extract as paths or as indices, not both"},
    };
    for (const auto& r : refusals) {
        json args = r.args;
        args["grfPath"] = grf;
        args["outputDir"] = refused;
        EXPECT_EQ(error("grf_extract_files", args), r.text) << args.dump();
    }
    // Checked after all the refusals, as they share this folder: not even the output folder may
    // have been created.
    EXPECT_FALSE(fs::exists(refused));
    // A negative index is already turned down when the arguments are read, so only the part of the
    // message naming the argument is compared.
    EXPECT_NE(error("grf_extract_files",
                    {{"grfPath", grf}, {"outputDir", refused}, {"indices", {-1}}, {"listingToken", token}})
                  .find("invalid args `indices`"),
              std::string::npos);
}

// The first rows come in the page's order, from the window's table and from the runner, which
// loads its collation for them; no rows asked for need no collation at all and still give the
// listing's token and count.
TEST_F(GrfCommands, FirstRowsSortWithTheCollationOnlyWhenRowsAreAsked) {
    const json args = {{"grfPath", grf}, {"firstRows", 4}, {"locale", "en-US"}};
    const json first = ok("grf_list_all_files", args);
    // The order is the locale's, not that of the bytes: comparing bytes would put A\z.act before
    // a\b.act, as a capital A has the lower value.
    EXPECT_EQ(first["paths"], json({"..\\..\\x.txt", "a\\b.act", "a\\b.spr", "A\\z.act"}));
    // The runner must give the same answer as the command table in this process, with the same
    // token, total and indices as well as the paths.
    const test::InvokeRun runner = test::run_invoke(json::object(), "grf_list_all_files", args.dump());
    ASSERT_EQ(runner.exit_code, 0) << runner.err;
    EXPECT_EQ(json::parse(runner.out), first);

    const json columns = ok("grf_list_all_files", {{"grfPath", grf}, {"columns", true}});
    // Takes the collation away from the app. Zero rows must still be answered, while the earlier
    // request for four rows must now fail. This comes after the calls that need sorting.
    fake.app.text_orders = nullptr;
    EXPECT_EQ(ok("grf_list_all_files", {{"grfPath", grf}, {"firstRows", 0}}),
              json({{"token", columns["token"]},
                    {"total", 17},
                    {"indices", json::array()},
                    {"paths", json::array()},
                    {"sizes", json::array()}}));
    EXPECT_EQ(error("grf_list_all_files", args), "The listing's order cannot be set up (no collation data)");
}

// The token stands for the table, not for the file's time: an archive replaced by another that
// carries its time over (cp -p, touch -r, an unpacked patch), or rewritten within the second of
// a file system with whole-second times, refuses the places listed before; a copy of the same
// archive is the same listing.
TEST_F(GrfCommands, TheListingTokenFollowsTheTableNotTheTime) {
    // Sets only the modification time, to a whole second, and leaves the access time as it is. The
    // ASSERT returns from this lambda alone, not from the test.
    const auto whole_second = [&](const fs::path& p) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    };
    whole_second(grf);
    // Token and time are both taken after the time was set, so everything below is measured
    // against this one state of the archive.
    const json token = ok("grf_list_all_files", {{"grfPath", grf}, {"columns", true}})["token"];
    const json mtime = ok("grf_get_mtime", {{"grfPath", grf}});
    // Asks for index 0 with the first token. It returns the raw outcome because the test expects
    // refusals at first and success at the end.
    const auto extract = [&](const fs::path& out) {
        return call("grf_extract_files",
                    {{"grfPath", grf}, {"outputDir", out}, {"indices", {0}}, {"listingToken", token}});
    };
    const std::string listed = read_file(grf);
    // Puts the old time back and confirms that it reads the same, so a refusal can only come from
    // the table. Then the old token must be refused and no output folder made.
    const auto refused = [&](const char* what) {
        whole_second(grf);
        ASSERT_EQ(ok("grf_get_mtime", {{"grfPath", grf}}), mtime) << what << ": the time alone passes";
        const fs::path out = dir.path() / "refused";
        CallOutcome r = extract(out);
        EXPECT_FALSE(r.ok) << what;
        EXPECT_EQ(r.payload, "The GRF was changed since it was listed; open it again to extract from it")
            << what;
        EXPECT_FALSE(fs::exists(out)) << what;
    };

    // Another archive of other names in the listed one's place, its time carried over.
    GrfFixture other;
    // In this archive index 0 is data\secret_key.txt, so accepting the old token would extract a
    // file the caller never picked.
    other.entries = {{"data\\secret_key.txt", "key"}, {"data\\a_first.txt", "first"}};
    const fs::path replacement = dir.path() / "replacement.grf";
    write_file(replacement, other.build());
    whole_second(replacement);
    fs::rename(replacement, grf);
    refused("replaced");
    // The listed archive rewritten in place (one entry renamed) within the same second.
    write_file(grf, listed);
    // Renames one entry through the save command itself. Index 0 still means the same file, but
    // the token covers the whole table and so must no longer fit.
    ASSERT_EQ(
        ok("grf_save_changes", {{"grfPath", grf}, {"renameMap", {{"top.act", "new.act"}}}, {"force", true}}),
        1);
    refused("rewritten");

    // The listed bytes again, copied with a later time: the same table, the same places.
    write_file(grf, listed);
    // The time is now that of this write, not the one set at the start, and the token still has to
    // be accepted.
    CallOutcome copied = extract(dir.path() / "copied");
    ASSERT_TRUE(copied.ok) << copied.payload;
    EXPECT_EQ(copied.payload, "1");
    // Index 0 stands for its name, which finds the later of two equal keys, as a path would.
    EXPECT_EQ(read_file(dir.path() / "copied/data/texture/a.bmp"), "upper A");
}

// A path given again, or an index given again, is one file: written and counted once.
TEST_F(GrfCommands, RepeatedPathsAndIndicesAreOneFileEach) {
    // Ten small entries whose contents carry their number, so a file written under the wrong name
    // can be told from its text.
    GrfFixture f;
    for (int i = 0; i < 10; ++i)
        f.entries.emplace_back("d\\f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
    const fs::path ten = dir.path() / "ten.grf";
    write_file(ten, f.build());
    const json token = ok("grf_list_all_files", {{"grfPath", ten}, {"columns", true}})["token"];
    json indices = json::array(), paths = json::array();
    // Names each entry a thousand times, both by index and by path. Counting requests instead of
    // files would give 10000, not 10.
    for (int i = 0; i < 10000; ++i) {
        indices.push_back(i % 10);
        paths.push_back("d\\f" + std::to_string(i % 10) + ".txt");
    }
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", ten},
                                       {"outputDir", dir.path() / "by-index"},
                                       {"indices", indices},
                                       {"listingToken", token}}),
              10);
    EXPECT_EQ(
        ok("grf_extract_files", {{"grfPath", ten}, {"outputDir", dir.path() / "by-path"}, {"paths", paths}}),
        10);
    // Two names of one output name (a rename onto another's name) are one file written.
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", ten},
                                       {"outputDir", dir.path() / "renamed"},
                                       {"paths", {"d\\f1.txt", "d\\f2.txt"}},
                                       {"renameMap", {{"d\\f1.txt", "d\\f2.txt"}}}}),
              1);
    // The renamed f1.txt and the real f2.txt meet on one output name, and the file that comes
    // later in the paths is the one that remains.
    EXPECT_EQ(read_file(dir.path() / "renamed/d/f2.txt"), "file 2");
}

// A folder or file named like a temporary stands in no run's way: a folder is left where it is,
// a leftover file no live run holds is taken away, and the file is written.
TEST_F(GrfCommands, NamesLikeTemporariesStandInNoRunsWay) {
    GrfFixture f;
    f.entries = {{"data\\d.txt", "d"}};
    const fs::path small = dir.path() / "d.grf", out = dir.path() / "out";
    write_file(small, f.build());
    // Both names are made as folders, one in the plain form and one in the numbered form, and must
    // outlive the extraction.
    const std::vector<std::string> planted = {".d.txt.tovik-part", ".d.txt.1-0000000000000000-0.tovik-part"};
    for (const std::string& name : planted) fs::create_directories(out / "data" / name);
    // This one is a regular file with a temporary's name and no process holding it, so the run is
    // expected to remove it.
    write_file(out / "data/.d.txt.4242-deadbeefdeadbeef-0.tovik-part", "left by a killed run");
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", small}, {"outputDir", out}, {"paths", {"data\\d.txt"}}}),
              1);
    EXPECT_EQ(read_file(out / "data/d.txt"), "d");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out / "data")) names.push_back(e.path().filename().string());
    // A directory iterator gives names in no set order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".d.txt.1-0000000000000000-0.tovik-part", ".d.txt.tovik-part",
                                               "d.txt"}));
}

// A name ending in a separator, held by the archive or given by a rename, names no file.
TEST_F(GrfCommands, ANameEndingInASeparatorIsRefusedAsAFolderName) {
    GrfFixture f;
    // The trailing separator is part of the name, yet the entry is marked as a file, so it is
    // looked up and reaches the writing step.
    f.entries = {{"data\\", "a file entry named like a folder"}};
    const fs::path odd = dir.path() / "odd.grf";
    write_file(odd, f.build());
    const fs::path out = dir.path() / "out";
    // The messages show the output name with its backslashes turned into forward slashes, so
    // "data\" is told as 'data/'. Unlike the names passed over with a count of 0, a name like this
    // fails the call.
    const std::string why = "': the name ends in a path separator, so it names a folder, not a file";
    EXPECT_EQ(error("grf_extract_files", {{"grfPath", odd}, {"outputDir", out}, {"paths", {"data\\"}}}),
              "Write 'data/" + why);
    EXPECT_EQ(error("grf_extract_files", {{"grfPath", grf},
                                          {"outputDir", out},
                                          {"paths", {"top.act"}},
                                          {"renameMap", {{"top.act", "new\\"}}}}),
              "Write 'new/" + why);
    EXPECT_FALSE(fs::exists(out / "data"));
}

// Output names that would leave the folder are passed over: the call succeeds and counts 0. The
// four are a drive letter, a path with more ".." steps than folders, a bare ".." and a leading
// separator.
TEST_F(GrfCommands, SafeOutputNames) {
    fs::path out = dir.path() / "names";
    for (const char* name : {"C:\\x", "a\\..\\..\\b", "..", "\\abs"}) {
        EXPECT_EQ(ok("grf_extract_files", {{"grfPath", grf},
                                           {"outputDir", out},
                                           {"paths", {"top.act"}},
                                           {"renameMap", {{"top.act", name}}}}),
                  0)
            << name;
    }
    // Only a part that is exactly ".." climbs. Here "..b" is an ordinary folder name and "." is
    // dropped, so the file lands in a/..b/c.
    EXPECT_EQ(ok("grf_extract_files", {{"grfPath", grf},
                                       {"outputDir", out},
                                       {"paths", {"top.act"}},
                                       {"renameMap", {{"top.act", "a\\..b\\.\\c"}}}}),
              1);
    EXPECT_EQ(read_file(out / "a/..b/c"), "t");
}

TEST_F(GrfCommands, ModificationTimeGuardsTheSave) {
    // The time is told in whole milliseconds, with the rest cut off: 1700000000 s and 123456789 ns
    // give 1700000000123.
    struct timespec times[2] = {{0, 0}, {1700000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, grf.c_str(), times, 0), 0);
    EXPECT_EQ(ok("grf_get_mtime", {{"grfPath", grf}}), 1700000000123ull);
    // Saving folds slashes as well as case when it matches names, so this key finds both texture
    // entries although it is written with forward slashes.
    json rename = {{"data/texture/A.BMP", "data\\texture\\c.bmp"}};
    // The expected time is off by one millisecond. The rename is itself impossible, so this
    // message also shows that the time is checked before the renames are.
    EXPECT_EQ(error("grf_save_changes",
                    {{"grfPath", grf}, {"renameMap", rename}, {"expectedMtime", 1700000000124ull}}),
              "FILE_MODIFIED_EXTERNALLY");
    EXPECT_EQ(
        error(
            "grf_save_changes",
            {{"grfPath", grf}, {"renameMap", rename}, {"expectedMtime", 1700000000124ull}, {"force", false}}),
        "FILE_MODIFIED_EXTERNALLY");
    // Both entries fold to the key; giving both one name is refused.
    EXPECT_EQ(error("grf_save_changes",
                    {{"grfPath", grf}, {"renameMap", rename}, {"expectedMtime", 1700000000123ull}}),
              "Rename would give two entries the name 'data\\texture\\c.bmp'");
    // With force set, the expected time of 1, which cannot match, is ignored and the rename is
    // made.
    EXPECT_EQ(ok("grf_save_changes", {{"grfPath", grf},
                                      {"renameMap", {{"top.act", "renamed.act"}}},
                                      {"expectedMtime", 1},
                                      {"force", true}}),
              1);
    // The renamed entry is found under another case, and "dA==" is its old content "t": a rename
    // changes the name and leaves the data.
    EXPECT_EQ(ok("grf_read_file", {{"grfPath", grf}, {"path", "RENAMED.act"}}), "dA==");
    std::string before = read_file(grf);
    // An empty rename map is a success with count 0 and must leave the archive's bytes untouched.
    EXPECT_EQ(ok("grf_save_changes", {{"grfPath", grf}, {"renameMap", json::object()}}), 0);
    EXPECT_EQ(read_file(grf), before);
    // Moves the modification time to before 1970, which the command reports as an error and not as
    // a negative number.
    times[1].tv_sec = -5;
    ASSERT_EQ(utimensat(AT_FDCWD, grf.c_str(), times, 0), 0);
    EXPECT_EQ(error("grf_get_mtime", {{"grfPath", grf}}), "Invalid file time");
    // With an expected time given, a file that cannot be read fails at the check of its time, and
    // the message says so.
    EXPECT_EQ(
        error("grf_save_changes",
              {{"grfPath", (dir.path() / "none").string()}, {"renameMap", rename}, {"expectedMtime", 5}}),
        "Cannot verify file: Failed to read file: No such file or directory (os error 2)");
}

// Saves of one archive run one after another: a second save waits for the first, a bounded
// time, and then works on what the first one left.
TEST_F(GrfCommands, ASaveHoldsTheArchiveForItsWholeRun) {
    // This handle carries the lock for the whole test. It is let go only further down, by
    // resetting the handle once the planned change is on disk.
    auto held = files::open_existing(grf);
    ASSERT_TRUE(held);
    ASSERT_TRUE(*files::try_lock_exclusive(held->handle));
    const std::string before = read_file(grf);
    // Calls the save directly to give it a short limit of 100 ms, so the wait runs out while the
    // lock is still held. The archive must then be unchanged.
    auto busy = save_grf_renames({grf.string(), {{"top.act", "one.act"}}, std::nullopt, false},
                                 std::chrono::milliseconds(100));
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error(),
              "Another program, or another save, holds this archive; try again when it has let it go");
    EXPECT_EQ(read_file(grf), before);

    // The holder planned its rename before the other process asked; it lands while that one
    // waits, and the other's rename is made on top of it.
    auto source = FileSource::open(grf);
    ASSERT_TRUE(source);
    // The plan is computed from the table as it is now, before the second save starts, but is
    // applied only while that save is waiting.
    auto plan = plan_grf_rename(*source, {{"top.spr", "two.spr"}});
    ASSERT_TRUE(plan) << plan.error();
    // Written by the thread and read only after the join, so it needs no lock of its own.
    test::InvokeRun other;
    std::thread second([&] {
        other = test::run_invoke_limited(
            dir.path(), "true", "grf_save_changes",
            json({{"grfPath", grf}, {"renameMap", {{"top.act", "one.act"}}}}).dump());
    });
    // Gives the runner time to start and reach the lock. Should it be slower, it finds the lock
    // free later and the result is the same; its own waiting limit has to be longer than this
    // pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto writable = FileSource::open(grf, true);
    ASSERT_TRUE(writable);
    FileWriteTarget target(writable->handle());
    EXPECT_TRUE(apply_grf_plan(target, *plan));
    // Releases the lock, and must come after the plan is applied: a runner let in earlier could
    // read the old table and work from that.
    held->handle.reset();
    second.join();
    ASSERT_EQ(other.exit_code, 0) << other.err;
    EXPECT_EQ(other.out, "1\n");
    std::vector<std::string> names;
    // Both renames have to be in the final table. Had the runner planned from the table before its
    // wait, its save could have put back top.spr and lost two.spr.
    for (const json& row : ok("grf_list_all_files", {{"grfPath", grf}})) names.push_back(row["path"]);
    EXPECT_NE(std::find(names.begin(), names.end(), "one.act"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "two.spr"), names.end());
}

// Checks how ACT and SPR entries become pairs, then the listings, in rows and in columns, and the
// extraction built on them. Pairing ignores case (Guard.ACT goes with guard.Spr), an ACT without a
// partner such as lonely.act is left out, and a pair takes its name and its SPR path from the ACT.
TEST_F(GrfCommands, SpritePairs) {
    // Parsed as ordered_json so that the dump of one pair below also checks the order of its keys.
    ordered_json all = ordered_json::parse(call("grf_list_all_sprites", {{"grfPath", grf}}).payload);
    std::vector<std::string> order;
    for (const ordered_json& p : all)
        order.push_back(p["folder"].get<std::string>() + "|" + p["name"].get<std::string>());
    // UTF-8 byte order: the folder's U+00B8 sorts after "npc".
    EXPECT_EQ(order, (std::vector<std::string>{
                         "|top", "A|z", "a|b", "b|a", "data\\sprite\\npc|Guard",
                         "data\\sprite\\\xC2\xB8\xC3\xB3\xC2\xBD\xC2\xBA\xC3\x85\xC3\x8D|poring"}));
    EXPECT_EQ(
        all[4].dump(),
        R"({"name":"Guard","folder":"data\\sprite\\npc","act_path":"data\\sprite\\npc\\Guard.ACT","spr_path":"data\\sprite\\npc\\Guard.spr"})");
    // As columns: the same pairs, each folder named once, the SPR path made from the ACT path,
    // in a text of ASCII only.
    const std::string text = call("grf_list_all_sprites", {{"grfPath", grf}, {"columns", true}}).payload;
    EXPECT_TRUE(
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    const json columns = json::parse(text);
    ASSERT_EQ(columns["names"].size(), all.size());
    ASSERT_EQ(columns["folder"].size(), all.size());
    ASSERT_EQ(columns["paths"].size(), all.size());
    // Six pairs lie in six different folders; A and a count as two, as folders are told apart by
    // their exact spelling.
    EXPECT_EQ(columns["folders"].size(), 6u);
    // Rebuilds each row from the columns and compares it with the row form, so both forms must
    // list the pairs in the same order.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string act = columns["paths"][i];
        const auto text_of = [&](const char* key) { return all[i][key].get<std::string>(); };
        EXPECT_EQ(columns["names"][i].get<std::string>(), text_of("name")) << i;
        EXPECT_EQ(columns["folders"][columns["folder"][i].get<std::size_t>()].get<std::string>(),
                  text_of("folder"))
            << i;
        EXPECT_EQ(act, text_of("act_path")) << i;
        // Only the last three characters are replaced, and always by lower case: Guard.ACT gives
        // Guard.spr, although the table spells that entry guard.Spr.
        EXPECT_EQ(act.substr(0, act.size() - 3) + "spr", text_of("spr_path")) << i;
    }
    EXPECT_EQ(
        call("grf_list_npc_sprites", {{"grfPath", grf}}).payload,
        R"([{"name":"Guard","act_path":"data\\sprite\\npc\\Guard.ACT","spr_path":"data\\sprite\\npc\\Guard.spr"}])");
    // Here the folder is decoded as Korean, while the list of all sprites above shows the same
    // folder byte by byte.
    EXPECT_EQ(ok("grf_list_mob_sprites", {{"grfPath", grf}})[0]["act_path"],
              "data\\sprite\\몬스터\\poring.act");

    // The names in the answer come from the paths asked for, not from the table: GUARD.ACT is
    // returned as typed although the entry is Guard.ACT.
    EXPECT_EQ(
        call("grf_extract_sprite", {{"grfPath", grf},
                                    {"actPath", "DATA\\SPRITE\\NPC\\GUARD.ACT"},
                                    {"sprPath", "data\\sprite\\npc\\Guard.spr"}})
            .payload,
        R"({"spr_name":"Guard.spr","spr_data":"Z3VhcmQgc3By","act_name":"GUARD.ACT","act_data":"Z3VhcmQgYWN0"})");
    // Neither path finds an entry here, and the ACT is the one reported, so it is looked up first.
    EXPECT_EQ(error("grf_extract_sprite",
                    {{"grfPath", grf}, {"actPath", "data/sprite/npc/Guard.act"}, {"sprPath", "x"}}),
              "ACT not found: data/sprite/npc/Guard.act");
    EXPECT_EQ(
        error("grf_extract_sprite", {{"grfPath", grf}, {"actPath", "top.act"}, {"sprPath", "none.spr"}}),
        "SPR not found: none.spr");
    // The SPR entry exists but cannot be unpacked; the prefix tells which half of the pair failed.
    EXPECT_EQ(error("grf_extract_sprite",
                    {{"grfPath", grf}, {"actPath", "top.act"}, {"sprPath", "data\\broken.bmp"}}),
              "SPR: Decompress 'data\\broken.bmp': incorrect header check");

    EXPECT_EQ(
        call("grf_extract_all_sprites", {{"grfPath", grf}, {"spriteType", "mob"}}).payload,
        R"([{"spr_name":"poring.spr","spr_data":"cG9yaW5nIHNwcg==","act_name":"poring.act","act_data":"cG9yaW5nIGFjdA=="}])");
    // The type is compared with its case: "MOB" is not taken as "mob", and the answer holds the
    // NPC sprites.
    EXPECT_EQ(ok("grf_extract_all_sprites", {{"grfPath", grf}, {"spriteType", "MOB"}})[0]["act_name"],
              "Guard.ACT");
}

// Drives the file pickers with scripted dialog answers. Each call that opens a dialog uses up the
// next answer, so the calls below must stay in the order of the list; once it is used up, a pick
// counts as cancelled and gives null.
TEST(SpritePickers, PicksAndReads) {
    test::TempDir dir;
    test::FakeApp fake;
    // The two names differ in case in both stem and extension, so the partner can only be found by
    // a search that ignores case.
    write_file(dir.path() / "Poring.ACT", "act bytes");
    write_file(dir.path() / "poring.SPR", "spr bytes");
    write_file(dir.path() / "x.act", "lonely");
    write_file(dir.path() / "empty.act", "");
    write_file(dir.path() / "d.act", "folder spr");
    // A folder with the name of a partner: it is found as the match for d.act and then fails when
    // read, which gives another message than a missing partner.
    fs::create_directories(dir.path() / "d.spr");
    const std::string p = dir.path().string();
    fake.dialogs.answers = {
        std::nullopt,
        std::vector<std::string>{p + "/Poring.ACT"},
        std::vector<std::string>{p + "/x.act"},
        std::vector<std::string>{p + "/d.act"},
        std::vector<std::string>{p + "/Poring.ACT", p + "/x.act", "http://host/y.act",
                                 "file://" + p + "/Poring.ACT"},
        std::vector<std::string>{p + "/empty.act"},
        std::vector<std::string>{"file://remote/x.spr"},
        std::vector<std::string>{"file://localhost" + p + "/poring.SPR"},
    };
    auto call = [&](const char* name) { return test::call(fake.app, name, "{}"); };
    EXPECT_EQ(call("pick_and_read_spr_act").payload, "null");
    EXPECT_EQ(
        call("pick_and_read_spr_act").payload,
        R"({"spr_name":"Poring.spr","spr_data":"c3ByIGJ5dGVz","act_name":"Poring.ACT","act_data":"YWN0IGJ5dGVz"})");
    EXPECT_EQ(call("pick_and_read_spr_act").payload, "Could not find matching SPR file: " + p + "/x.spr");
    EXPECT_EQ(call("pick_and_read_spr_act").payload, "Failed to read SPR: Is a directory (os error 21)");
    // Each pick that does not read is answered in its place, named with its reason.
    auto bulk = json::parse(call("pick_and_read_spr_act_bulk").payload);
    ASSERT_EQ(bulk.size(), 4u);
    EXPECT_EQ(bulk[0]["act_name"], "Poring.ACT");
    EXPECT_EQ(
        bulk[1].dump(),
        json({{"act_name", "x.act"}, {"error", "Could not find matching SPR file: " + p + "/x.spr"}}).dump());
    EXPECT_EQ(bulk[2].dump(),
              json({{"act_name", "http://host/y.act"}, {"error", "URL is not a valid path"}}).dump());
    EXPECT_EQ(bulk[3]["act_name"], "Poring.ACT");
    EXPECT_FALSE(bulk[3].contains("error"));
    // An empty file is a valid pick, with empty data and no error.
    EXPECT_EQ(call("pick_and_read_act").payload,
              R"({"path":")" + p + R"(/empty.act","name":"empty.act","data":""})");
    // A file URL naming another host is refused, while the next call shows that "localhost" is
    // accepted and taken off the path.
    EXPECT_EQ(call("pick_spr_file").payload, "URL is not a valid path");
    EXPECT_EQ(call("pick_spr_file").payload, "\"" + p + "/poring.SPR\"");
    EXPECT_EQ(call("pick_grf_file").payload, "null");
    EXPECT_EQ(call("pick_and_read_spr_act_bulk").payload, "null");

    // Ten calls opened ten dialogs, the two cancelled at the end included. The indices below count
    // calls from 0: 4 is the first bulk pick, 6 the first SPR pick and 8 the GRF pick.
    ASSERT_EQ(fake.dialogs.seen_filters.size(), 10u);
    EXPECT_EQ(fake.dialogs.seen_filters[0][0].name, "ACT Files");
    EXPECT_EQ(fake.dialogs.seen_filters[0][0].extensions, (std::vector<std::string>{"act", "ACT"}));
    EXPECT_EQ(fake.dialogs.seen_filters[6][0].name, "Sprite Files");
    EXPECT_EQ(fake.dialogs.seen_filters[8][0].name, "GRF Files");
    EXPECT_EQ(fake.dialogs.seen_filters[8][0].extensions, (std::vector<std::string>{"grf", "GRF"}));
    EXPECT_TRUE(fake.dialogs.seen_multiple[4]);
    EXPECT_FALSE(fake.dialogs.seen_multiple[1]);
}

// Pairs that together pass the answer's budget are refused before any is read (the files are
// sparse: reading them would cost their whole size).
TEST(SpritePickers, BulkAnswerHasOneBudget) {
    test::TempDir dir;
    test::FakeApp fake;
    std::vector<std::string> picks;
    for (const char* stem : {"a", "b"}) {
        write_file(dir.path() / (std::string(stem) + ".act"), "");
        // Each ACT is 100 MiB, so the two are 200 MiB as files, under the limit. In Base64, which
        // writes 4 characters for 3 bytes, they come to about 267 MiB and pass it, so the budget
        // has to count the encoded size.
        fs::resize_file(dir.path() / (std::string(stem) + ".act"), 100ull << 20);
        write_file(dir.path() / (std::string(stem) + ".SPR"), "spr");
        picks.push_back((dir.path() / (std::string(stem) + ".act")).string());
    }
    write_file(dir.path() / "c.act", "act");
    write_file(dir.path() / "c.spr", "spr");
    fake.dialogs.answers = {picks, std::vector<std::string>{(dir.path() / "c.act").string()}};
    CallOutcome both = test::call(fake.app, "pick_and_read_spr_act_bulk", "{}");
    EXPECT_FALSE(both.ok);
    EXPECT_EQ(both.payload, "The picked sprites come to more than 256 MiB; pick a few at a time");
    // The budget belongs to one call: after the refusal, a small pair goes through.
    CallOutcome one = test::call(fake.app, "pick_and_read_spr_act_bulk", "{}");
    // Prints only the start of the payload on failure, as an answer here could be very long.
    ASSERT_TRUE(one.ok) << one.payload.substr(0, 200);
    auto answer = json::parse(one.payload);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0]["act_data"], "YWN0");
}

}  // namespace
}  // namespace tovik
