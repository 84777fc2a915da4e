// The real archives of the shared corpus, through the commands.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every call builds and drops its own FakeApp, so calls within one test share no app object: what
// one of them changes reaches the next through the archive on disk.
CallOutcome run(const std::string& name, const json& args) {
    test::FakeApp fake;
    return test::call(fake.app, name, args.dump());
}

TEST(GrfCorpus, ArchivesListOrFailWithTheReaderTexts) {
    // The macro declares `corpus`, the folder that every archive path below is built from.
    TOVIK_REQUIRE_CORPUS(corpus);
    struct Case {
        const char* file;
        const char* answer;  // the whole error text, or the start of the listing
        bool ok;
    };
    // Raw strings keep both backslashes, as JSON escapes a single one. A listing prefix ending in
    // "}," also demands a further entry after the first, while "[]" can only be the whole, empty
    // listing.
    std::vector<Case> cases = {
        {"grf-loader_corrupted.grf", "File too small to be a GRF", false},
        {"grf-loader_incorrect-version.grf", "Unsupported GRF version 0x103 (only 0x200 is supported)",
         false},
        {"grf-loader_not-grf.grf", "Not a GRF file (bad signature)", false},
        {"rpatchur_102-empty.grf", "Unsupported GRF version 0x102 (only 0x200 is supported)", false},
        {"rpatchur_103-small.grf", "Unsupported GRF version 0x103 (only 0x200 is supported)", false},
        {"rpatchur_200-empty.grf", "[]", true},
        {"grf-loader_with-files.grf", R"([{"path":"raw","path_translated":null,"uncompressed_size":74},)",
         true},
        {"raglite_test.grf",
         R"([{"path":"subdirectory\\hello.txt","path_translated":null,"uncompressed_size":78},)", true},
    };
    for (const Case& c : cases) {
        auto out = run("grf_list_all_files", {{"grfPath", (corpus / "grf" / c.file).string()}});
        // EXPECT rather than ASSERT, so one archive that answers wrongly does not hide the results
        // of those after it.
        EXPECT_EQ(out.ok, c.ok) << c.file;
        if (c.ok) {
            EXPECT_TRUE(out.payload.starts_with(c.answer)) << c.file << ": " << out.payload;
        } else {
            EXPECT_EQ(out.payload, c.answer) << c.file;
        }
    }
}

TEST(GrfCorpus, EntriesReadAsTheLibrariesSay) {
    TOVIK_REQUIRE_CORPUS(corpus);
    const std::string with_files = (corpus / "grf" / "grf-loader_with-files.grf").string();
    struct Case {
        const char* path;
        const char* error;  // null: readable
    };
    // A listed entry need not be readable: "incorrect header check" is zlib's own text for data
    // that does not begin with a zlib header, passed on behind the entry's name.
    std::vector<Case> cases = {
        {"compressed", nullptr},
        {"raw", "Decompress 'raw': incorrect header check"},
        {"compressed-des-full", "Decompress 'compressed-des-full': incorrect header check"},
    };
    for (const Case& c : cases) {
        auto out = run("grf_read_file", {{"grfPath", with_files}, {"path", c.path}});
        EXPECT_EQ(out.ok, c.error == nullptr) << c.path;
        if (c.error) {
            EXPECT_EQ(out.payload, c.error);
        }
    }
    // The name travels as UTF-8 inside the JSON, so the lookup has to match it against the decoded
    // name.
    auto korean = run("grf_read_file", {{"grfPath", (corpus / "grf" / "raglite_test.grf").string()},
                                        {"path", "안녕하세요.TXT"}});
    EXPECT_TRUE(korean.ok) << korean.payload;
}

TEST(GrfCorpus, MonsterSpriteOfTheKoreanFolder) {
    TOVIK_REQUIRE_CORPUS(corpus);
    const std::string grf = (corpus / "grf" / "rpatchur_200-small.grf").string();
    auto mobs = run("grf_list_mob_sprites", {{"grfPath", grf}});
    // Comparing the whole payload fixes the key order and the bare name without folder or
    // extension, and proves this is the only pair.
    EXPECT_EQ(
        mobs.payload,
        R"([{"name":"high_orc","act_path":"data\\sprite\\몬스터\\high_orc.act","spr_path":"data\\sprite\\몬스터\\high_orc.spr"}])");
    auto pair = run("grf_extract_sprite", {{"grfPath", grf},
                                           {"actPath", "data\\sprite\\몬스터\\high_orc.act"},
                                           {"sprPath", "data\\sprite\\몬스터\\high_orc.spr"}});
    // Must stop here on failure, since json::parse throws on a plain error text.
    ASSERT_TRUE(pair.ok) << pair.payload;
    json p = json::parse(pair.payload);
    // Base64 turns three bytes into four characters, so 0x53 0x50 0x01 gives U1AB whatever bytes
    // follow.
    EXPECT_TRUE(p["spr_data"].get<std::string>().starts_with("U1AB"));  // "SP" 0x01 ...: SPR 2.1
    EXPECT_EQ(p["act_name"], "high_orc.act");
    auto all = run("grf_extract_all_sprites", {{"grfPath", grf}, {"spriteType", "mob"}});
    EXPECT_EQ(json::parse(all.payload).size(), 1u);
}

TEST(GrfCorpus, RenameRoundTripOnACopy) {
    TOVIK_REQUIRE_CORPUS(corpus);
    test::TempDir dir;
    fs::path copy = dir.path() / "copy.grf";
    // Saving rewrites the archive in place, so the shared corpus file must not be the target.
    fs::copy_file(corpus / "grf" / "rpatchur_200-small.grf", copy);
    const std::string grf = copy.string();
    auto before = run("grf_read_file", {{"grfPath", grf}, {"path", "data\\texture\\chdesk-side1.bmp"}});
    auto saved = run(
        "grf_save_changes",
        {{"grfPath", grf}, {"renameMap", {{"data/texture/CHDESK-SIDE1.bmp", "data\\texture\\desk.bmp"}}}});
    EXPECT_EQ(saved.payload, "1");
    auto after = run("grf_read_file", {{"grfPath", grf}, {"path", "data\\texture\\desk.bmp"}});
    // The rename may change the name only: the same bytes must come back under the new one.
    EXPECT_EQ(after.payload, before.payload);
    auto mobs = run("grf_list_mob_sprites", {{"grfPath", grf}});
    EXPECT_TRUE(mobs.payload.find("high_orc") != std::string::npos);
}

}  // namespace
}  // namespace tovik
