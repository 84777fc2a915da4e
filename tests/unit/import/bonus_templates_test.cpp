// The bonus templates file: its default text and the three commands that serve it.
#include "commands/import/bonus_templates.hpp"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-ending bytes as they are on disk, which the byte-for-byte comparisons
// below rely on. A file that cannot be opened gives an empty string instead of an error, so a
// missing file shows up as a mismatch with the non-empty default text.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DefaultBonusTemplates, IsTheShippedFile) {
    // Compares against the file in the source tree, not a build copy, so one differing byte, such
    // as a changed line ending, is enough to fail.
    EXPECT_EQ(default_bonus_templates(),
              read_file(fs::path(TOVIK_SOURCE_DIR) / "Resources/bonus_templates.yml"));
}

TEST(DefaultBonusTemplates, LayoutAndGroups) {
    std::string text(default_bonus_templates());
    ASSERT_FALSE(text.empty());
    // Together with the newline at the very end this pins the text to 436 lines. Adding or
    // removing a line in the shipped file means changing this number too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 436);
    EXPECT_EQ(text.back(), '\n');
    // Carriage returns and a leading UTF-8 byte order mark are invisible in most editors, so both
    // are ruled out explicitly.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.starts_with("# " + std::string(60, '=') +
                                 "\n#  Tovik Quillmark \xE2\x80\x94 Bonus Description"));

    YAML::Node doc = YAML::Load(text);
    // Expected number of entries per group, 291 in total. A new template has to be counted here,
    // and a fifth group breaks the size check below.
    const std::pair<const char*, size_t> groups[] = {
        {"bonus1", 145}, {"bonus1_special", 47}, {"bonus2", 93}, {"autobonus", 6}};
    ASSERT_EQ(doc.size(), 4u);
    for (const auto& [group, count] : groups) {
        // The two counters tell a repeated key from a wrong total: entries counts pairs as they
        // are iterated, keys counts distinct names. If one of the 145 pairs in bonus1 reused a
        // name, entries would still be 145 but keys would hold 144.
        std::set<std::string> keys;
        size_t entries = 0;
        for (const auto& entry : doc[group]) {
            keys.insert(entry.first.as<std::string>());
            ++entries;
            EXPECT_FALSE(entry.second.as<std::string>().empty()) << entry.first.as<std::string>();
        }
        EXPECT_EQ(entries, count) << group;
        EXPECT_EQ(keys.size(), count) << group << ": a key repeats";
    }
    // One template looked up by group and key, with the exact text it must hold.
    struct Phrase {
        const char *group, *key, *text;
    };
    // A sample from each of the four groups, including keys with the suffixes _neg, _2 and _imm,
    // whose wording differs from the plain form. The V, ARG, EFF, PCT, INNER and DUR markers are
    // part of the compared text, so renaming one fails here.
    const Phrase quoted[] = {
        {"bonus1", "bStr", "STR + V"},
        {"bonus1", "bMaxHPrate", "MaxHP + V%"},
        {"bonus1", "bNoKnockback", "No Knockback"},
        {"bonus1", "bUnbreakableWeapon", "Indestructible (except in upgrade attempts)."},
        {"bonus1", "bIgnoreDefRace", "Disregards DEF against ARG enemies."},
        {"bonus1_special", "bAtkEle", "Weapon is endowed with ARG element."},
        {"bonus1_special", "bSPDrainValue_neg", "Drain V SP from its owner on each attack."},
        {"bonus1_special", "bNoRegen_2", "Stops natural SP regeneration."},
        {"bonus2", "bAddRace", "Increase physical damage against ARG monsters by V."},
        // rAthena: a positive value lowers the cost and the damage taken.
        {"bonus2", "bSkillUseSP", "ARG SP cost - V."},
        {"bonus2", "bSkillUseSPrate", "ARG SP cost - V%."},
        {"bonus2", "bSubSkill", "Damage from skill ARG - V%"},
        {"bonus2", "bSubEle_neg", "Receive V% more damage from ARG Property attacks."},
        {"bonus2", "bResEff_imm", "Gain immunity to EFF."},
        {"bonus2", "bHPVanishRate", "Adds a ARG% chance to decrease enemy's HP by V% with normal attack."},
        {"bonus2", "bAutoSpell", "AutoSpell ARG Lv V on attack"},
        {"autobonus", "magical", "Adds a PCT chance INNER for DUR seconds when dealing magical damage."},
        {"autobonus", "default", "Adds a PCT chance INNER for DUR seconds when attacking."},
        // The back end's line, which the generated files get.
        {"bonus1", "bNoCastCancel", "No Cast Cancel"},
        // Written from the preview's own sentences.
        {"bonus1_special", "bCastrate_neg", "Reduces casting time by V%."},
        {"bonus2", "bSkillAtk", "ARG damage increased by V."},
    };
    // A key that is absent from its group makes as<std::string>() throw, which gtest reports as a
    // failure of the whole test, and the remaining phrases are then not compared.
    for (const auto& p : quoted) EXPECT_EQ(doc[p.group][p.key].as<std::string>(), p.text) << p.key;
    // Comments and blank lines are lost when YAML is parsed, so section headings and spacing are
    // searched for in the raw text. The leading newlines in the patterns also fix where a line
    // starts.
    for (const char* line :
         {"  # \xE2\x94\x80\xE2\x94\x80 Core stats \xE2\x94\x80", "\n# These keys have sign-aware",
          "\nbonus1_special:\n", "\n\n# \xE2\x94\x80\xE2\x94\x80 bonus2 ", "\n  # Race\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

class BonusTemplatesTest : public ::testing::Test {
   protected:
    // Runs after both members are constructed, so the temporary folder exists when the fake
    // application is pointed at it.
    BonusTemplatesTest() { fake.resources.dir_ = dir.path(); }
    // Asks the production function for the path, so the tests look where the commands read and
    // write.
    fs::path file() const { return bonus_templates_file(dir.path()); }
    CallOutcome run(const char* command) { return test::call(fake.app, command, "{}"); }

    test::TempDir dir;
    test::FakeApp fake;
};

TEST_F(BonusTemplatesTest, MissingFileIsWrittenByEachCommand) {
    for (const char* command :
         {"load_bonus_templates", "get_bonus_templates_path", "open_bonus_templates_file"}) {
        // The previous command has just written the file, so the folder is removed before each
        // run; otherwise the second and third commands would find it present. On the first pass
        // there may be nothing to remove, which remove_all accepts.
        fs::remove_all(dir.path() / "Resources");
        CallOutcome out = run(command);
        ASSERT_TRUE(out.ok) << command << ": " << out.payload;
        EXPECT_EQ(read_file(file()), default_bonus_templates()) << command;
    }
    // Three commands ran but one path reached the launcher: loading the text or asking for the
    // path opens nothing.
    EXPECT_EQ(fake.launcher.files, std::vector<fs::path>{file()});
}

TEST_F(BonusTemplatesTest, AnswersOfTheCommands) {
    // Payloads are JSON text, so the expected values go through dump() to get the same quotes and
    // escapes.
    EXPECT_EQ(run("load_bonus_templates").payload,
              nlohmann::json(std::string(default_bonus_templates())).dump());
    EXPECT_EQ(run("get_bonus_templates_path").payload, nlohmann::json(file().string()).dump());
    EXPECT_EQ(run("open_bonus_templates_file").payload, "null");
}

TEST_F(BonusTemplatesTest, PresentFileIsServedUnchanged) {
    // An ofstream does not create missing folders, so the parent has to exist before the write.
    fs::create_directories(file().parent_path());
    // The empty string is the edge case: an empty file counts as present, is served as "" and is
    // not filled with the default text.
    for (const std::string text : {"bonus1:\n  bStr: \"Strength V\"\n", ""}) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the command reads them.
        std::ofstream(file(), std::ios::binary) << text;
        EXPECT_EQ(run("load_bonus_templates").payload, nlohmann::json(text).dump());
        EXPECT_EQ(read_file(file()), text);
    }
}

TEST_F(BonusTemplatesTest, UnresolvedResourceDirectory) {
    // Without a resource folder there is no path to build, and the three commands give the same
    // answer.
    fake.resources.dir_.reset();
    for (const char* command :
         {"load_bonus_templates", "get_bonus_templates_path", "open_bonus_templates_file"})
        EXPECT_EQ(run(command).payload, "unknown path") << command;
}

TEST_F(BonusTemplatesTest, UnreadableFileFailsAndIsLeftAlone) {
    fs::create_directories(file().parent_path());
    // A folder where the file should be: its attributes read, so nothing is written.
    fs::create_directories(file());
    CallOutcome out = run("load_bonus_templates");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.payload, "Is a directory (os error 21)");
    EXPECT_TRUE(fs::is_directory(file()));
    // Removes the still empty folder to free its name for a regular file. fs::remove refuses a
    // folder with contents, so this also depends on nothing having been written inside.
    fs::remove(file());
    // The byte E9 opens a three-byte sequence in UTF-8, and here nothing follows it, so the text
    // is invalid.
    std::ofstream(file(), std::ios::binary) << "caf\xE9";
    EXPECT_EQ(run("load_bonus_templates").payload, "stream did not contain valid UTF-8");
    // A failed read must not fall back to writing the default text over the user's bytes.
    EXPECT_EQ(read_file(file()), "caf\xE9");
}

TEST_F(BonusTemplatesTest, FileThatCannotBeExaminedIsNotOverwritten) {
    // "Resources" is a file, so looking at Resources/bonus_templates.yml fails with
    // something other than "does not exist".
    std::ofstream(dir.path() / "Resources") << "user data";
    for (const char* command :
         {"load_bonus_templates", "get_bonus_templates_path", "open_bonus_templates_file"}) {
        CallOutcome out = run(command);
        EXPECT_FALSE(out.ok) << command;
        EXPECT_EQ(out.payload, "Not a directory (os error 20)") << command;
    }
    EXPECT_EQ(read_file(dir.path() / "Resources"), "user data");
    // The open command fails before it gets as far as the launcher.
    EXPECT_TRUE(fake.launcher.files.empty());
}

// Both calls fail, with different texts, so a command that opened the folder instead of the file
// would be noticed by its "unused" message.
class FailingLauncher : public Launcher {
   public:
    Result<void> open_folder(const fs::path&) override { return make_error("unused"); }
    Result<void> open_file(const fs::path&) override {
        return make_error("No such file or directory (os error 2)");
    }
};

TEST_F(BonusTemplatesTest, LauncherFailureIsTheAnswer) {
    FailingLauncher launcher;
    // The application holds a plain pointer, so the launcher has to outlive the call to run()
    // below.
    fake.app.launcher = &launcher;
    CallOutcome out = run("open_bonus_templates_file");
    EXPECT_FALSE(out.ok);
    // The launcher's error text reaches the caller unchanged.
    EXPECT_EQ(out.payload, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tovik
