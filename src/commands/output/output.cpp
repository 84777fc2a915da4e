/*
 * Finds and makes the output folders, reads the files a merge starts from, and writes new ones
 * without touching the old until the end. Merge inputs pass through one open step that turns a
 * missing file into a closed handle; the readers then turn blank files into the same "nothing
 * there". Writing goes to a temporary file that stage() completes and commit() renames over the
 * target; dropped before that, it is removed. The free functions at the end build a file's new
 * text from its old text and the new rows, or a frame to put the rows in.
 */
#include "commands/output/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "commands/cells/text_rules.hpp"
#include "commands/output/file_failures.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotUtf8 = " is not UTF-8 text; convert it to UTF-8 or turn off merging";
constexpr std::string_view kIsFolder = " is a folder, not a file";
// Searched for byte for byte, so a terminator row with other spacing is not recognised.
constexpr std::string_view kTerminatorRow = "{ 0, 0, 0, 0 }";

// The read error names the file: the user must know which one blocks the merge.
Error file_error(const fs::path& file, const std::string& text) {
    return make_error(path_text(file) + ": " + text);
}

Error read_error(const fs::path& file, files::OsError error) {
    return read_failed(file, error.code);
}

Error write_error(const fs::path& file, files::OsError error) {
    return write_failed(file, error.code);
}

// `file` serves the error text alone: callers pass the target, so the user reads its name and not
// the temporary one's.
Result<void> write_all(const files::Handle& out, std::string_view text, const fs::path& file) {
    if (auto written = files::write_all(out, text); !written) return write_error(file, written.error());
    return {};
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// Makes one level only, so the parent has to exist. An error of the creation is kept aside at
// first: what the open finds at the path decides, and an existing folder is a success.
Result<void> make_output_folder(const fs::path& folder) {
    std::error_code made;
    fs::create_directory(folder, made);
    // Not following links makes a link at this path fail with ELOOP instead of leading elsewhere;
    // not blocking keeps a named pipe in the folder's place from holding up the open.
    auto found = files::open(folder, {.no_follow = true, .non_blocking = true});
    if (!found && found.error().code == ELOOP) return file_error(folder, std::string(kOutputFolderIsLink));
    // Not there: why it could not be made (a read-only disk, no permission) says more.
    if (!found && found.error().code == ENOENT && made) return write_failed(folder, made.value());
    if (!found) return write_error(folder, found.error());
    auto info = files::status(*found);
    if (!info) return read_error(folder, info.error());
    if (info->kind != files::FileKind::Folder) return file_error(folder, std::string(kOutputFolderIsFile));
    return {};
}

// An empty `kind` gives the "generated" folder itself; "items" gives "generated/items" below the
// resource folder.
Result<fs::path> generated_output_dir(App& app, std::string_view kind) {
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return resources.take_error();
    std::error_code error;
    // The error is not looked at here: if the resource folder is still missing, making "generated"
    // in it fails and reports why.
    fs::create_directories(*resources, error);
    fs::path folder = *resources / "generated";
    // One level at a time, so a link in place of either folder is refused, not followed.
    if (Result<void> made = make_output_folder(folder); !made) return made.take_error();
    if (kind.empty()) return folder;
    folder /= fs::path(std::string(kind));
    if (Result<void> made = make_output_folder(folder); !made) return made.take_error();
    return folder;
}

// A missing file is a success with a handle that is not open, so callers must test is_open()
// before reading. Without `whole_bound` a file of any size is accepted, for callers that read
// piece by piece; with it, a file of exactly that size still passes.
Result<files::OpenedFile> open_merge_input(const fs::path& file, std::optional<std::uint64_t> whole_bound) {
    auto opened = files::open_existing(file);
    if (!opened && opened.error().code == ENOENT) return files::OpenedFile{};
    if (!opened) return read_error(file, opened.error());
    const files::FileInfo& info = opened->info;
    if (info.kind == files::FileKind::Folder) return make_error(path_text(file) + std::string(kIsFolder));
    if (info.kind != files::FileKind::Regular) return make_error(not_regular_file_text(file));
    if (whole_bound && info.size_in_bytes > *whole_bound)
        return make_error(file_too_large_text(file, info.size_in_bytes));
    return std::move(*opened);
}

namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 20;

}  // namespace

// Gives an open handle at the file's start, or a closed one when the file is missing, empty or
// blank. The whole file is checked once in pieces of 1 MiB, so memory use does not grow with its
// size.
Result<files::Handle> open_kept_file(const fs::path& file) {
    Result<files::OpenedFile> opened_file = open_merge_input(file, std::nullopt);
    if (!opened_file) return opened_file.take_error();
    Result<files::Handle> opened = std::move(opened_file->handle);
    const files::Handle& in = *opened;
    if (!in.is_open()) return opened;
    // The 4 extra bytes hold what is carried over from the piece before, which is one code point
    // at most.
    std::string piece(kPieceSize + 4, '\0');
    size_t carried = 0;
    bool blank = true, valid = true;
    for (;;) {
        auto got = files::read(in, piece.data() + carried, kPieceSize);
        if (!got) return read_error(file, got.error());
        const size_t n = *got;
        size_t used = carried + n;
        // Checked up to the last code point start, the rest carried: a sequence cut between two
        // pieces reads as a whole.
        size_t cut = used;
        // Looks back for the last byte that is not a continuation byte (10xxxxxx) and cuts before
        // it. With C3 A9 split between two reads, C3 is carried and A9 lands right behind it. A
        // complete last code point is carried too. At the end of the file (n is 0) nothing is held
        // back, so the carried bytes are checked at last and a sequence the file breaks off counts
        // as invalid.
        if (n > 0)
            for (size_t back = 0; back < 4 && back < used; ++back)
                if ((static_cast<unsigned char>(piece[used - 1 - back]) & 0xC0) != 0x80) {
                    cut = used - 1 - back;
                    break;
                }
        std::string_view checked(piece.data(), cut);
        if (valid && !is_valid_utf8(checked)) valid = false;
        if (valid && blank && !cells::is_blank(checked)) blank = false;
        std::memmove(piece.data(), piece.data() + cut, used - cut);
        carried = used - cut;
        if (n == 0) break;
    }
    if (!valid) return make_error(path_text(file) + std::string(kNotUtf8));
    if (blank) return files::Handle();
    // The check has read to the end; without this a caller copying from the handle would get
    // nothing.
    if (auto back = files::rewind(in); !back) return read_error(file, back.error());
    return opened;
}

// An error and "nothing there" are both passed on before the UTF-8 check, which needs a text.
Result<ExistingText> read_existing_text(const fs::path& file) {
    Result<ExistingText> bytes = read_existing_bytes(file);
    if (!bytes || !*bytes) return bytes;
    if (!is_valid_utf8(**bytes)) return make_error(path_text(file) + std::string(kNotUtf8));
    return bytes;
}

Result<ExistingText> read_existing_bytes(const fs::path& file, std::uint64_t bound) {
    Result<files::OpenedFile> opened_file = open_merge_input(file, bound);
    if (!opened_file) return opened_file.take_error();
    files::Handle* opened = &opened_file->handle;
    const files::Handle& in = *opened;
    if (!in.is_open()) return ExistingText{};
    // Read straight into the text: merge inputs can be large.
    std::string text;
    auto info = files::status(in);
    // Only a first guess at the size: when the status fails, the loop starts small and grows.
    size_t expected = info ? static_cast<size_t>(info->size_in_bytes) : 0;
    size_t used = 0;
    for (;;) {
        // One byte more than expected, so the read that finds the end still has room; a read of no
        // bytes would look like the end. For a file of 1000 bytes the text gets 1001, the first
        // full read leaves one free, and the next returns 0. If the file has grown and fills all
        // 1001, the text becomes 1002 + 500 = 1502.
        if (used == text.size()) text.resize(std::max<size_t>(text.size() + 1, expected + 1) + used / 2);
        auto n = files::read(in, text.data() + used, text.size() - used);
        if (!n) return read_error(file, n.error());
        if (*n == 0) break;
        used += *n;
    }
    text.resize(used);
    opened->reset();
    // Left empty (as clearing leaves it) or blank: start it anew with its header.
    if (cells::is_blank(text)) return ExistingText{};
    return ExistingText{std::move(text)};
}

namespace {
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
}  // namespace

StreamedFile::StreamedFile(fs::path file, std::string temp, files::Handle out)
    : file_(std::move(file)), temp_(std::move(temp)), out_(std::move(out)) {}

// The source is marked done, or its destructor would remove the temporary file that now belongs to
// this object.
StreamedFile::StreamedFile(StreamedFile&& other) noexcept
    : file_(std::move(other.file_)),
      temp_(std::move(other.temp_)),
      out_(std::move(other.out_)),
      done_(std::exchange(other.done_, true)),
      pending_(std::move(other.pending_)) {}

StreamedFile::~StreamedFile() {
    // Set after a commit, a failed stage or a move: in each case there is no temporary file left
    // for this object to remove.
    if (done_) return;
    out_.reset();
    (void)files::remove_file(temp_);  // staged but never committed: the target stays as it was
}

// A folder at the target's place is refused before anything is created. With `staged` the caller
// names the temporary file, and creation is exclusive: a file already there is an error, not
// overwritten.
Result<StreamedFile> StreamedFile::open(const fs::path& file, const std::optional<fs::path>& staged) {
    std::error_code error;
    if (fs::is_directory(file, error)) return write_failed(file, EISDIR);
    // Beside the target, so that commit() renames within one folder: "item.txt" is staged as
    // ".item.txt.tmp-XXXXXX", a pattern for a unique name.
    std::string temp = staged
                           ? staged->string()
                           : (file.parent_path() / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    auto out =
        staged ? files::open(
                     temp, {.access = files::Access::Write, .create = true, .exclusive = true, .mode = 0600})
               : files::make_unique_file(temp);
    if (!out) return write_error(file, out.error());
    // Keep the target's permissions; a new file gets the usual rw-r--r--.
    fs::perms perms =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::file_status current = fs::status(file, error);
    if (!error && fs::exists(current)) perms = current.permissions();
    (void)files::set_permissions(*out, static_cast<unsigned>(perms));
    StreamedFile opened(file, std::move(temp), std::move(*out));
    // Room for a buffer just short of a flush plus the longest short piece of copy_range:
    // 1,048,575 + 262,144 bytes fit into 1,310,720 without a new allocation.
    opened.pending_.reserve(kFlushSize + kFlushSize / 4);
    return opened;
}

// Buffered bytes go out first, or `text` would overtake them in the file. The text itself is not
// buffered, so an empty one makes this a plain flush, as the copying methods use it.
Result<void> StreamedFile::write(std::string_view text) {
    if (!pending_.empty()) {
        Result<void> flushed = write_all(out_, pending_, file_);
        pending_.clear();
        if (!flushed) return flushed;
    }
    return write_all(out_, text, file_);
}

// Copies from where `in` stands to its end, not from its start.
Result<void> StreamedFile::copy_from(const files::Handle& in, const fs::path& file) {
    if (Result<void> flushed = write({}); !flushed) return flushed;
    // In the kernel when it can; otherwise through the buffer.
    for (;;) {
        auto n = files::copy_in_kernel(in, out_, std::size_t{1} << 30);
        // A failed kernel copy is not reported: the loop below goes on from the position reached,
        // and a real read or write error shows up there.
        if (!n) break;
        if (*n == 0) return {};
    }
    // Empty after the flush, so it can serve as the copy buffer. It has to be cleared afterwards,
    // or the next write would put the last piece out again.
    pending_.resize(kPieceSize);
    Result<void> copied;
    for (;;) {
        auto n = files::read(in, pending_.data(), kPieceSize);
        if (!n) copied = read_error(file, n.error());
        if (!n || *n == 0) break;
        copied = write_all(out_, std::string_view(pending_.data(), *n), file_);
        if (!copied) break;
    }
    pending_.clear();
    return copied;
}

// Copies the bytes from `begin` up to but not including `end`; an empty or reversed range is a
// success that writes nothing.
Result<void> StreamedFile::copy_range(const files::Handle& in, std::uint64_t begin, std::uint64_t end,
                                      const fs::path& file) {
    if (end <= begin) return {};
    // A short piece goes through the buffer: no calls of its own.
    if (end - begin <= kFlushSize / 4) {
        const std::size_t at = pending_.size();
        pending_.resize(at + (end - begin));
        auto n = files::read_at(in, pending_.data() + at, end - begin, begin);
        // The caller counts on the full range, so fewer bytes than asked for are an I/O error. The
        // buffer is cut back to its old length first, so no part of the failed piece gets written.
        if (!n || *n != end - begin) {
            pending_.resize(at);
            return read_error(file, n ? files::OsError{EIO} : n.error());
        }
        return flush_if_full();
    }
    // The kernel copy writes straight to the file, so whatever is buffered must be there before
    // it.
    if (Result<void> flushed = write({}); !flushed) return flushed;
    if (auto moved = files::seek(in, begin); !moved) return read_error(file, moved.error());
    std::uint64_t left = end - begin;
    while (left > 0) {
        auto n = files::copy_in_kernel(in, out_,
                                       static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 30)));
        // Failure and "nothing copied" both lead to the loop below, which takes over the bytes
        // still left.
        if (!n || *n == 0) break;
        left -= *n;
    }
    // Where the kernel cannot copy, through the buffer.
    std::string piece;
    while (left > 0) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize)));
        // The offset follows from what is left: for the range 1,000,000 to 4,000,000 with
        // 1,000,000 bytes already copied, `left` is 2,000,000 and reading resumes at 2,000,000.
        auto n = files::read_at(in, piece.data(), piece.size(), end - left);
        if (!n) return read_error(file, n.error());
        if (*n == 0) return read_error(file, files::OsError{EIO});
        if (Result<void> written = write_all(out_, std::string_view(piece.data(), *n), file_); !written)
            return written;
        left -= *n;
    }
    return {};
}

Result<void> StreamedFile::flush_if_full() {
    if (pending_.size() < kFlushSize) return {};
    Result<void> flushed = write_all(out_, pending_, file_);
    pending_.clear();
    return flushed;
}

Result<void> StreamedFile::write_pending() {
    Result<void> written = write_all(out_, pending_, file_);
    // Staged files wait for the others of their run: give their buffers back now.
    std::string().swap(pending_);
    return written;
}

// The file stays open and not done, so stage() still has to follow; the buffer is empty by then
// and adds nothing.
Result<void> StreamedFile::write_out() {
    Result<void> written = write_pending();
    if (written) files::write_back(out_);
    return written;
}

// Syncing and closing are tried even after a failed write, but the first error is the one
// returned. On failure the temporary file is gone and commit() must not be called; on success it
// waits for commit(), or for the destructor to remove it.
Result<void> StreamedFile::stage() {
    Result<void> written = write_pending();
    // On the disk before any rename makes it the target: a crash then leaves no empty file.
    if (auto synced = files::sync_data(out_); !synced && written)
        written = write_error(file_, synced.error());
    if (auto closed = out_.close(); !closed && written) written = write_error(file_, closed.error());
    if (!written) {
        (void)files::remove_file(temp_);
        done_ = true;
    }
    return written;
}

// Needs a successful stage(). Done either way: the temporary file has become the target, or it is
// removed and the target is left alone.
Result<void> StreamedFile::commit() {
    Result<void> renamed;
    if (auto moved = files::rename(temp_, file_); !moved) {
        renamed = write_error(file_, moved.error());
        (void)files::remove_file(temp_);
    }
    done_ = true;
    return renamed;
}

// For a file that stands alone. Files that belong together are staged first and committed after,
// so that a failure while staging leaves the targets unchanged.
Result<void> StreamedFile::finish() {
    if (Result<void> staged = stage(); !staged) return staged;
    return commit();
}

// On a failed write the early return drops `out`, whose destructor removes the temporary file; the
// old file stays.
Result<void> write_whole_file(const fs::path& file, std::string_view text, std::string_view head) {
    Result<StreamedFile> out = StreamedFile::open(file);
    if (!out) return out.take_error();
    Result<void> written = out->write(head);
    if (written) written = out->write(text);
    if (!written) return written;
    return out->finish();
}

// The header is used only when there is no old text. "1,Apple" without a line break and the row
// "2,Pear" become two lines; with no rows the old text comes back unchanged.
std::string append_rows(const ExistingText& existing, std::string_view header, std::string_view rows) {
    std::string text = existing ? *existing : std::string(header);
    // The rows start a line of their own: a last line saved without its line break (a person's
    // comment) would take the first row into it.
    if (existing && !existing->empty() && existing->back() != '\n' && !rows.empty()) text += '\n';
    text += rows;
    return text;
}

// Opens the closed block again, adds the rows and closes it with a single brace line. The header
// line is used only when there is no old text.
std::string insert_before_last_brace(const ExistingText& existing, std::string_view header_line,
                                     std::string_view rows, CutRule rule) {
    std::string text;
    if (!existing) {
        text = header_line;
    } else if (rule == CutRule::LastBrace) {
        // Everything from the last brace on is cut, including text behind it. Without a brace the
        // whole text is kept and gets its closing brace below.
        size_t brace = existing->rfind('}');
        text = brace == std::string::npos ? *existing : existing->substr(0, brace);
    } else {
        // Takes off each closing "}\n" at the very end, so two in a row both go and one comes
        // back. A brace with no line break after it is not cut.
        std::string_view kept = *existing;
        while (ends_with(kept, "}\n")) kept.remove_suffix(2);
        // A view into `kept`, so its distance from the start plus its length is where the text
        // ends: for "  a " that is 2 + 1, which keeps "  a". The line break before the first row
        // has to come from `rows`, as trailing white space is gone.
        std::string_view trimmed = trim_white_space(kept);
        // Only the end is trimmed: keep leading white space.
        text = kept.substr(
            0, trimmed.empty() ? 0 : static_cast<size_t>(trimmed.data() - kept.data()) + trimmed.size());
    }
    text += rows;
    text += "}\n";
    return text;
}

// Splits the text into what comes before and after the new rows, so that the terminator row stays
// behind them and the next merge finds it again.
TextFrame terminator_row_frame(const ExistingText& existing) {
    if (!existing) return {"transparentItemlist = {\n", "\t{ 0, 0, 0, 0 }\n}\n"};
    const std::string& old = *existing;
    // The last terminator counts; what stands before it on its line, such as a tab, stays in the
    // first part.
    if (size_t p = old.rfind(kTerminatorRow); p != std::string::npos)
        return {old.substr(0, p), old.substr(p)};
    // No terminator yet: one is added before the last closing brace, and the text from that brace
    // on is kept.
    if (size_t q = old.rfind("}\n"); q != std::string::npos)
        return {old.substr(0, q), "\t{ 0, 0, 0, 0 }\n" + old.substr(q)};
    // Neither found: the old text is kept whole, and the terminator and the closing brace are
    // added behind the rows.
    return {old + "\n", "\n\t{ 0, 0, 0, 0 }\n}\n"};
}

std::string insert_before_terminator_row(const ExistingText& existing, std::string_view rows) {
    TextFrame frame = terminator_row_frame(existing);
    std::string text = std::move(frame.before);
    text += rows;
    text += frame.after;
    return text;
}

// Does nothing without a launcher, and a failure to open the folder is ignored.
void open_output_folder(App& app, const fs::path& folder, FolderArgument argument) {
    if (!app.launcher) return;
    // In this mode a path that is not UTF-8 is replaced by the current folder; otherwise the path
    // is passed on as it is.
    if (argument == FolderArgument::Utf8OrDot && !is_valid_utf8(folder.native())) {
        (void)app.launcher->open_folder(fs::path("."));
        return;
    }
    (void)app.launcher->open_folder(folder);
}

}  // namespace tovik::output
