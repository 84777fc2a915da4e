// read_last_ids over the headgear output, and clear_generated_files.
#include <gtest/gtest.h>

#include "commands/generate/generators.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Checks how the last used ids are read back from the headgear output and how the generated files
// are emptied. Each test points a fake app at a temporary resource directory, plants files under
// generated/, calls read_last_ids or clear_generated_files and compares the result with what is on
// disk. The id reader takes the largest number from each of two files and gives no value where no
// line counts. Both functions fail with the same text when the resource directory cannot be
// resolved.
struct LastIdsCase {
    const char* name;
    std::optional<std::string> accessory_ids;
    std::optional<std::string> item_db;
    std::optional<std::uint32_t> view_id;
    std::optional<std::uint32_t> item_id;
};

class ReadLastIds : public testing::TestWithParam<LastIdsCase> {};

TEST_P(ReadLastIds, TakesTheLargestNumberOfMatchingLines) {
    const LastIdsCase& c = GetParam();
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    const fs::path folder = dir.path() / "generated" / "headgear";
    fs::create_directories(folder);
    // An absent text leaves the file missing, while an empty string creates an empty one; the
    // reader must give no id in both cases.
    if (c.accessory_ids) write_file(folder / "accessoryid.txt", *c.accessory_ids);
    if (c.item_db) write_file(folder / "item_db_equip.yml", *c.item_db);
    Result<LastIds> ids = read_last_ids(fake.app);
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->last_view_id, c.view_id);
    EXPECT_EQ(ids->last_item_id, c.item_id);
}

// In the accessory file the digits after the equals sign are joined: "1 2" reads as 12, and "no
// equals 99" is passed over or 99 would win. 4294967296 is one more than 32 bits hold, so that
// line is skipped and 7 remains. In the item file a line counts when it has an id key in either
// case, and then all its digits join: "getitem 7, 1; // id: 3" gives 713, which beats 500. One
// byte that is not UTF-8 makes the whole file give nothing, even though a 5 stands before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLastIds,
    testing::Values(
        LastIdsCase{"missing_files", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        LastIdsCase{"empty_files", std::string(""), std::string(""), std::nullopt, std::nullopt},
        LastIdsCase{"digits_before_equals_do_not_count",
                    std::string("    ACCESSORY_hat9 = 25,\n    ACCESSORY_b = 26,\n"), std::nullopt, 26u,
                    std::nullopt},
        LastIdsCase{"digits_after_equals_join", std::string("a = 1 2\nb = -5\nc =\nno equals 99\n"),
                    std::nullopt, 12u, std::nullopt},
        LastIdsCase{"out_of_range_skipped", std::string("a = 4294967296\nb = 7\r\n"), std::nullopt, 7u,
                    std::nullopt},
        LastIdsCase{"id_key_any_case_view_ignored", std::nullopt,
                    std::string("  - Id: 500\n    View: 9999\n  - ID: 501\n"), std::nullopt, 501u},
        LastIdsCase{"script_line_with_id_counts_all_digits", std::nullopt,
                    std::string("  - Id: 500\n      getitem 7, 1; // id: 3\n"), std::nullopt, 713u},
        LastIdsCase{"not_utf8_is_null", std::string("a = 5 \xBE\n"), std::string("  - Id: 5 \xBE\n"),
                    std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLastIdsRun, CreatesNothingAndFollowsTheHeadgearOutput) {
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    Result<LastIds> none = read_last_ids(fake.app);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, LastIds{});
    // Reading must leave no trace when there is no output yet, not even an empty folder.
    EXPECT_FALSE(fs::exists(dir.path() / "generated"));

    GenerateParams params;
    // Two rows counted up from these starts take view ids 25 and 26 and item ids 31000 and 31001,
    // so the second row's pair is what must be read back.
    params.view_id_start = 25;
    params.item_id_start = 31000;
    params.items = {ItemRow{"hat1", "Hat", "U", "0", "0", "1", "1", "0", std::nullopt},
                    ItemRow{"hat2", "Hat", "U", "0", "0", "1", "1", "0", std::nullopt}};
    ASSERT_TRUE(generate_headgear(fake.app, params, test::fake_translate));
    Result<LastIds> ids = read_last_ids(fake.app);
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->last_view_id, 26u);
    EXPECT_EQ(ids->last_item_id, 31001u);

    // A directory that cannot be resolved is an error, unlike missing files, which succeed with no
    // ids.
    fake.resources.dir_ = std::nullopt;
    Result<LastIds> unresolved = read_last_ids(fake.app);
    ASSERT_FALSE(unresolved);
    EXPECT_EQ(unresolved.error(), "unable to resolve the resource directory");
}

// What a run killed before its commit left (a staging folder, a temporary journal) is removed
// when the last ids are read, as the next run would remove it.
TEST(ReadLastIdsRun, RemovesWhatAKilledRunStaged) {
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    const fs::path folder = dir.path() / "generated" / "headgear";
    fs::create_directories(folder / ".tovik-stage-Ab12Cd");
    // The staging folder is not empty, so removing it has to take its contents along.
    write_file(folder / ".tovik-stage-Ab12Cd" / "new-0", "half");
    write_file(folder / "..tovik-generate.journal.tmp-Zz12Yy", "half");
    write_file(folder / "accessoryid.txt", "a = 7\n");
    Result<LastIds> ids = read_last_ids(fake.app);
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->last_view_id, 7u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // The test never made the lock file: it comes from the read itself and is meant to stay.
    EXPECT_EQ(names, (std::vector<std::string>{".tovik-generate.lock", "accessoryid.txt"}));
}

class ClearGeneratedFiles : public testing::Test {
   protected:
    // The members are built before this body runs although they are declared further down, so dir
    // already has its path here.
    ClearGeneratedFiles() { fake.resources.dir_ = dir.path(); }
    fs::path generated() const { return dir.path() / "generated"; }
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories((generated() / relative).parent_path());
        write_file(generated() / relative, text);
    }

    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(ClearGeneratedFiles, WithoutOutputCreatesTheFoldersOnly) {
    ASSERT_TRUE(clear_generated_files(fake.app));
    for (const char* kind : {"headgear", "weapon", "garment", "etc"}) {
        EXPECT_TRUE(fs::is_directory(generated() / kind));
        EXPECT_TRUE(fs::is_empty(generated() / kind));
    }
    // Clearing hands no folder to the launcher.
    EXPECT_TRUE(fake.launcher.folders.empty());
}

TEST_F(ClearGeneratedFiles, EmptiesExactlyTheListedFilesThatExist) {
    put("headgear/itemInfo.lua", "x");
    put("garment/transparentitem.lua", "x");
    put("etc/itemmoveinfov5.txt", "x");
    // These three stand for output that clearing leaves alone: a sprite in a subfolder, a package
    // file and the shop list.
    put("garment/data/sprite/robe.spr", "robe");
    put("package/item_db.yml", "package");
    put("shop_npc.txt", "shop");
    ASSERT_TRUE(clear_generated_files(fake.app));
    EXPECT_EQ(read_file(generated() / "headgear/itemInfo.lua"), "");
    EXPECT_EQ(read_file(generated() / "garment/transparentitem.lua"), "");
    EXPECT_EQ(read_file(generated() / "etc/itemmoveinfov5.txt"), "");
    // A listed file that was missing is not created as an empty one.
    EXPECT_FALSE(fs::exists(generated() / "headgear/accname.txt"));
    EXPECT_EQ(read_file(generated() / "garment/data/sprite/robe.spr"), "robe");
    EXPECT_EQ(read_file(generated() / "package/item_db.yml"), "package");
    EXPECT_EQ(read_file(generated() / "shop_npc.txt"), "shop");
}

TEST_F(ClearGeneratedFiles, StopsAtTheFirstFileThatCannotBeEmptied) {
    put("headgear/item_db_equip.yml", "x");
    // A folder under the file's name cannot be opened for writing, which Linux reports as error
    // 21.
    fs::create_directories(generated() / "weapon/itemdb.yml");
    put("etc/item_db.yml", "kept");
    Result<void> cleared = clear_generated_files(fake.app);
    ASSERT_FALSE(cleared);
    EXPECT_EQ(cleared.error(),
              (generated() / "weapon" / "itemdb.yml").string() + ": Is a directory (os error 21)");
    // The files are emptied in order with no way back: the headgear file before the failure stays
    // empty, and the etc file after it is never reached.
    EXPECT_EQ(read_file(generated() / "headgear/item_db_equip.yml"), "");
    EXPECT_EQ(read_file(generated() / "etc/item_db.yml"), "kept");
}

// A link in place of the output tree's folders is refused, not followed, and a file there is named.
TEST_F(ClearGeneratedFiles, ALinkOrAFileInPlaceOfAFolderIsRefused) {
    struct Planted {
        std::string relative;
        bool link;
        std::string why;
    };
    for (const Planted& planted :
         {Planted{"generated", true,
                  "it is a symbolic link, and the output tree is never written through links"},
          Planted{"generated/garment", true,
                  "it is a symbolic link, and the output tree is never written through links"},
          Planted{"generated/etc", false, "it is a file, not a folder"}}) {
        // Each round gets directories of its own, so a link planted in one round cannot affect the
        // next; the fixture's own directory is not used here.
        test::TempDir resources, outside;
        fake.resources.dir_ = resources.path();
        // Through the garment link this file would stand at generated/garment/itemdb.yml, the name
        // of a generated file, so following the link could empty it.
        write_file(outside.path() / "itemdb.yml", "kept");
        const fs::path at = resources.path() / planted.relative;
        // Only the parent is made, because the link or file itself must still find its place free.
        fs::create_directories(at.parent_path());
        if (planted.link)
            fs::create_directory_symlink(outside.path(), at);
        else
            write_file(at, "mine");
        Result<void> cleared = clear_generated_files(fake.app);
        ASSERT_FALSE(cleared) << planted.relative;
        // The error names the planted path itself, not a file below it.
        EXPECT_EQ(cleared.error(), at.string() + ": " + planted.why);
        EXPECT_EQ(read_file(outside.path() / "itemdb.yml"), "kept");
    }
}

TEST_F(ClearGeneratedFiles, AnUnresolvedResourceDirectoryFailsWithItsText) {
    fake.resources.dir_ = std::nullopt;
    Result<void> cleared = clear_generated_files(fake.app);
    ASSERT_FALSE(cleared);
    EXPECT_EQ(cleared.error(), "unable to resolve the resource directory");
}

}  // namespace
}  // namespace tovik::generate
