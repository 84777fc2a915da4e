/*
 * Serves positioned reads from memory or an open file, giving exactly the bytes asked for or an
 * error. FileSource::open admits only regular files; both file reads then size their result first
 * and have read_exactly fill it. A source without its own buffer read falls back on copying the
 * string from read_at.
 */
#include "commands/grf/byte_source.hpp"

#include <algorithm>
#include <cerrno>

#include "lib/file_io.hpp"

namespace tovik {

namespace {
constexpr char kUnexpectedEnd[] = "unexpected end of file";
}  // namespace

Result<std::string> MemorySource::read_at(std::uint64_t offset, std::size_t n) const {
    // Subtracting avoids the wrap offset + n could have. Of 10 bytes, offset 8 with n 3 fails (3 >
    // 2), while offset 10 with n 0 gives an empty string.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return make_error(kUnexpectedEnd);
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), n));
}

Result<ByteBuffer> ByteSource::read_buffer_at(std::uint64_t offset, std::size_t n) const {
    auto bytes = read_at(offset, n);
    if (!bytes) return bytes.take_error();
    ByteBuffer out(bytes->size());
    std::copy(bytes->begin(), bytes->end(), out.data());
    return out;
}

Result<FileSource> FileSource::open(const std::filesystem::path& path, bool writable) {
    // Without blocking: a named pipe would wait for a writer for ever.
    auto opened = files::open_existing(path, writable ? files::Access::ReadWrite : files::Access::Read);
    if (!opened) return make_error(io_error_text(opened.error().code));
    if (opened->info.kind == files::FileKind::Folder) return make_error(io_error_text(EISDIR));
    if (opened->info.kind != files::FileKind::Regular) return make_error(not_regular_file_text(path));
    // The size is the one at opening; if the file shrinks later, read_exactly reports the
    // unexpected end.
    return FileSource(std::move(opened->handle), opened->info.size_in_bytes);
}

Result<void> FileSource::read_exactly(std::uint64_t offset, std::size_t n, char* out) const {
    std::size_t done = 0;
    // A read may return fewer bytes than asked, so each pass continues after those already in
    // place.
    while (done < n) {
        auto got = files::read_at(file_, out + done, n - done, offset + done);
        if (!got) return make_error(io_error_text(got.error().code));
        if (*got == 0) return make_error(kUnexpectedEnd);
        done += *got;
    }
    return {};
}

Result<std::string> FileSource::read_at(std::uint64_t offset, std::size_t n) const {
    std::string out;
    out.resize(n);
    if (auto read = read_exactly(offset, n, out.data()); !read) return read.take_error();
    return out;
}

Result<ByteBuffer> FileSource::read_buffer_at(std::uint64_t offset, std::size_t n) const {
    ByteBuffer out(n);
    if (auto read = read_exactly(offset, n, out.data()); !read) return read.take_error();
    return out;
}

}  // namespace tovik
