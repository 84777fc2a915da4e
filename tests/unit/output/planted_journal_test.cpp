// A folder that came with a planted commit record (a shared resource folder keeps links): the
// record is refused before anything is changed, and nothing outside the output folder moves.
#include <gtest/gtest.h>

#include <map>

#include "commands/generate/generators.hpp"
#include "commands/output/output_run.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

// Writes two lowercase digits per byte, so "mine" becomes "6d696e65". The journal lines built
// below carry their paths in this form, which keeps a space or line break in a name from splitting
// a line.
std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The loop variable must be unsigned: a byte of 0x80 or more held in a signed char would shift
    // to a negative index into kDigits.
    for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
    return out;
}

// Every name below `folder` with its text (or its link's target); folders end in "/".
std::map<std::string, std::string> tree(const fs::path& folder) {
    std::map<std::string, std::string> found;
    // The iterator does not descend into linked folders by default, so a link is recorded as one
    // entry and what lies behind it is not walked.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        // Links have to be tested first, because is_directory() follows a link and would report a
        // linked folder as a real one.
        if (it->is_symlink())
            found[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            found[name + "/"] = "";
        else
            found[name] = test::read_file(it->path());
    }
    return found;
}

// One planted record: how to build it on disk, and the reason the refusal must give for it.
struct Planted {
    const char* name;
    // Lays out the output folder `out` (the outside folder is `outside`); the journal's lines
    // between its head and "end".
    std::function<std::string(const fs::path& out, const fs::path& outside)> plant;
    // Passed through fill_text in refusal(), so a reason without "{}" comes out unchanged.
    std::string why;  // the refusal's reason, "{}" the output folder
    bool journal_is_link = false;
};

constexpr const char* kStage = ".tovik-stage-Ab12Cd";
// Starts with a space so it can be appended straight after a hex path. The "file 0" lines below
// carry it once, the "file 1" lines twice.
const std::string kId = " 1:2:3:4:5";

std::string stage_line() {
    return "stage " + hex(kStage) + "\n";
}

// Rebuilds the same two folders for each replay: the output folder holding the planted record, and
// an outside folder that must stay as it was.
class PlantedJournal : public ::testing::TestWithParam<Planted> {
   protected:
    PlantedJournal() { fake.resources.dir_ = dir.path() / "resources"; }
    // Has to match where the code under test looks: the resources folder set in the constructor,
    // plus the kind "etc" that the run uses.
    fs::path out() const { return dir.path() / "resources" / "generated" / "etc"; }
    fs::path outside() const { return dir.path() / "outside"; }
    // The outside folder: a file, an empty folder, and an "old copy" ready to be moved in.
    void lay_out() {
        // Both folders go first because lay_out() runs twice per case, and creating a link that is
        // still there from the first round would throw. remove_all deletes a link itself, not its
        // target.
        fs::remove_all(dir.path() / "resources");
        fs::remove_all(outside());
        fs::create_directories(out());
        // The empty folder shows up in tree() as "sprite/empty/", so its removal would be noticed
        // too.
        fs::create_directories(outside() / "sprite" / "empty");
        test::write_file(outside() / "victim", "the user's own file\n");
        test::write_file(outside() / "sprite" / "robe" / "victim", "another file of the user's\n");
        test::write_file(outside() / "old-0", "planted\n");
        test::write_file(out() / "item_db.yml", "kept\n");
        // Called once both folders are filled, so a case can link to the outside folder and add
        // its own files beside item_db.yml.
        const std::string lines = GetParam().plant(out(), outside());
        // With the head and "end" in place the record is complete, so each case is refused for
        // what its own lines or links say, not for being cut short.
        const std::string journal = "tovik-generate-journal 2\n" + lines + "end\n";
        const fs::path file = out() / ".tovik-generate.journal";
        if (GetParam().journal_is_link) {
            test::write_file(outside() / "journal", journal);
            fs::create_symlink(outside() / "journal", file);
        } else {
            test::write_file(file, journal);
        }
    }
    // The whole message is compared, so a record refused for a different reason fails the test as
    // well.
    std::string refusal() const {
        return (out() / ".tovik-generate.journal").string() +
               ": this record of an unfinished earlier run cannot be used (" +
               fill_text(GetParam().why, {out().string()}) + "); remove it to go on";
    }
    test::TempDir dir;
    test::FakeApp fake;
};

TEST_P(PlantedJournal, IsRefusedAndNothingOutsideChanges) {
    // Replayed by a run, and by "Clear generated files".
    for (int by_clear = 0; by_clear < 2; ++by_clear) {
        lay_out();
        // Taken after lay_out(), so it already includes whatever the case itself put outside, such
        // as the linked journal's target.
        const auto before = tree(outside());
        // The run appends to the same item_db.yml that lay_out() wrote, so a run that carried on
        // past the refusal would change its "kept" text.
        OutputRun run{.kind = "etc", .append = true, .rows = 1};
        run.files = {{{.name = "item_db.yml"},
                      {.blocks = {{.row = [](size_t, std::string& text) { text += "row\n"; }}}}}};
        Result<void> done =
            by_clear ? generate::clear_generated_files(fake.app) : write_output_run(fake.app, run);
        // Stops here on success, since there would be no error to read on the next line.
        ASSERT_FALSE(done) << by_clear;
        EXPECT_EQ(done.error(), refusal()) << by_clear;
        EXPECT_EQ(tree(outside()), before) << by_clear;
        EXPECT_EQ(test::read_file(out() / "item_db.yml"), "kept\n") << by_clear;
        // lay_out() emptied the folder in this round, so the lock file was made by the refused
        // call and is left in place afterwards.
        EXPECT_TRUE(fs::exists(out() / ".tovik-generate.lock")) << by_clear;
    }
}

constexpr const char* kNotOurs = "it is not one Tovik wrote";
// The message names the link at "data", not the file listed in the record, so the cases expecting
// it all plant their link there.
constexpr const char* kThroughLink =
    "{}/data: it is a symbolic link, and the output tree is never written through links";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedJournal,
    ::testing::Values(Planted{"NewFileThroughALink",
                              [](const fs::path& out, const fs::path& outside) {
                                  fs::create_directory_symlink(outside, out / "link");
                                  // Through the link this path is the outside folder's "victim".
                                  // Its first part is not "data", and the reason expected is
                                  // kNotOurs, not the one about links.
                                  return stage_line() + "file 0 " + hex("link/victim") + kId + "\n";
                              },
                              kNotOurs},
                      Planted{"RobeFileThroughALink",
                              [](const fs::path& out, const fs::path& outside) {
                                  fs::create_directory_symlink(outside, out / "data");
                                  return stage_line() + "file 0 " + hex("data/sprite/robe/victim") + kId +
                                         "\n";
                              },
                              kThroughLink},
                      Planted{"OldCopyMovedOverAFileThroughALink",
                              [](const fs::path& out, const fs::path& outside) {
                                  fs::create_directories(out / kStage);
                                  // A real staging folder with an old copy ready: moving it to the
                                  // listed path would replace the outside robe file's text with
                                  // "planted".
                                  test::write_file(out / kStage / "old-0", "planted\n");
                                  fs::create_directory_symlink(outside, out / "data");
                                  return stage_line() + "file 1 " + hex("data/sprite/robe/victim") + kId +
                                         kId + "\n";
                              },
                              kThroughLink},
                      Planted{"StagingFolderIsALink",
                              [](const fs::path& out, const fs::path& outside) {
                                  // Here the staging folder resolves to the outside folder, where
                                  // lay_out() left "old-0". Moving that in would take it out of
                                  // the outside tree and overwrite item_db.yml.
                                  fs::create_directory_symlink(outside, out / kStage);
                                  return stage_line() + "file 1 " + hex("item_db.yml") + kId + kId + "\n";
                              },
                              "its staging folder is not a folder"},
                      Planted{"StagingFolderWithoutTheRunsPrefix",
                              [](const fs::path& out, const fs::path&) {
                                  fs::create_directories(out / "mine");
                                  // Built by hand instead of with stage_line(), as the staging
                                  // name is what differs: "mine" lacks the ".tovik-stage-" start
                                  // that kStage has.
                                  return "stage " + hex("mine") + "\nfile 1 " + hex("item_db.yml") + kId +
                                         kId + "\n";
                              },
                              kNotOurs},
                      Planted{"FolderThroughALink",
                              [](const fs::path& out, const fs::path& outside) {
                                  fs::create_directory_symlink(outside, out / "data");
                                  // The target is empty, so a plain folder removal would succeed;
                                  // only the check for links on the way keeps it.
                                  return stage_line() + "folder " + hex("data/sprite/empty") + "\n";
                              },
                              kThroughLink},
                      Planted{"FolderOutsideTheRobeTree",
                              [](const fs::path& out, const fs::path& outside) {
                                  fs::create_directory_symlink(outside, out / "link");
                                  // Same outside folder as the case above, but reached by "link"
                                  // instead of "data", which changes the expected reason.
                                  return stage_line() + "folder " + hex("link/sprite/empty") + "\n";
                              },
                              kNotOurs},
                      Planted{"JournalIsALink",
                              [](const fs::path&, const fs::path&) {
                                  // The lines name an ordinary output file; what is wrong is the
                                  // record itself, which lay_out() places outside and links to
                                  // because of the final true.
                                  return stage_line() + "file 0 " + hex("item_db.yml") + kId + "\n";
                              },
                              "it is a symbolic link", true},
                      Planted{"TheLockFile",
                              [](const fs::path&, const fs::path&) {
                                  // Names the lock file that the refused call must leave in place,
                                  // as the test checks at its end.
                                  return stage_line() + "file 0 " + hex(".tovik-generate.lock") + kId + "\n";
                              },
                              kNotOurs},
                      Planted{"AFileNoGeneratorWrites",
                              [](const fs::path& out, const fs::path&) {
                                  // The file really exists in the output folder and no link is
                                  // involved, so the refusal rests on its name alone.
                                  test::write_file(out / "notes.txt", "mine\n");
                                  return stage_line() + "file 0 " + hex("notes.txt") + kId + "\n";
                              },
                              kNotOurs}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::output
