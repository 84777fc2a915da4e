// The row importers and pick_folder through the command table, with faked dialogs; the
// display names and picked entries they rely on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "command_fixture.hpp"
#include "commands/import/unicode_text.hpp"
#include "lib/picked_path.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Shared by two tests: display is the expected result, which for the robe test is the base name.
struct NameCase {
    const char* stem;
    const char* display;
};

// Two rules are at work. A stem in capitals is split at underscores, empty words are dropped and
// each word keeps one leading capital, so BLUE__CAP_2 gives "Blue Cap 2". Other stems just have
// each underscore replaced by a space, so Red__hat keeps two spaces. Stems without cased letters,
// such as 123_456 or _1_, follow the second rule.
TEST(DisplayName, FromStem) {
    const NameCase cases[] = {
        {"RED_HAT", "Red Hat"},
        {"BLUE__CAP_2", "Blue Cap 2"},
        {"RED__HAT", "Red Hat"},
        {"Red_hat", "Red hat"},
        {"hat_01", "hat 01"},
        {"123_456", "123 456"},
        {"_1_", " 1 "},
        {"Red__hat", "Red  hat"},
        {"\xC3\x89T\xC3\x89_BLEU", "\xC3\x89t\xC3\xA9 Bleu"},      // ÉTÉ_BLEU
        {"STRASSE_\xC3\x9F", "STRASSE \xC3\x9F"},                  // ß upper-cases to SS: not all capitals
        {"\xEB\x82\xA0\xEA\xB0\x9C", "\xEB\x82\xA0\xEA\xB0\x9C"},  // Hangul has no case
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(display_name_from_stem(c.stem), c.display) << c.stem;
}

TEST(DisplayName, CapitalizeWordsUsesFullMapping) {
    // The literal is split after \x9F because the following a is a hexadecimal digit and would be
    // read as part of the escape. The sharp s becomes two letters, so capitalizing can make a word
    // longer. The empty word stays in its place.
    EXPECT_EQ(capitalize_words({"\xC3\x9F"
                                "a",
                                "bc", ""}),
              (std::vector<std::string>{"SSa", "Bc", ""}));
    EXPECT_TRUE(capitalize_words({}).empty());
}

// The part after the underscore is cut off when it consists of Hangul, so wings_m stays whole, as
// does a suffix that mixes Hangul with a Latin letter. With nothing after the underscore there is
// nothing to cut, and a stem that is just a suffix leaves an empty name.
TEST(DisplayName, RobeBaseName) {
    const NameCase cases[] = {
        {"wings_\xEB\x82\xA8\xEC\x9E\x90", "wings"},
        {"wings_m", "wings_m"},
        {"wings_", "wings_"},
        {"wings", "wings"},
        {"_\xEB\x82\xA8", ""},
        {"a_b_\xEB\x82\xA8x", "a_b_\xEB\x82\xA8x"},
    };
    for (const auto& c : cases) EXPECT_EQ(robe_base_name(c.stem), c.display) << c.stem;
}

struct PickedCase {
    std::string entry;
    std::optional<std::string> path;  // nullopt: refused
};

TEST(PickedPath, PathsAndFileUrls) {
    // gethostname need not terminate a name that it truncates. The zeroed buffer and the size
    // reduced by one guarantee a final zero byte.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // A file URL may name localhost or this machine, but no other host. The query and fragment are
    // cut before decoding, otherwise the # from %23 would end the path early. %zz is not a valid
    // escape, and %00 would put a zero byte in the path. A colon alone does not make a URL, so
    // rel:name.bmp passes as a path.
    const PickedCase cases[] = {
        {"/home/u/a b.bmp", "/home/u/a b.bmp"},
        {"/home/u/caf\xC3\xA9.bmp", "/home/u/caf\xC3\xA9.bmp"},
        {"file:///home/u/a%20b%23.bmp", "/home/u/a b#.bmp"},
        {"FILE://localhost/tmp/x", "/tmp/x"},
        {std::string("file://") + host + "/tmp/x", "/tmp/x"},
        {"file:/tmp/%E2%82%AC", "/tmp/\xE2\x82\xAC"},
        {"file:///tmp/x?query#frag", "/tmp/x"},
        {"rel:name.bmp", "rel:name.bmp"},
        {"file://elsewhere.example/tmp/x", std::nullopt},
        {"https://example.com/x.bmp", std::nullopt},
        {"smb://server/share/x.bmp", std::nullopt},
        {"file:///tmp/%zz", std::nullopt},
        {"file:///tmp/a%00b", std::nullopt},
        {"file:relative", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = picked_path_to_file_path(c.entry);
        // Stops the test on a mismatch, so the branch below reads the value or the error that is
        // really there.
        ASSERT_EQ(got.ok(), c.path.has_value()) << c.entry;
        if (got)
            EXPECT_EQ(got->string(), *c.path) << c.entry;
        else
            EXPECT_EQ(got.error(), "the picked entry is not a local file path: " + c.entry);
    }
}

using ImportTest = test::CommandFixture;

TEST_F(ImportTest, CancelledDialogs) {
    for (const char* command : {"import_items", "import_weapons", "import_etc", "import_garments"}) {
        // One answer is queued per run, since each command opens one dialog.
        fake.dialogs.answers.push_back(std::nullopt);
        CallOutcome out = run(command);
        EXPECT_FALSE(out.ok) << command;
        EXPECT_EQ(out.payload, "No files selected") << command;
    }
    fake.dialogs.answers.push_back(std::nullopt);
    // Cancelling the folder dialog gives a null answer, not the error of the importers above.
    EXPECT_EQ(run("pick_folder").payload, "null");
}

TEST_F(ImportTest, FiltersAndSeveralFiles) {
    for (const char* command : {"import_items", "import_weapons", "import_etc", "import_garments"}) {
        fake.dialogs.answers.push_back(std::nullopt);
        (void)run(command);
    }
    // One dialog per command, so index i below follows the order of the command list and the
    // garments are at 3.
    ASSERT_EQ(fake.dialogs.seen_filters.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fake.dialogs.seen_filters[i][0].name, "BMP Images");
        EXPECT_EQ(fake.dialogs.seen_filters[i][0].extensions, std::vector<std::string>{"bmp"});
    }
    EXPECT_EQ(fake.dialogs.seen_filters[3][0].name, "Sprite Files");
    // The filter spells out both letter cases of the sprite extension, while the BMP filter has
    // lower case alone.
    EXPECT_EQ(fake.dialogs.seen_filters[3][0].extensions, (std::vector<std::string>{"spr", "SPR"}));
    EXPECT_EQ(fake.dialogs.seen_multiple, (std::vector<bool>{true, true, true, true}));
}

TEST_F(ImportTest, BmpRowsOfEachKind) {
    fs::path bmp = dir.path() / "RED_HAT.bmp";  // never opened: it need not exist
    // Rows are compared as text, so the order of the fields and the type of each value count:
    // numbers are strings, but costume_weapon is a boolean. The path is inserted without JSON
    // escaping, which works as long as it holds no quote or backslash.
    const std::pair<const char*, std::string> cases[] = {
        {"import_items",
         R"({"sprite_name":"RED_HAT","display_name":"Red Hat","position":"U","slot":"0","defense":"0",)"
         R"("weight":"0","armor_level":"1","refineable":"0","image_path":")" +
             bmp.string() + "\"}"},
        {"import_weapons",
         R"({"sprite_name":"RED_HAT","display_name":"Red Hat","weapon_name_table":"","jobs":"",)"
         R"("weapon_type":"WEAPONTYPE_SWORD","weapon_subtype":"1hSword","weapon_location":"Right_Hand",)"
         R"("weapon_level":"1","slot":"0","attack":"0","range":"1","weight":"0","refineable":"0",)"
         R"("costume_weapon":false,"image_path":")" +
             bmp.string() + "\"}"},
        {"import_etc",
         R"({"sprite_name":"RED_HAT","display_name":"Red Hat","buy":"0","sell":"0","weight":"10",)"
         R"("flags":"","trade":"","image_path":")" +
             bmp.string() + "\"}"},
    };
    for (const auto& [command, row] : cases) {
        pick({bmp});
        EXPECT_EQ(run(command).payload, "[" + row + "]") << command;
    }
}

TEST_F(ImportTest, NamesWithSpacesAndNonAsciiKeepDialogOrder) {
    // Six picks give four rows: notes.txt has the wrong extension, and .bmp is a bare dot name,
    // which has no extension in std::filesystem terms. The folder b comes before a to show that
    // rows are not sorted.
    pick({dir.path() / "b/my hat.bmp", dir.path() / "a/\xEB\xAA\xA8\xEC\x9E\x90 cap.bmp",
          dir.path() / "IMAGE.BMP", dir.path() / "notes.txt", dir.path() / ".bmp",
          dir.path() / "a/my hat.bmp"});
    json got = run_ok("import_items");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]["sprite_name"], "my hat");
    EXPECT_EQ(got[0]["display_name"], "my hat");
    // The two rows named "my hat" can be told apart by their image path, which keeps the folder.
    EXPECT_EQ(got[0]["image_path"], (dir.path() / "b/my hat.bmp").string());
    EXPECT_EQ(got[1]["sprite_name"], "\xEB\xAA\xA8\xEC\x9E\x90 cap");
    EXPECT_EQ(got[2]["sprite_name"], "IMAGE");
    EXPECT_EQ(got[3]["sprite_name"], "my hat");  // duplicates stay
}

TEST_F(ImportTest, BmpExtensionInAnyLetterCase) {
    for (const char* command : {"import_items", "import_weapons", "import_etc"}) {
        // Two of the four are skipped: the extension has to match in full, so y.bmpx is refused
        // although it begins with bmp.
        pick({dir.path() / "Hat.BMP", dir.path() / "cap.Bmp", dir.path() / "x.png", dir.path() / "y.bmpx"});
        json got = run_ok(command);
        ASSERT_EQ(got.size(), 2u) << command;
        EXPECT_EQ(got[0]["sprite_name"], "Hat") << command;
        EXPECT_EQ(got[1]["sprite_name"], "cap") << command;
    }
}

TEST_F(ImportTest, PickedEntryThatIsNotLocalFailsTheWholeImport) {
    // The good entry comes first, yet no row is returned for it: one refused entry replaces the
    // whole answer with the error.
    fake.dialogs.answers.push_back(
        std::vector<std::string>{(dir.path() / "a.bmp").string(), "https://x.example/b.bmp"});
    CallOutcome out = run("import_etc");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.payload, "the picked entry is not a local file path: https://x.example/b.bmp");
}

TEST_F(ImportTest, GarmentWithActOfTheSameStem) {
    // The base64 texts below follow from these bytes: 53 50 01 02 gives U1ABAg== and the two bytes
    // "AC" give QUM=.
    fs::path spr = file("data/sprite/robe/wings.spr", "SP\x01\x02");
    file("data/sprite/robe/wings.act", "AC");
    pick({spr});
    // The robe root is the third folder up from the sprite: from data/sprite/robe/wings.spr past
    // robe and sprite to data.
    EXPECT_EQ(
        run("import_garments").payload,
        R"([{"sprite_name":"wings","display_name":"wings","slot":"0","defense":"0","weight":"0",)"
        R"("refineable":"0","costume_garment":false,"spr_path":")" +
            spr.string() +
            R"(","spr_data":"U1ABAg==","spr_name":"wings.spr","act_data":"QUM=","act_name":"wings.act",)"
            R"("robe_root":")" +
            (dir.path() / "data").string() + R"("}])");
}

TEST_F(ImportTest, GarmentActFoundByBaseNameAndIgnoringCase) {
    const std::string hangul = "\xEB\x82\xA8";  // a gender suffix
    // No act file carries the full stem here, so the pairing has to fall back to the base name
    // without the suffix, which also becomes the sprite name.
    fs::path by_base = file("r/a/b/robe_" + hangul + ".spr", "S");
    file("r/a/b/robe.act", "A");
    // Neither the upper-case extension nor the different spelling of the act file may prevent the
    // pairing.
    fs::path upper = file("r/a/c/CAPE.SPR", "S");
    file("r/a/c/cape.act", "A");
    fs::path lone = file("r/a/d/solo.spr", "S");
    pick({by_base, upper, lone});
    json got = run_ok("import_garments");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["sprite_name"], "robe");
    EXPECT_EQ(got[0]["act_name"], "robe.act");
    EXPECT_EQ(got[0]["act_data"], "QQ==");
    // The name as the pairing rule builds it; the file on disk is spelled cape.act.
    EXPECT_EQ(got[1]["sprite_name"], "CAPE");
    EXPECT_EQ(got[1]["display_name"], "Cape");
    EXPECT_EQ(got[1]["act_name"], "CAPE.act");
    EXPECT_EQ(got[1]["act_data"], "QQ==");
    // Without an act file both keys are left out of the row, not set to null or to empty text.
    EXPECT_FALSE(got[2].contains("act_name"));
    EXPECT_FALSE(got[2].contains("act_data"));
}

// The garments' sprites come back in one answer: held to the bulk pick's 256 MiB.
TEST_F(ImportTest, GarmentAnswerIsBounded) {
    std::vector<fs::path> picked;
    for (const char* name : {"a", "b", "c"}) {
        picked.push_back(file(std::string(name) + ".spr", ""));
        // The limit applies to the encoded size. The raw sprites come to 210 MiB and would fit,
        // but base64 adds a third: 3 x 93.3 is about 280 MiB, over 256, while two sprites at about
        // 187 MiB would fit.
        fs::resize_file(picked.back(), 70u << 20);  // sparse; 93 MiB each as base64
    }
    pick(picked);
    // The whole import fails; the sprites that would still fit are not returned.
    EXPECT_EQ(run("import_garments").payload,
              "The picked sprites come to more than 256 MiB; pick a few at a time");
}

TEST_F(ImportTest, GarmentUnreadableFilesAndShallowPaths) {
    fs::path missing = dir.path() / "gone.spr";
    fs::create_directories(dir.path() / "odd.act");  // a folder counts as found, its read fails
    fs::path odd = file("odd.spr", "S");
    // Covers three partial rows: a sprite that does not exist, an act that cannot be read, and a
    // sprite directly under the root, with too few folders above it for a robe root.
    pick({missing, odd, fs::path("/top.spr")});
    json got = run_ok("import_garments");
    ASSERT_EQ(got.size(), 3u);
    // A sprite that cannot be read loses its data but keeps its row and name, and the other picks
    // go on.
    EXPECT_FALSE(got[0].contains("spr_data"));
    EXPECT_EQ(got[0]["spr_name"], "gone.spr");
    // The act name is set because a match was found, although its data could not be read, so
    // act_name does not imply act_data.
    EXPECT_EQ(got[1]["act_name"], "odd.act");
    EXPECT_FALSE(got[1].contains("act_data"));
    EXPECT_FALSE(got[2].contains("robe_root"));
    EXPECT_EQ(got[2]["spr_path"], "/top.spr");
    // Garment rows carry spr_path in place of the image_path used by the BMP rows.
    EXPECT_FALSE(got[2].contains("image_path"));
}

TEST_F(ImportTest, PickFolder) {
    // The folder goes through the same entry rules as files: a file URL is accepted and its %20
    // decoded.
    fake.dialogs.answers.push_back(std::vector<std::string>{"file:///srv/out%20dir"});
    EXPECT_EQ(run("pick_folder").payload, "\"/srv/out dir\"");
    fake.dialogs.answers.push_back(std::vector<std::string>{"/srv/\xED\x95\x9C"});
    EXPECT_EQ(run("pick_folder").payload, "\"/srv/\xED\x95\x9C\"");
    // Makes the dialog itself fail, which is different from a cancel: its message becomes the
    // payload where a cancel gives null.
    fake.dialogs.error = "dialog failed";
    EXPECT_EQ(run("pick_folder").payload, "dialog failed");
}

}  // namespace
}  // namespace tovik
