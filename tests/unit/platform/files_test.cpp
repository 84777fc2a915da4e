// The POSIX file access: the guarantees the archive and output code build on.
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed by the end of the statement, and the
// caller's next open sees the bytes.
void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty text, so comparing with non-empty content also
// catches a file that has gone.
std::string got(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

files::Handle open_folder(const fs::path& path) {
    auto folder = files::open(path, {.folder = true});
    EXPECT_TRUE(folder.ok());
    return std::move(*folder);
}

// A link planted where a file or folder is about to be made never sends the write elsewhere.
TEST(PosixFiles, NoFollowOpensRefuseAPlantedLink) {
    test::TempDir dir;
    put(dir.path() / "outside.txt", "kept");
    fs::create_directory(dir.path() / "outside");
    // Both links lead to something real, so the replacing open and the folder open below would
    // succeed if they followed them.
    fs::create_symlink(dir.path() / "outside.txt", dir.path() / "file_link");
    fs::create_symlink(dir.path() / "outside", dir.path() / "folder_link");
    files::Handle folder = open_folder(dir.path());

    // Create with exclusive counts a link as a name already taken, so the refusal shows as EEXIST
    // and not as the ELOOP of no_follow.
    const files::OpenOptions new_file{
        .access = files::Access::Write, .create = true, .exclusive = true, .no_follow = true};
    auto exclusive = files::open_at(folder, "file_link", new_file);
    ASSERT_FALSE(exclusive.ok());
    EXPECT_EQ(exclusive.error().code, EEXIST);
    // Without exclusive an existing name is acceptable, so only no_follow stands between this open
    // and emptying outside.txt.
    auto replacing =
        files::open_at(folder, "file_link",
                       {.access = files::Access::Write, .create = true, .truncate = true, .no_follow = true});
    ASSERT_FALSE(replacing.ok());
    EXPECT_EQ(replacing.error().code, ELOOP);
    auto into_folder = files::open_at(folder, "folder_link", {.no_follow = true, .folder = true});
    // Linux says ENOTDIR for a link opened as a folder, other systems ELOOP.
    ASSERT_FALSE(into_folder.ok());
    EXPECT_TRUE(into_folder.error().code == ENOTDIR || into_folder.error().code == ELOOP);
    EXPECT_EQ(got(dir.path() / "outside.txt"), "kept");

    auto link = files::link_status_at(folder, "file_link");
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link->kind, files::FileKind::Link);
}

TEST(PosixFiles, ExclusiveCreateLeavesAnExistingFileAlone) {
    test::TempDir dir;
    put(dir.path() / "a.txt", "old");
    auto made = files::open(dir.path() / "a.txt",
                            {.access = files::Access::Write, .create = true, .exclusive = true});
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().code, EEXIST);
    EXPECT_EQ(got(dir.path() / "a.txt"), "old");
}

// What open_existing reports for each kind of name; a named pipe must not wait for a writer.
TEST(PosixFiles, OpenExistingSaysWhatWasOpened) {
    test::TempDir dir;
    put(dir.path() / "file", "12345");
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    // The size is compared for the regular file only, since what a folder reports as its size
    // depends on the file system.
    struct Case {
        const char* name;
        files::FileKind kind;
        std::uint64_t size;
    };
    for (const Case& c :
         {Case{"file", files::FileKind::Regular, 5}, Case{"folder", files::FileKind::Folder, 0},
          Case{"pipe", files::FileKind::Other, 0}}) {
        // Nothing opens the pipe for writing, so a plain blocking open for reading would hang the
        // test here.
        auto opened = files::open_existing(dir.path() / c.name);
        ASSERT_TRUE(opened.ok()) << c.name;
        EXPECT_EQ(opened->info.kind, c.kind) << c.name;
        if (c.kind == files::FileKind::Regular) {
            EXPECT_EQ(opened->info.size_in_bytes, c.size);
        }
    }
    auto missing = files::open_existing(dir.path() / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(PosixFiles, PositionedWritesAndReadsMeetAtTheirOffsets) {
    test::TempDir dir;
    auto file = files::open(dir.path() / "f", {.access = files::Access::ReadWrite, .create = true});
    ASSERT_TRUE(file.ok());
    // Writing at 6 in the empty file makes it 10 bytes long, with bytes 0 to 5 reading as zeros;
    // the second write covers 0 to 3 and leaves 4 and 5 zero.
    ASSERT_TRUE(files::write_all_at(*file, "tail", 6).ok());
    ASSERT_TRUE(files::write_all_at(*file, "head", 0).ok());
    char buffer[16] = {};
    auto n = files::read_at(*file, buffer, sizeof buffer, 0);
    ASSERT_TRUE(n.ok());
    // The length is given because a text built from the bare literal would stop at the first zero
    // byte, after "head".
    EXPECT_EQ(std::string(buffer, *n), std::string("head\0\0tail", 10));
    // Offset 10 is exactly the end: the read succeeds with a count of zero instead of failing.
    auto past_end = files::read_at(*file, buffer, sizeof buffer, 10);
    ASSERT_TRUE(past_end.ok());
    EXPECT_EQ(*past_end, 0u);
    ASSERT_TRUE(files::truncate(*file, 4).ok());
    ASSERT_TRUE(files::sync_data(*file).ok());
    EXPECT_EQ(files::status(*file)->size_in_bytes, 4u);
}

// The output folder's lock: a second open waits until the first handle goes.
// A rename that never replaces leaves a taken name, file or folder, as it was.
TEST(PosixFiles, ARenameWithoutReplacingRefusesATakenName) {
    test::TempDir dir;
    const fs::path from = dir.path() / "from", file = dir.path() / "file", folder = dir.path() / "folder";
    put(from, "moved");
    put(file, "kept");
    fs::create_directory(folder);
    // A plain POSIX rename would replace the file and refuse the folder with EISDIR; here both
    // must give EEXIST.
    for (const fs::path& taken : {file, folder}) {
        auto refused = files::rename_no_replace(from, taken);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, EEXIST);
    }
    EXPECT_EQ(got(file), "kept");
    // The source has to survive both refusals for this move to succeed.
    ASSERT_TRUE(files::rename_no_replace(from, dir.path() / "free"));
    EXPECT_EQ(got(dir.path() / "free"), "moved");
    EXPECT_FALSE(fs::exists(from));
}

TEST(PosixFiles, AnExclusiveLockHoldsUntilItsHandleCloses) {
    test::TempDir dir;
    const files::OpenOptions lock_file{.access = files::Access::ReadWrite, .create = true};
    // Both opens are in one process, so the lock has to belong to the open file and not to the
    // process, or the second attempt would be granted too.
    auto first = files::open(dir.path() / "lock", lock_file);
    auto second = files::open(dir.path() / "lock", lock_file);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(*files::try_lock_exclusive(*first));
    // A lock held elsewhere is a successful result holding false, not an error.
    EXPECT_FALSE(*files::try_lock_exclusive(*second));
    ASSERT_TRUE(first->close().ok());
    EXPECT_TRUE(*files::try_lock_exclusive(*second));
}

TEST(PosixFiles, AUniqueFileGetsItsOwnNameAndOwnerOnlyAccess) {
    test::TempDir dir;
    std::string pattern = (dir.path() / ".out.tmp-XXXXXX").string();
    // The call writes the chosen name back into its argument, so the pattern is copied first.
    const std::string before = pattern;
    auto made = files::make_unique_file(pattern);
    ASSERT_TRUE(made.ok());
    EXPECT_NE(pattern, before);
    auto info = files::status(fs::path(pattern));
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->permissions, 0600u);
    // Starting from the same pattern while the first file still exists must lead to a different
    // name.
    std::string again = before;
    auto other = files::make_unique_file(again);
    ASSERT_TRUE(other.ok());
    EXPECT_NE(again, pattern);
}

}  // namespace
}  // namespace tovik
