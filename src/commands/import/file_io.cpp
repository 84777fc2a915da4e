/*
 * Reads files whole or line by line, and writes them whole. Both kinds of reading get their stream
 * from open_regular_file, which refuses folders, pipes, devices and files above kMaxReadFileBytes
 * before a byte is read; the readers then count again as they go. A failure comes back as an error
 * text in the Result, and what was read until then is dropped.
 */
#include "commands/import/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "lib/text.hpp"

namespace tovik {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string not_regular_file_text(const std::filesystem::path& path) {
    return "'" + lossy_utf8(path.native()) + "' is not a regular file";
}

std::string file_too_large_text(const std::filesystem::path& path, std::uint64_t size_in_bytes) {
    return "'" + lossy_utf8(path.native()) + "' is " + std::to_string(size_in_bytes) + " bytes, more than the " +
           std::to_string(kMaxReadFileBytes >> 20) + " MiB a command reads";
}

namespace {

// Opens without blocking (a named pipe would wait for a writer), then checks what was opened,
// not what the name pointed to a moment before. A folder keeps its read error (EISDIR).
Result<FilePtr> open_regular_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return make_error(io_error_text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close() may overwrite errno, so the code is kept before the descriptor is given back.
        int error = errno;
        ::close(fd);
        return make_error(io_error_text(error));
    }
    // Opening a folder read-only succeeds, so the error a read would give has to be made by hand
    // here.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return make_error(io_error_text(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return make_error(not_regular_file_text(path));
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadFileBytes) {
        ::close(fd);
        return make_error(file_too_large_text(path, static_cast<std::uint64_t>(info.st_size)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns fd and closes it; on failure fd is still open and must be closed
    // here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        int error = errno;
        ::close(fd);
        return make_error(io_error_text(error));
    }
    return FilePtr(file);
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto opened = open_regular_file(path);
    if (!opened) return opened.take_error();
    FilePtr file = std::move(opened).value();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > kMaxReadFileBytes) return make_error(file_too_large_text(path, bytes.size()));
        // A short count means the end or an error, which ferror() tells apart below. A file of
        // exactly 65536 bytes takes a second pass that reads 0.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return make_error(io_error_text(errno));
    return bytes;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return bytes;
    if (!is_valid_utf8(*bytes)) return make_error(kInvalidUtf8Text);
    return bytes;
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    // Mode "wb" creates the file or empties an existing one at once, before the first byte is
    // written.
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return make_error(io_error_text(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return make_error(io_error_text(errno));
    // fclose() ends the stream even when it fails, so the FilePtr must let go first or it would
    // close it again. Its result counts because buffered bytes may reach the disk only now.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) return make_error(io_error_text(errno));
    return {};
}

Result<LineReader> LineReader::open(const std::filesystem::path& path) {
    auto opened = open_regular_file(path);
    if (!opened) return opened.take_error();
    std::FILE* file = opened.value().release();
    // The buffer has to be set before the first read from the stream.
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    return LineReader(file, path);
}

LineReader::LineReader(LineReader&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), bytes_read_(other.bytes_read_) {
    // With a null file_ the moved-from reader's destructor closes nothing; next() must not be
    // called on it.
    other.file_ = nullptr;
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

Result<std::optional<std::string>> LineReader::next() {
    std::string line;
    bool any = false, ended = false;
    for (;;) {
        // Takes no stream lock, so one reader must not be used from two threads at once.
        int c = getc_unlocked(file_);
        if (c == EOF) break;
        any = true;
        if (++bytes_read_ > kMaxReadFileBytes) return make_error(file_too_large_text(path_, bytes_read_));
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) return make_error(io_error_text(errno));
    // Separates an empty line from the end: "a\n\nb" gives "a", "", "b" and then nullopt.
    if (!any) return std::optional<std::string>{};
    // A last line "a\r" without a line feed keeps its carriage return.
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (!is_valid_utf8(line)) return make_error(kInvalidUtf8Text);
    return std::optional<std::string>{std::move(line)};
}

}  // namespace tovik
