// The output tree, the merge inputs, whole-file writes and the merge modes.
#include "commands/output/output.hpp"

#include <gtest/gtest.h>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

struct AppendCase {
    const char* name;
    ExistingText existing;
    const char* header;
    const char* rows;
    const char* expected;
};

class AppendRows : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendRows, GivesTheWholeText) {
    const AppendCase& c = GetParam();
    EXPECT_EQ(append_rows(c.existing, c.header, c.rows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendRows,
    testing::Values(
        AppendCase{"new_with_header", std::nullopt, "// H\n", "r1\n", "// H\nr1\n"},
        AppendCase{"new_without_header", std::nullopt, "", "r1\n", "r1\n"},
        AppendCase{"existing_keeps_text_no_header", std::string("old\n"), "// H\n", "r1\n", "old\nr1\n"},
        AppendCase{"old_text_without_line_break_gets_one", std::string("old"), "", "r1\n", "old\nr1\n"},
        AppendCase{"no_rows_keeps_old_text", std::string("old\n"), "// H\n", "", "old\n"},
        AppendCase{"no_rows_new_holds_header", std::nullopt, "// H\n", "", "// H\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BraceCase {
    const char* name;
    ExistingText existing;
    CutRule rule;
    const char* expected;
};

class InsertBeforeLastBrace : public testing::TestWithParam<BraceCase> {};

TEST_P(InsertBeforeLastBrace, GivesTheWholeText) {
    const BraceCase& c = GetParam();
    EXPECT_EQ(insert_before_last_brace(c.existing, "T = {\n", "\tnew,\n", c.rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertBeforeLastBrace,
    testing::Values(
        BraceCase{"new_file", std::nullopt, CutRule::LastBrace, "T = {\n\tnew,\n}\n"},
        BraceCase{"last_brace_cuts_the_brace_line", std::string("T = {\n\told,\n}\n"), CutRule::LastBrace,
                  "T = {\n\told,\n\tnew,\n}\n"},
        BraceCase{"last_brace_cuts_at_a_brace_anywhere", std::string("T = {\n\told,\n}\n-- {x} tail"),
                  CutRule::LastBrace, "T = {\n\told,\n}\n-- {x\tnew,\n}\n"},
        BraceCase{"last_brace_without_brace_keeps_all", std::string("no table here\n"), CutRule::LastBrace,
                  "no table here\n\tnew,\n}\n"},
        BraceCase{"brace_lines_strips_two_brace_lines_and_line_break", std::string("T = {\n\told,\n}\n}\n"),
                  CutRule::TrailingBraceLines, "T = {\n\told,\tnew,\n}\n"},
        BraceCase{"brace_lines_strips_trailing_white_space", std::string("T = {\n\told,\n}\n \n\t\n"),
                  CutRule::TrailingBraceLines, "T = {\n\told,\n}\tnew,\n}\n"},
        BraceCase{"brace_lines_keeps_leading_white_space", std::string("  T = {\n\told,\n}\n"),
                  CutRule::TrailingBraceLines, "  T = {\n\told,\tnew,\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TerminatorCase {
    const char* name;
    ExistingText existing;
    const char* rows;
    const char* expected;
};

class InsertBeforeTerminatorRow : public testing::TestWithParam<TerminatorCase> {};

TEST_P(InsertBeforeTerminatorRow, GivesTheWholeText) {
    const TerminatorCase& c = GetParam();
    EXPECT_EQ(insert_before_terminator_row(c.existing, c.rows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertBeforeTerminatorRow,
    testing::Values(TerminatorCase{"new_file", std::nullopt, "\t{ 5 },\n",
                                   "transparentItemlist = {\n\t{ 5 },\n\t{ 0, 0, 0, 0 }\n}\n"},
                    TerminatorCase{"new_file_without_rows", std::nullopt, "",
                                   "transparentItemlist = {\n\t{ 0, 0, 0, 0 }\n}\n"},
                    TerminatorCase{"before_terminator_row",
                                   std::string("t = {\n\t{ 1 },\n\t{ 0, 0, 0, 0 }\n}\n"), "{ 5 },\n\t",
                                   "t = {\n\t{ 1 },\n\t{ 5 },\n\t{ 0, 0, 0, 0 }\n}\n"},
                    TerminatorCase{"no_terminator_before_last_brace", std::string("t = {\n\t{ 1 },\n}\n"),
                                   "\t{ 5 },\n", "t = {\n\t{ 1 },\n\t{ 5 },\n\t{ 0, 0, 0, 0 }\n}\n"},
                    TerminatorCase{"neither_found", std::string("-- notes"), "\t{ 5 },",
                                   "-- notes\n\t{ 5 },\n\t{ 0, 0, 0, 0 }\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes of "아이템" in CP949, as real client tables hold it: not UTF-8.
constexpr std::string_view kCp949Text = "\xBE\xC6\xC0\xCC\xC5\xDB = 1\n";

enum class Prepared { Missing, Empty, Blank, Text, NotUtf8, Folder };

struct ExistingCase {
    const char* name;
    Prepared prepared;
    std::optional<std::string> text;   // expected text, when the read succeeds
    std::optional<std::string> error;  // expected error after the path, when it fails
};

class ReadExistingText : public testing::TestWithParam<ExistingCase> {};

TEST_P(ReadExistingText, ReadsOrRefuses) {
    const ExistingCase& c = GetParam();
    test::TempDir dir;
    const fs::path file = dir.path() / "accname.txt";
    switch (c.prepared) {
        case Prepared::Missing:
            break;
        case Prepared::Empty:
            write_file(file, "");
            break;
        case Prepared::Blank:
            write_file(file, " \n\t\r\n");
            break;
        case Prepared::Text:
            write_file(file, "old\n");
            break;
        case Prepared::NotUtf8:
            write_file(file, kCp949Text);
            break;
        case Prepared::Folder:
            fs::create_directory(file);
            break;
    }
    Result<ExistingText> read = read_existing_text(file);
    if (c.error) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), file.string() + *c.error);
    } else {
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadExistingText,
    testing::Values(ExistingCase{"missing_is_new", Prepared::Missing, std::nullopt, std::nullopt},
                    ExistingCase{"empty_is_new", Prepared::Empty, std::nullopt, std::nullopt},
                    ExistingCase{"blank_is_new", Prepared::Blank, std::nullopt, std::nullopt},
                    ExistingCase{"text_is_kept", Prepared::Text, std::string("old\n"), std::nullopt},
                    ExistingCase{"not_utf8_fails", Prepared::NotUtf8, std::nullopt,
                                 std::string(" is not UTF-8 text; convert it to UTF-8 or turn off merging")},
                    ExistingCase{"folder_fails", Prepared::Folder, std::nullopt,
                                 std::string(" is a folder, not a file")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadExistingText, ReadsALargeFileWhole) {
    test::TempDir dir;
    std::string text;
    for (int n = 0; n < 20000; ++n)
        text += "    ACCESSORY_hat_" + std::to_string(n) + " = " + std::to_string(n) + ",\n";
    write_file(dir.path() / "accessoryid.txt", text);
    Result<ExistingText> read = read_existing_text(dir.path() / "accessoryid.txt");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, text);
}

TEST(WriteWholeFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir.path() / "itemInfo.lua";
    write_file(file, "old content that is longer\n");
    ASSERT_TRUE(write_whole_file(file, "new\n"));
    EXPECT_EQ(read_file(file), "new\n");
    ASSERT_TRUE(write_whole_file(file, "rows\n", "kept\n"));
    EXPECT_EQ(read_file(file), "kept\nrows\n");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(WriteWholeFile, AFolderInTheWayFailsWithTheSystemText) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "itemInfo.lua");
    Result<void> written = write_whole_file(dir.path() / "itemInfo.lua", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), (dir.path() / "itemInfo.lua").string() + ": Is a directory (os error 21)");
}

TEST(WriteWholeFile, AMissingFolderFailsWithTheSystemText) {
    test::TempDir dir;
    Result<void> written = write_whole_file(dir.path() / "nowhere" / "a.txt", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              (dir.path() / "nowhere" / "a.txt").string() + ": No such file or directory (os error 2)");
}

TEST(GeneratedOutputDir, CreatesTheKindFolderWithItsParents) {
    test::TempDir dir;
    test::FakeApp fake;
    fake.resources.dir_ = dir.path();
    Result<fs::path> folder = generated_output_dir(fake.app, "headgear");
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, dir.path() / "generated" / "headgear");
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_TRUE(generated_output_dir(fake.app, "headgear")) << "an existing folder is no error";
    Result<fs::path> top = generated_output_dir(fake.app, "");
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, dir.path() / "generated");
}

TEST(GeneratedOutputDir, FailsWithTheLookupTextOrTheSystemText) {
    test::FakeApp fake;
    Result<fs::path> unresolved = generated_output_dir(fake.app, "etc");
    ASSERT_FALSE(unresolved);
    EXPECT_EQ(unresolved.error(), "unable to resolve the resource directory");

    test::TempDir dir;
    fake.resources.dir_ = dir.path();
    fs::create_directory(dir.path() / "generated");
    write_file(dir.path() / "generated" / "etc", "a file named like the folder");
    Result<fs::path> blocked = generated_output_dir(fake.app, "etc");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), (dir.path() / "generated" / "etc").string() + ": it is a file, not a folder");
}

class FailingLauncher : public Launcher {
   public:
    Result<void> open_folder(const fs::path&) override { return make_error("no file manager"); }
    Result<void> open_file(const fs::path&) override { return make_error("no file manager"); }
};

TEST(OpenOutputFolder, PassesThePathOrADotAndIgnoresFailures) {
    test::FakeApp fake;
    const fs::path odd = fs::path("/tmp/gen\xFF");
    open_output_folder(fake.app, odd);
    open_output_folder(fake.app, odd, FolderArgument::Utf8OrDot);
    open_output_folder(fake.app, "/tmp/gen", FolderArgument::Utf8OrDot);
    EXPECT_EQ(fake.launcher.folders, (std::vector<fs::path>{odd, ".", "/tmp/gen"}));
    FailingLauncher failing;
    fake.app.launcher = &failing;
    open_output_folder(fake.app, "/tmp/gen");  // nothing to report
}

}  // namespace
}  // namespace tovik::output

namespace tovik::output {
namespace {

// An append checks kept files in pieces; around the piece boundary it must judge a file exactly as
// reading it whole does (a character split between two pieces, blanks only, a cut-off character).
struct KeptCase {
    const char* name;
    std::string tail;  // placed so that it straddles the first 1 MiB boundary
    char filler;
};

class CheckKeptFile : public testing::TestWithParam<KeptCase> {};

TEST_P(CheckKeptFile, AgreesWithReadingTheFileWhole) {
    test::TempDir dir;
    const fs::path file = dir.path() / "accessoryid.txt";
    const KeptCase& c = GetParam();
    std::string text(std::size_t{1} << 20, c.filler);
    text.resize(text.size() - 1);
    text += c.tail;
    write_file(file, text);

    Result<ExistingText> whole = read_existing_text(file);
    Result<files::Handle> pieces = open_kept_file(file);
    ASSERT_EQ(pieces.ok(), whole.ok());
    if (whole) {
        EXPECT_EQ(pieces->is_open(), whole->has_value());
    } else {
        EXPECT_EQ(pieces.error(), whole.error());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckKeptFile,
    testing::Values(KeptCase{"hangul_across_the_boundary_is_kept", "\xED\x95\x9C rows\n", 'a'},
                    KeptCase{"ideographic_space_across_the_boundary_is_blank", "\xE3\x80\x80  \n", ' '},
                    KeptCase{"text_after_blanks_is_kept", "\xE3\x80\x80 x\n", ' '},
                    KeptCase{"cut_off_character_at_the_end_fails", "\xED\x95", 'a'},
                    KeptCase{"invalid_byte_after_the_boundary_fails", "a\xFF\n", 'a'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::output
