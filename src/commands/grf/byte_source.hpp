// Where archive bytes come from: positioned reads of a file (never the whole file), or
// bytes in memory (tests, the fuzz target).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/grf/byte_buffer.hpp"
#include "lib/result.hpp"
#include "platform/files.hpp"

namespace tovik {

class ByteSource {
   public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Exactly n bytes at offset; the error text is the platform's.
    virtual Result<std::string> read_at(std::uint64_t offset, std::size_t n) const = 0;
    // The same into an uninitialised buffer (large reads are not zero-filled first).
    virtual Result<ByteBuffer> read_buffer_at(std::uint64_t offset, std::size_t n) const;
};

class MemorySource : public ByteSource {
   public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    Result<std::string> read_at(std::uint64_t offset, std::size_t n) const override;

   private:
    std::string_view bytes_;
};

class FileSource : public ByteSource {
   public:
    // Opens a regular file for reading (and writing when asked); the error is the platform's text.
    static Result<FileSource> open(const std::filesystem::path& path, bool writable = false);
    FileSource(FileSource&& other) noexcept = default;
    FileSource& operator=(FileSource&&) = delete;

    std::uint64_t size() const override { return size_; }
    Result<std::string> read_at(std::uint64_t offset, std::size_t n) const override;
    Result<ByteBuffer> read_buffer_at(std::uint64_t offset, std::size_t n) const override;
    const files::Handle& handle() const { return file_; }

   private:
    // Exactly n bytes at offset into `out`.
    Result<void> read_exactly(std::uint64_t offset, std::size_t n, char* out) const;
    FileSource(files::Handle file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
    files::Handle file_;
    std::uint64_t size_ = 0;
};

}  // namespace tovik
