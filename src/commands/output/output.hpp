// The generated output tree: kind folders, reading what a merge keeps, the merge modes, whole-file
// writes and showing the folder. Every generator uses these; none keeps a writer of its own.
//
// The pieces of the output engine (output_run.hpp), which is what generators use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "commands/output/run_description.hpp"
#include "lib/app.hpp"
#include "lib/file_io.hpp"
#include "lib/result.hpp"
#include "platform/files.hpp"

namespace tovik::output {

// Why a name of the output tree cannot be written into.
inline constexpr std::string_view kOutputFolderIsLink =
    "it is a symbolic link, and the output tree is never written through links";
inline constexpr std::string_view kOutputFolderIsFile = "it is a file, not a folder";

// Makes `folder` when it is missing; fails, naming it, when it cannot serve as a folder of the
// output tree. A symbolic link is refused: one planted there would lead the writes out of the tree.
Result<void> make_output_folder(const std::filesystem::path& folder);

// The resource directory, then `generated`, then `kind` (empty kind: `generated` itself), created
// with all missing parents.
Result<std::filesystem::path> generated_output_dir(App& app, std::string_view kind);

// What a merge keeps of one file. nullopt: the file is new (merge off, missing, or holding only
// white space, so it gets its header or table opening again).
using ExistingText = std::optional<std::string>;

// Reads one merge input. A file that exists but cannot be read, or is not UTF-8, is an error:
// merging over it would lose its rows.
Result<ExistingText> read_existing_text(const std::filesystem::path& file);

// The same reading without the UTF-8 check, for files whose encoding the caller judges (the
// client's own tables, which are often CP949). A file over `bound` bytes is refused.
Result<ExistingText> read_existing_bytes(const std::filesystem::path& file,
                                         std::uint64_t bound = kMaxReadFileBytes);

// Opens a merge input as every input is opened: without waiting on a named pipe, a regular file
// only, and of at most `whole_bound` bytes when it is to be read whole. A closed handle when it
// does not exist.
Result<files::OpenedFile> open_merge_input(const std::filesystem::path& file,
                                           std::optional<std::uint64_t> whole_bound);

// The same reading for a merge input kept whole (an append): checked in pieces, never held in
// memory. Open, at its start, when its bytes are kept (StreamedFile::copy_from writes them);
// closed when the file is new.
Result<files::Handle> open_kept_file(const std::filesystem::path& file);

// Writes the whole text through a temporary file in the same folder renamed over the target, so a
// failed write leaves the earlier content in place. `head` goes before `text`.
Result<void> write_whole_file(const std::filesystem::path& file, std::string_view text,
                              std::string_view head = {});

// A file written piece by piece through the same temporary file as write_whole_file: a large
// output never sits whole in memory. Rows go into text(); flush_if_full() after each row.
class StreamedFile {
   public:
    // `staged`: the temporary file's own name (in a run's staging folder) instead of one beside it.
    static Result<StreamedFile> open(const std::filesystem::path& file,
                                     const std::optional<std::filesystem::path>& staged = std::nullopt);
    StreamedFile(StreamedFile&& other) noexcept;
    StreamedFile& operator=(StreamedFile&&) = delete;
    ~StreamedFile();  // an unfinished file leaves the target as it was

    std::string& text() { return pending_; }
    Result<void> write(std::string_view text);
    // Writes the rest of `in` (read errors name `file`) after what is pending.
    Result<void> copy_from(const files::Handle& in, const std::filesystem::path& file);
    // Writes bytes [begin, end) of `in` after what is pending.
    Result<void> copy_range(const files::Handle& in, std::uint64_t begin, std::uint64_t end,
                            const std::filesystem::path& file);
    Result<void> flush_if_full();
    // Writes what is pending and waits for it to reach the disk, unsynced: stage() then waits less.
    Result<void> write_out();
    // Writes what is pending, syncs and closes the temporary file, which then holds the whole new
    // text.
    Result<void> stage();
    // Renames the staged temporary file over the target.
    Result<void> commit();
    // stage() then commit().
    Result<void> finish();

   private:
    StreamedFile(std::filesystem::path file, std::string temp, files::Handle out);
    // Writes what is pending and gives its buffer back.
    Result<void> write_pending();
    std::filesystem::path file_;
    std::string temp_;
    files::Handle out_;
    bool done_ = false;
    std::string pending_;
};

// Merge modes: each gives the file's complete new text.

// Existing text then the rows; a new file gets `header` before its rows.
std::string append_rows(const ExistingText& existing, std::string_view header, std::string_view rows);

// A table closed by a brace line: a new file is `header_line`, the rows and "}\n"; an existing one
// keeps its text up to the cut, then the rows and "}\n".
std::string insert_before_last_brace(const ExistingText& existing, std::string_view header_line,
                                     std::string_view rows, CutRule rule);

// What goes before and after the rows of a merged file.
struct TextFrame {
    std::string before;
    std::string after;
};

// transparentitem.lua: rows go before the terminator row "{ 0, 0, 0, 0 }".
TextFrame terminator_row_frame(const ExistingText& existing);
std::string insert_before_terminator_row(const ExistingText& existing, std::string_view rows);

// Shows the folder in the desktop file manager; a failure to start it is ignored.
void open_output_folder(App& app, const std::filesystem::path& folder,
                        FolderArgument argument = FolderArgument::OsPath);

}  // namespace tovik::output
