// Robe sprite folders: SPR reading, template choice, path safety and copy failures.
#include "commands/generate/robe_sprites.hpp"

#include <gtest/gtest.h>

#include "support/run_support.hpp"
#include "support/test_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// "SP", minor and major version, indexed count, RGBA count.
std::string spr(int major, int minor, int indexed, int rgba) {
    // Both counts are 16 bit with the low byte first, and their high bytes are fixed at 0, so a
    // count given here must stay at or below 255. The braces build the string byte by byte and
    // keep the zeros: spr(2, 0, 8, 3) is 'S', 'P', 0, 2, 8, 0, 3, 0.
    return std::string{'S',
                       'P',
                       static_cast<char>(minor),
                       static_cast<char>(major),
                       static_cast<char>(indexed),
                       0,
                       static_cast<char>(rgba),
                       0};
}

// The bytes may be cut short or start wrongly; such a header is expected to count as 0, not to
// raise an error.
struct CountCase {
    std::string bytes;
    std::uint32_t count;
};

class SprImageCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SprImageCount, CountsTheImages) {
    EXPECT_EQ(spr_image_count(GetParam().bytes), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, SprImageCount,
                         ::testing::Values(CountCase{spr(2, 0, 8, 3), 11}, CountCase{spr(2, 1, 8, 2), 10},
                                           CountCase{spr(1, 1, 8, 3), 8}, CountCase{spr(1, 2, 8, 3), 11},
                                           CountCase{spr(2, 0, 8, 3).substr(0, 6), 8},
                                           CountCase{spr(2, 0, 8, 3).substr(0, 5), 0},
                                           CountCase{"XP" + spr(2, 0, 8, 3).substr(2), 0}),
                         [](const auto& info) {
                             // The counts 11, 8 and 0 each occur twice, so the index is passed
                             // along: GoogleTest needs distinct names within a suite.
                             return test::case_name(std::to_string(info.param.count) + " images", info.index);
                         });

struct NameCase {
    std::string name;
    std::string error;  // "" when the name is accepted
};

class RobeFolderNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(RobeFolderNames, RefuseWhatCouldLeaveTheFolder) {
    // The row index counts from zero and the message from one, so 2 here matches "garment row 3"
    // in kCannotName.
    Result<void> checked = check_robe_folder_name(GetParam().name, 2);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(checked) << checked.error();
    } else {
        // ASSERT ends the test here, so error() is not asked of a result that holds none.
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), GetParam().error);
    }
}

// Ends with the opening quote, so each case appends the name, the closing quote and the reason.
constexpr const char* kCannotName = "garment row 3: the sprite name \"";
// "" and "." would mean the robe folder itself and get a text of their own. "../x" is reported for
// its separator, not its dots, so the separator check comes before the one for "..", which the
// bare ".." reaches. A leading dot, a space and Korean letters are accepted. The NUL case gives
// its length of 3, in the name and in the error, because a literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, RobeFolderNames,
    ::testing::Values(
        NameCase{"Angel Wing", ""}, NameCase{"날개", ""}, NameCase{".x", ""},
        NameCase{".", std::string(kCannotName) +
                          ".\" names no robe sprite folder; give the garment a sprite name"},
        NameCase{"",
                 std::string(kCannotName) + "\" names no robe sprite folder; give the garment a sprite name"},
        NameCase{"a\nb",
                 std::string(kCannotName) + "a\nb\" cannot name a robe sprite folder: it holds a line feed"},
        NameCase{"../x", std::string(kCannotName) +
                             "../x\" cannot name a robe sprite folder: it holds a path separator"},
        NameCase{"a\\b", std::string(kCannotName) +
                             "a\\b\" cannot name a robe sprite folder: it holds a path separator"},
        NameCase{"/etc", std::string(kCannotName) +
                             "/etc\" cannot name a robe sprite folder: it holds a path separator"},
        NameCase{"..", std::string(kCannotName) + "..\" cannot name a robe sprite folder: it holds \"..\""},
        NameCase{"C:wing",
                 std::string(kCannotName) + "C:wing\" cannot name a robe sprite folder: it holds a drive"},
        NameCase{std::string("a\0b", 3), std::string(kCannotName) + std::string("a\0b", 3) +
                                             "\" cannot name a robe sprite folder: it holds a NUL"}),
    [](const auto& info) { return test::case_name(info.param.name, info.index); });

// Packs three bytes into 24 bits and writes them as four 6-bit digits, so "Man" becomes "TWFu".
// The 8-byte headers from spr() become 12 characters ending in one "=".
std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast stops a byte of 0x80 or more from being sign-extended, which would set bits
        // outside its own eight.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        // A byte missing from the last group turns its digit into padding: one byte left over
        // gives "==", two give "=".
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

json garment(const std::string& sprite, json extra = json::object()) {
    json row = {{"sprite_name", sprite}, {"display_name", "Wing"}, {"slot", "0"},
                {"defense", "0"},        {"weight", "1"},          {"refineable", "0"}};
    // Keys in extra replace the defaults or are added to them, which is how a row gets its
    // spr_data or spr_path.
    row.update(extra);
    return row;
}

// The rows must be an array, so a single garment is passed in braces too.
json params(json rows) {
    return {{"item_id_start", 19000}, {"spriterobe_id_start", 200}, {"costume", false}, {"garments", rows}};
}

// A small template tree: two robe folders (the first by name wins), files beside the groups
// and a folder inside a group, which are not copied.
void make_templates(const fs::path& root) {
    const fs::path robes = root / "sprite_template" / "data" / "sprite";
    for (const char* file : {"robe_a/group1/f1.act", "robe_a/group1/f2.spr", "robe_a/group2/g.txt",
                             "robe_a/loose.txt", "robe_a/group1/inner/deep.txt", "robe_b/group1/other.txt"}) {
        fs::create_directories((robes / file).parent_path());
        // Each file holds its own path, so a test can tell from a copy's content which template it
        // came from.
        test::write_file(robes / file, std::string("template ") + file);
    }
    // The second tree, with a single file, serves robes of more than ten images; its m.act in the
    // output shows that it was chosen.
    const fs::path more = root / "sprite_template_more" / "data" / "sprite" / "more_robe" / "group1";
    fs::create_directories(more);
    test::write_file(more / "m.act", "more");
}

// Every file under the folder, relative, in sorted order.
std::vector<std::string> tree(const fs::path& folder) {
    std::vector<std::string> files;
    // The directory iterator throws on a missing folder; an empty list lets a test compare a tree
    // that was not created.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    // Directory order is unspecified, so the list is sorted before it is compared with a fixed
    // one.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RobeSprites, CopiesTheChosenTemplate) {
    test::GeneratorRun run;
    make_templates(run.dir.path());
    const std::string eleven = spr(2, 0, 8, 3);
    const fs::path picked = run.dir.path() / "picked.spr";
    // Ten images, one fewer than the other header, so the two rows sit on either side of the limit
    // between the templates.
    test::write_file(picked, spr(2, 0, 8, 2));
    json rows = {garment(" Angel Wing ", {{"spr_data", base64(eleven)}}),
                 garment("Cape", {{"spr_path", "\\\\?\\" + picked.string()}, {"spr_data", "not base64!"}}),
                 garment("Plain")};
    CallOutcome outcome = run.run("generate_garments", params(rows));
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    const fs::path robe = run.out("garment") / "data" / "sprite" / "robe_a";
    // Eleven images bring m.act from the larger template, yet the copy still goes under robe_a.
    // Cape, with ten, and Plain, with no SPR, get the regular groups. loose.txt and inner/deep.txt
    // are absent, and Plain has no SPR of its own.
    EXPECT_EQ(tree(robe), (std::vector<std::string>{
                              "Angel Wing/Angel Wing.spr", "Angel Wing/group1/m.act", "Cape/Cape.spr",
                              "Cape/group1/f1.act", "Cape/group1/f2.spr", "Cape/group2/g.txt",
                              "Plain/group1/f1.act", "Plain/group1/f2.spr", "Plain/group2/g.txt"}));
    EXPECT_EQ(test::read_file(robe / "Angel Wing" / "Angel Wing.spr"), eleven);
    EXPECT_EQ(test::read_file(robe / "Cape" / "Cape.spr"), spr(2, 0, 8, 2));
    EXPECT_EQ(test::read_file(robe / "Plain" / "group1" / "f1.act"), "template robe_a/group1/f1.act");
    // Comparing the whole sprite folder with robe_a's own files proves that neither robe_b nor
    // more_robe left a file beside it.
    EXPECT_EQ(tree(run.out("garment") / "data" / "sprite"), [&] {
        std::vector<std::string> all;
        for (const std::string& f : tree(robe)) all.push_back("robe_a/" + f);
        return all;
    }());
}

// A link planted where a copy goes is replaced, not written through.
TEST(RobeSprites, APlantedLinkIsReplacedNotFollowed) {
    test::GeneratorRun run;
    make_templates(run.dir.path());
    const fs::path outside = run.dir.path() / "outside.txt";
    test::write_file(outside, "keep me");
    // The output folders are made before the run, so the link already waits at the path of the
    // first copy.
    const fs::path group = run.out("garment") / "data" / "sprite" / "robe_a" / "Plain" / "group1";
    fs::create_directories(group);
    fs::create_symlink(outside, group / "f1.act");
    CallOutcome outcome = run.run("generate_garments", params({garment("Plain")}));
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(test::read_file(outside), "keep me");
    // Reading through a link would show the right text as well, so the link itself must be gone.
    EXPECT_FALSE(fs::is_symlink(group / "f1.act"));
    EXPECT_EQ(test::read_file(group / "f1.act"), "template robe_a/group1/f1.act");
}

// A link or a file planted in place of a folder of the robe tree is refused, with a text that
// says which, and nothing is written.
TEST(RobeSprites, APlantedFolderLinkOrFileIsRefused) {
    struct Planted {
        std::string relative;  // below the robe folder
        bool link;
        std::string why;
    };
    // The Plain/group2 case leaves group1 free to be copied; the empty tree expected below shows
    // that folders are checked before the first file is written.
    for (const Planted& planted :
         {Planted{"Plain", true, "it is a symbolic link, and the output tree is never written through links"},
          Planted{"Plain/group2", true,
                  "it is a symbolic link, and the output tree is never written through links"},
          Planted{"Plain", false, "it is a file, not a folder"}}) {
        test::GeneratorRun run;
        make_templates(run.dir.path());
        test::TempDir outside;
        const fs::path robe = run.out("garment") / "data" / "sprite" / "robe_a";
        const fs::path at = robe / planted.relative;
        // Just the parents are made, so the place itself is free for the link or the file.
        fs::create_directories(at.parent_path());
        if (planted.link)
            fs::create_directory_symlink(outside.path(), at);
        else
            test::write_file(at, "mine");
        CallOutcome outcome = run.run("generate_garments", params({garment("Plain")}));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.payload,
                  "the robe sprite folder " + at.string() + " cannot be created: " + planted.why);
        EXPECT_TRUE(fs::is_empty(outside.path()));
        EXPECT_FALSE(run.exists("garment", "itemdb.yml"));
        // A planted file is still there as the one regular file. A planted link adds nothing to
        // the list, as it points to a folder and the iterator does not descend into it.
        EXPECT_EQ(tree(robe), planted.link ? std::vector<std::string>{} : std::vector<std::string>{"Plain"});
    }
}

TEST(RobeSprites, FallbackRootServesWhenTheResourceDirectoryHasNone) {
    test::GeneratorRun run;
    test::TempDir elsewhere;
    make_templates(elsewhere.path());
    Result<GenerateGarmentsParams> decoded =
        decode_record<GenerateGarmentsParams>(params({garment("Plain")}));
    ASSERT_TRUE(decoded);
    // Called directly, not by command name, to hand over the list of fallback roots; the run's own
    // folder has no templates.
    ASSERT_TRUE(generate_garments(run.fake.app, *decoded, test::fake_translate, {elsewhere.path()}));
    EXPECT_EQ(tree(run.out("garment") / "data" / "sprite" / "robe_a" / "Plain"),
              (std::vector<std::string>{"group1/f1.act", "group1/f2.spr", "group2/g.txt"}));
}

// The folders as shipped hold notes only: no robe folder, so text files only.
TEST(RobeSprites, ShippedTemplateFoldersGiveTextFilesOnly) {
    test::GeneratorRun run;
    fs::copy(fs::path(TOVIK_SOURCE_DIR) / "sprite_template", run.dir.path() / "sprite_template",
             fs::copy_options::recursive);
    // Without this check the test would also pass if the template tree were simply absent.
    ASSERT_TRUE(fs::exists(run.dir.path() / "sprite_template" / "data" / "sprite"));
    // The missing SPR file is no error here, since there is no robe folder to copy into; with a
    // template present the same path fails the command, as unreadable_spr_path below shows.
    json rows = {garment("Plain", {{"spr_path", "/nowhere/missing.spr"}})};
    CallOutcome outcome = run.run("generate_garments", params(rows));
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_TRUE(run.exists("garment", "custom_iteminfo.lua"));
    EXPECT_FALSE(fs::exists(run.out("garment") / "data"));
}

struct FailedCopy {
    const char* name;
    json row;
    std::string blocking_folder;  // made a folder where the run writes a file; "" for none
    std::string error;            // {out} stands for the garment folder
};

class RobeSpriteFailures : public ::testing::TestWithParam<FailedCopy> {};

TEST_P(RobeSpriteFailures, FailTheCommand) {
    test::GeneratorRun run;
    make_templates(run.dir.path());
    // A folder at the path of an output file makes that write fail on purpose.
    if (!GetParam().blocking_folder.empty())
        fs::create_directories(run.out("garment") / GetParam().blocking_folder);
    // The faulty row comes second, behind a good one, so the messages name row 2 and the good row
    // must not rescue the run.
    CallOutcome outcome = run.run("generate_garments", params({garment("Plain"), GetParam().row}));
    EXPECT_FALSE(outcome.ok);
    std::string error = GetParam().error;
    for (auto [mark, path] : {std::pair{"{out}", run.out("garment")}, std::pair{"{res}", run.dir.path()}})
        if (size_t at = error.find(mark); at != std::string::npos) error.replace(at, 5, path.string());
    EXPECT_EQ(outcome.payload, error);
    // A failed command must not open an output folder through the launcher.
    EXPECT_TRUE(run.fake.launcher.folders.empty());
}

// The first case has valid data beside the unreadable path: the path's failure is reported and the
// data is no fallback. "TW u" shows that a space inside base64 is refused, not skipped. "TWFu"
// decodes to "Man", which is no SPR header and so counts 0 images, yet it is still accepted as
// data and gets as far as the blocked write.
INSTANTIATE_TEST_SUITE_P(
    Cases, RobeSpriteFailures,
    ::testing::Values(
        FailedCopy{"unreadable_spr_path",
                   garment("Cape", {{"spr_path", "/nowhere/missing.spr"}, {"spr_data", "TWFu"}}), "",
                   "garment row 2: the SPR file /nowhere/missing.spr cannot be read: No such file or "
                   "directory (os error 2)"},
        FailedCopy{"spr_data_not_base64", garment("Cape", {{"spr_data", "TW u"}}), "",
                   "garment row 2: the SPR data is not valid base64"},
        FailedCopy{"spr_not_written", garment("Cape", {{"spr_data", "TWFu"}}),
                   "data/sprite/robe_a/Cape/Cape.spr",
                   "generated/garment/data/sprite/robe_a/Cape/Cape.spr cannot be written to: a folder "
                   "stands where the file should be. Nothing was changed."},
        FailedCopy{
            "template_not_copied", garment("Cape"), "data/sprite/robe_a/Cape/group2/g.txt",
            "generated/garment/data/sprite/robe_a/Cape/group2/g.txt cannot be written to: a folder stands "
            "where the file should be. Nothing was changed."}),
    [](const auto& info) { return std::string(info.param.name); });

// An unsafe sprite name stops the run before the garment folder exists.
TEST(RobeSprites, UnsafeNameWritesNothing) {
    test::GeneratorRun run;
    make_templates(run.dir.path());
    // The valid first row must not be written either, so the names of all rows are checked before
    // any output.
    CallOutcome outcome = run.run("generate_garments", params({garment("ok"), garment("../../escape")}));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload,
              "garment row 2: the sprite name \"../../escape\" cannot name a robe sprite folder: it holds a "
              "path separator");
    EXPECT_FALSE(fs::exists(run.dir.path() / "generated"));
}

}  // namespace
}  // namespace tovik::generate
