/*
 * Reads files whole or line by line under one size limit, and overwrites files, reporting failures
 * as error text. Both ways of reading open through open_regular_file, which refuses folders, other
 * special files and files over the limit. They count the bytes again as they read, since the size
 * seen at opening may change. A LineReader is opened once and next is then called until it gives
 * an empty optional.
 */
#include "lib/file_io.hpp"

#include <cerrno>
#include <cstring>

#include "lib/text.hpp"

namespace tovik {

std::string not_regular_file_text(const std::filesystem::path& path) {
    // A path may hold bytes that are not UTF-8, so it is converted lossily for the message.
    return "'" + lossy_utf8(path.native()) + "' is not a regular file";
}

std::string file_too_large_text(const std::filesystem::path& path, std::uint64_t size_in_bytes) {
    return "'" + lossy_utf8(path.native()) + "' is " + std::to_string(size_in_bytes) +
           " bytes, more than the " + std::to_string(kMaxReadFileBytes >> 20) + " MiB a command reads";
}

namespace {

constexpr std::size_t kLineBufferBytes = 8192;

// Opens without blocking (a named pipe would wait for a writer), then checks what was opened,
// not what the name pointed to a moment before. A folder keeps its read error (EISDIR).
Result<files::Handle> open_regular_file(const std::filesystem::path& path) {
    auto opened = files::open_existing(path);
    if (!opened) return make_error(io_error_text(opened.error().code));
    const files::FileInfo& info = opened->info;
    if (info.kind == files::FileKind::Folder) return make_error(io_error_text(EISDIR));
    if (info.kind != files::FileKind::Regular) return make_error(not_regular_file_text(path));
    // A file of exactly kMaxReadFileBytes is still accepted.
    if (info.size_in_bytes > kMaxReadFileBytes)
        return make_error(file_too_large_text(path, info.size_in_bytes));
    return std::move(opened->handle);
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto opened = open_regular_file(path);
    if (!opened) return opened.take_error();
    files::Handle file = std::move(opened).value();
    std::string bytes;
    // Sized first: a large file is not grown by doubling (its size is only a hint).
    if (auto info = files::status(file); info && info->size_in_bytes <= kMaxReadFileBytes)
        bytes.reserve(static_cast<std::size_t>(info->size_in_bytes));
    char buffer[65536];
    // Reads until a read gives 0 bytes instead of trusting the reported size, so a file that
    // reports size 0 but has content, as many under /proc do, is read in full.
    for (;;) {
        auto n = files::read(file, buffer, sizeof buffer);
        if (!n) return make_error(io_error_text(n.error().code));
        if (*n == 0) break;
        bytes.append(buffer, *n);
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > kMaxReadFileBytes) return make_error(file_too_large_text(path, bytes.size()));
    }
    return bytes;
}

// One invalid byte refuses the whole file; nothing is replaced.
Result<std::string> read_text_file(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return bytes;
    if (!is_valid_utf8(*bytes)) return make_error(kInvalidUtf8Text);
    return bytes;
}

// The old content is gone once the open succeeds, so after a later error the file may be empty or
// partly written.
Result<void> overwrite_file(const std::filesystem::path& path, std::string_view bytes) {
    auto file = files::open(path, {.access = files::Access::Write, .create = true, .truncate = true});
    if (!file) return make_error(io_error_text(file.error().code));
    if (auto written = files::write_all(*file, bytes); !written)
        return make_error(io_error_text(written.error().code));
    // Closed explicitly because some file systems report a failed write only at close.
    if (auto closed = file->close(); !closed) return make_error(io_error_text(closed.error().code));
    return {};
}

Result<LineReader> LineReader::open(const std::filesystem::path& path) {
    auto opened = open_regular_file(path);
    if (!opened) return opened.take_error();
    return LineReader(std::move(opened).value(), path);
}

LineReader::LineReader(files::Handle file, std::filesystem::path path)
    : file_(std::move(file)), path_(std::move(path)) {
    buffer_.reserve(kLineBufferBytes);
}

LineReader::LineReader(LineReader&& other) noexcept = default;

LineReader::~LineReader() = default;

// An empty optional means the end of the file, while a blank line is a present, empty string:
// "a\r\n\nb" gives "a", "", "b" and then the end.
Result<std::optional<std::string>> LineReader::next() {
    std::string line;
    bool any = false, ended = false;
    while (!ended) {
        if (buffered_at_ == buffer_.size()) {
            buffer_.resize(kLineBufferBytes);
            auto n = files::read(file_, buffer_.data(), buffer_.size());
            // After a failed read the buffer is left empty, so stale bytes are never taken for
            // file content.
            buffer_.resize(n ? *n : 0);
            buffered_at_ = 0;
            if (!n) return make_error(io_error_text(n.error().code));
            // If part of a line was already gathered, any is true and that part is returned as the
            // last line.
            if (*n == 0) break;
        }
        std::string_view rest(buffer_.data() + buffered_at_, buffer_.size() - buffered_at_);
        std::size_t feed = rest.find('\n');
        // Counts the newline too, so bytes_read_ measures file bytes and not line lengths.
        std::size_t taken = feed == std::string_view::npos ? rest.size() : feed + 1;
        any = true;
        if (bytes_read_ + taken > kMaxReadFileBytes) {
            // Counted to the first byte past the bound, as a byte-by-byte read stops there.
            bytes_read_ = kMaxReadFileBytes + 1;
            // buffered_at_ has not moved, so later calls fail here again.
            return make_error(file_too_large_text(path_, bytes_read_));
        }
        bytes_read_ += taken;
        buffered_at_ += taken;
        ended = feed != std::string_view::npos;
        line.append(rest.substr(0, ended ? feed : rest.size()));
    }
    if (!any) return std::optional<std::string>{};
    // Checked on the joined line, because "\r" and "\n" can fall in different buffers. A final
    // line without "\n" keeps its "\r".
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    // Also checked on the joined line, since a character can straddle two buffers. The bad line is
    // already consumed, so the next call goes on after it.
    if (!is_valid_utf8(line)) return make_error(kInvalidUtf8Text);
    return std::optional<std::string>{std::move(line)};
}

}  // namespace tovik
