#include "commands/import/file_io.hpp"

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

std::string io_error_text(int errno_value) {
    return std::string(std::strerror(errno_value)) + " (os error " + std::to_string(errno_value) + ")";
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return make_error(io_error_text(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    // A folder opens but fails to read (EISDIR), which is the error to report.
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
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return make_error(io_error_text(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return make_error(io_error_text(errno));
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) return make_error(io_error_text(errno));
    return {};
}

Result<LineReader> LineReader::open(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return make_error(io_error_text(errno));
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    return LineReader(file);
}

LineReader::LineReader(LineReader&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

Result<std::optional<std::string>> LineReader::next() {
    std::string line;
    bool any = false, ended = false;
    for (;;) {
        int c = getc_unlocked(file_);
        if (c == EOF) break;
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) return make_error(io_error_text(errno));
    if (!any) return std::optional<std::string>{};
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (!is_valid_utf8(line)) return make_error(kInvalidUtf8Text);
    return std::optional<std::string>{std::move(line)};
}

}  // namespace tovik
