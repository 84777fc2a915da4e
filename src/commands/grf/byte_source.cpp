#include "commands/grf/byte_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "commands/import/file_io.hpp"

namespace tovik {

Result<std::string> MemorySource::read_at(std::uint64_t offset, std::size_t n) const {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return make_error("unexpected end of file");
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
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return make_error(io_error_text(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return make_error(io_error_text(e));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return make_error(io_error_text(EISDIR));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return make_error(not_regular_file_text(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return FileSource(fd, static_cast<std::uint64_t>(st.st_size));
}

FileSource::FileSource(FileSource&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> FileSource::read_exactly(std::uint64_t offset, std::size_t n, char* out) const {
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return make_error(io_error_text(errno));
        }
        if (got == 0) return make_error("unexpected end of file");
        done += static_cast<std::size_t>(got);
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
